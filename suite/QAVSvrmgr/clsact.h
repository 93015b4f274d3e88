// The suite's account-set service: account names from the account-set catalogue.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class ClsAct : public QObject
{
    Q_OBJECT
public:
    // The name of the account set with that id; "" when the catalogue has no such set.
    Q_INVOKABLE QString GetAccountName(const QString &acctID);
};

class ClsActPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVSvrmgr.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    ClsActPlugin() { add<ClsAct>(QStringLiteral("QAVSvrmgr.clsAct")); }
};

} // namespace qv::suite
