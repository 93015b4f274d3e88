// The suite's foundation support library: the console only creates and releases it at start-up,
// which proves the library is installed.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class QVF : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Version READ version)
public:
    QString version() const { return QStringLiteral("1.0"); }
};

class QVFPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVVBF.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    QVFPlugin() { add<QVF>(QStringLiteral("QAVVBF.QVF")); }
};

} // namespace qv::suite
