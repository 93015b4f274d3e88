// The interface a suite component library implements as a Qt plugin. Its JSON metadata lists the
// ProgIDs it provides: { "ProgIDs": ["Lib.Class", ...], "Version": "1.0" }.
#pragma once

#include <QObject>
#include <QString>
#include <QtPlugin>

namespace qv::platform {

class ComponentPlugin
{
public:
    virtual ~ComponentPlugin() = default;
    // A new instance for one of the ProgIDs of the metadata (matched ignoring case), or null.
    virtual QObject *create(const QString &progId) = 0;
};

} // namespace qv::platform

#define QvComponentPlugin_iid "com.quorvel.qvmain.ComponentPlugin/1.0"
Q_DECLARE_INTERFACE(qv::platform::ComponentPlugin, QvComponentPlugin_iid)
