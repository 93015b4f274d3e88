// The suite's database connection for single statements, "QAVConnection.AppConnection": runs a
// statement on the account set of the running console's session (the login property string that
// the console published in the shared-property store under its process id).
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class AppConnection : public QObject
{
    Q_OBJECT
public:
    // Runs one statement; its rows as a new record set without a parent (the caller takes it
    // over), or null for a statement that returns no rows.
    Q_INVOKABLE QObject *Execute(const QString &sql);
    // Runs one statement and discards any rows.
    Q_INVOKABLE void Execute3(const QString &sql);
};

class AppConnectionPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVConnection.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    AppConnectionPlugin() { add<AppConnection>(QStringLiteral("QAVConnection.AppConnection")); }
};

} // namespace qv::suite
