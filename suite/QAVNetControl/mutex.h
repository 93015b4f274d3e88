// The suite's network task locks, "QAVNetControl.Mutex": a running function registers a task in
// the account set's task table (t_NetTask) and ends it when done; a task with an exclusive lock
// keeps other users and workstations out of the same function, year, period and row until then.
#pragma once

#include "platform/com/componentplugin.h"

#include <QVariant>

namespace qv::suite {

// Error number of a task refused because another user or workstation holds the function.
constexpr int kErrTaskLocked = int(0x80040000u + 0x1201);

class Mutex : public QObject
{
    Q_OBJECT
public:
    // Registers a task of the login's user at the station and returns its id (> 0). Lock type 0
    // shares the function; any other type is exclusive. ComError kErrTaskLocked, naming the holder,
    // when an open task of another user or station on the same subsystem, function, year, period
    // and row conflicts (either of the two exclusive). ComError 5, with nothing written, for a
    // function id over 64 characters.
    Q_INVOKABLE qint32 TaskExec(const QString &props, qint32 subSysID, const QString &funcID, const QString &station,
                                qint32 lockType, qint32 year, qint32 period, const QVariant &rowID = QVariant());
    // Ends a task of the login's user; False when it has no such open task.
    Q_INVOKABLE bool CommitTask(const QString &props, qint32 taskID);
    // Ends every task of the login's user registered from the machine (under its bare name or a
    // remote session's "name[id]" station). True when done.
    Q_INVOKABLE bool KillTaskByUserID(const QString &props, const QString &machineName);
};

class MutexPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVNetControl.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    MutexPlugin() { add<Mutex>(QStringLiteral("QAVNetControl.Mutex")); }
};

} // namespace qv::suite
