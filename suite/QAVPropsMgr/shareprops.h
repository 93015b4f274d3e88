// The suite's shared-property store: named properties filed under a process id. Values and objects
// are kept in the process that added them; the values (not the objects) of a process's properties
// are readable by the same user's other processes over the session bus.
#pragma once

#include "platform/com/componentplugin.h"

#include <QDBusContext>
#include <QDBusVariant>
#include <QVariant>

namespace qv::suite {

class ShareProps : public QObject
{
    Q_OBJECT
public:
    ShareProps();
    // The value is stored under the name, replacing an earlier one.
    Q_INVOKABLE void addproperty(qint32 &processId, const QString &name, const QVariant &value);
    // The stored value (an object as an object); ComError 5 for a name never added. For another
    // process's id the value is asked of that process over the bus.
    Q_INVOKABLE QVariant GetProperty(qint32 processId, const QString &name);
    Q_INVOKABLE void delproperty(qint32 processId, const QString &name, const QVariant &unused);
};

// Bus face of this process's store: /ShareProps on "com.quorvel.QAVPropsMgr.p<pid>".
class SharePropsBusAdaptor : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quorvel.QAVPropsMgr")
public Q_SLOTS:
    Q_SCRIPTABLE QDBusVariant GetProperty(int processId, const QString &name);
};

class SharePropsPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVPropsMgr.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    SharePropsPlugin() { add<ShareProps>(QStringLiteral("QAVPropsMgr.ShareProps")); }
};

} // namespace qv::suite
