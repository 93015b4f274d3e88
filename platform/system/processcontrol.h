// Finding and ending this user's processes by executable name, as the console does with the
// suite's client-cache process when it closes. Processes of other users are never listed or signalled.
#pragma once

#include <QList>
#include <QString>

namespace qv::platform {

struct ProcessInfo
{
    qint64 pid = 0;
    QString name;             // the executable's file name as matched
    quint64 startTime = 0;    // start time since boot in clock ticks: tells a reused pid apart
};

// This user's processes (real and effective user id equal to this process's real user id) whose
// executable file name, or the file name in their argv[0], equals executableName exactly (names
// are case-sensitive here). The calling process is never listed. Empty on any failure.
QList<ProcessInfo> findOwnProcesses(const QString &executableName);

// Ends the processes: SIGTERM to each, then SIGKILL to those still running after graceMs. A
// process that has ended meanwhile, whose pid now belongs to another process, or that is not this
// user's any more is left alone. Returns how many processes this call ended. Never throws.
int terminateProcesses(const QList<ProcessInfo> &processes, int graceMs = 3000) noexcept;

namespace Internal {
// The scan behind findOwnProcesses over a /proc-like tree, for a given user id; selfPid is skipped.
QList<ProcessInfo> scanProcesses(const QString &procRoot, const QString &executableName, uint uid,
                                 qint64 selfPid);
// Without process descriptors (older kernels) processes are signalled by pid after a fresh check;
// tests switch the descriptors off to cover that path.
void setUseProcessDescriptors(bool use);
}

} // namespace qv::platform
