// The suite's system state, "QAVMSystem.System": whether receivables and payables have been set
// up, read from the account set's system profile ("ARAP"/"Closed" = 1: their set-up is closed).
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class System : public QObject
{
    Q_OBJECT
public:
    // True when the set-up of receivables and payables is closed; False when the profile has no
    // such value or another one. ComError when the account set cannot be read.
    Q_INVOKABLE bool ArApInitialized(const QString &props);
};

class SystemPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVMSystem.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    SystemPlugin() { add<System>(QStringLiteral("QAVMSystem.System")); }
};

} // namespace qv::suite
