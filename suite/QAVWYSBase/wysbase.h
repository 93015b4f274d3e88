// The suite's base services library QAVWYSBase: the system profile and the operation log.
#pragma once

#include "platform/com/componentplugin.h"
#include "suite/QAVWYSBase/logserver.h"
#include "suite/QAVWYSBase/systemprofile.h"

namespace qv::suite {

class WysBasePlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVWYSBase.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    WysBasePlugin()
    {
        add<SystemProfile>(QStringLiteral("QAVWYSBase.SystemProfile"));
        add<LogServer>(QStringLiteral("QAVWYSBase.LogServer"));
    }
};

} // namespace qv::suite
