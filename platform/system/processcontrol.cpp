#include "platform/system/processcontrol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace qv::platform {

namespace {

// Process descriptors (Linux 5.3+) pin one process, so a pid reused meanwhile is never signalled.
// Called through syscall(): the C library's own header is not usable from C++ on Debian 12.
std::atomic<bool> gUseProcessDescriptors{true};

int openPidfd(qint64 pid)
{
    if (!gUseProcessDescriptors.load())
        return -1;
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0u));
}

int signalPidfd(int pidfd, int sig)
{
    return int(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0u));
}

QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64 * 1024);
}

QString baseName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// From <proc>/<pid>/stat: the state letter and the start time (field 22). The command name in
// parentheses may hold blanks and ")", so the fields are counted from its last ")".
bool readStat(const QString &pidDir, char *state, quint64 *startTime)
{
    const QByteArray stat = readSmallFile(pidDir + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20 || fields.at(0).isEmpty())
        return false;
    bool ok = false;
    *state = fields.at(0).at(0);
    *startTime = fields.at(19).toULongLong(&ok);
    return ok;
}

// True when both the real and the effective user id of the process are uid.
bool ownedBy(const QString &pidDir, uint uid)
{
    const QList<QByteArray> lines = readSmallFile(pidDir + QStringLiteral("/status")).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool realOk = false, effectiveOk = false;
        return ids.size() >= 2 && ids.at(0).toUInt(&realOk) == uid && realOk
               && ids.at(1).toUInt(&effectiveOk) == uid && effectiveOk;
    }
    return false;
}

QString exeFileName(const QString &pidDir)
{
    const QByteArray link = QFile::encodeName(pidDir + QStringLiteral("/exe"));
    char buffer[4096];
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return QString();
    QString target = QFile::decodeName(QByteArray(buffer, n));
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return baseName(target);
}

QString argv0Name(const QString &pidDir)
{
    const QByteArray cmdline = readSmallFile(pidDir + QStringLiteral("/cmdline"));
    const qsizetype end = cmdline.indexOf('\0');
    return baseName(QFile::decodeName(end < 0 ? cmdline : cmdline.left(end)));
}

QString procDir(qint64 pid)
{
    return QStringLiteral("/proc/%1").arg(pid);
}

// The listed process still runs as the same process of this user (not ended, pid not reused).
bool stillTheSame(const ProcessInfo &p, uint uid)
{
    char state = 0;
    quint64 start = 0;
    const QString dir = procDir(p.pid);
    return readStat(dir, &state, &start) && start == p.startTime && state != 'Z' && ownedBy(dir, uid);
}

struct Target
{
    ProcessInfo info;
    int pidfd = -1;    // -1 when the kernel offers no process descriptors: signal by pid
    bool ended = false;
};

void sendSignal(Target &t, int sig, uint uid)
{
    if (t.ended)
        return;
    int rc;
    if (t.pidfd >= 0) {
        rc = signalPidfd(t.pidfd, sig);
    } else {
        if (!stillTheSame(t.info, uid)) {
            t.ended = true;
            return;
        }
        rc = ::kill(pid_t(t.info.pid), sig);
    }
    if (rc != 0 && errno == ESRCH)
        t.ended = true;
}

// Waits until every target has ended or the deadline passes.
void waitForEnd(std::vector<Target> &targets, QDeadlineTimer deadline, uint uid)
{
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Target *> polled;
        bool unpollable = false;
        for (Target &t : targets) {
            if (t.ended)
                continue;
            if (t.pidfd >= 0) {
                fds.push_back({t.pidfd, POLLIN, 0});
                polled.push_back(&t);
            } else if (!stillTheSame(t.info, uid)) {
                t.ended = true;
            } else {
                unpollable = true;
            }
        }
        if (fds.empty() && !unpollable)
            return;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return;
        // A descriptor becomes readable when its process ends; without one, look again shortly.
        const int timeout = unpollable ? int(qMin<qint64>(left, 20)) : int(qMin<qint64>(left, 1000));
        const int n = ::poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR)
            return;
        for (size_t i = 0; n > 0 && i < fds.size(); ++i) {
            if (fds[i].revents != 0)
                polled[i]->ended = true;
        }
    }
}

} // namespace

namespace Internal {

QList<ProcessInfo> scanProcesses(const QString &procRoot, const QString &executableName, uint uid,
                                 qint64 selfPid)
{
    QList<ProcessInfo> found;
    if (executableName.isEmpty())
        return found;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid <= 0 || pid == selfPid)
            continue;
        const QString dir = procRoot + QLatin1Char('/') + entry;
        char state = 0;
        quint64 start = 0;
        if (!readStat(dir, &state, &start) || state == 'Z' || !ownedBy(dir, uid))
            continue;
        const QString exe = exeFileName(dir);
        const QString name = exe == executableName ? exe : argv0Name(dir);
        if (name != executableName)
            continue;
        found.append({pid, name, start});
    }
    return found;
}

void setUseProcessDescriptors(bool use)
{
    gUseProcessDescriptors.store(use);
}

} // namespace Internal

QList<ProcessInfo> findOwnProcesses(const QString &executableName)
{
    return Internal::scanProcesses(QStringLiteral("/proc"), executableName, ::getuid(), ::getpid());
}

int terminateProcesses(const QList<ProcessInfo> &processes, int graceMs) noexcept
{
    try {
        const uint uid = ::getuid();
        std::vector<Target> targets;
        for (const ProcessInfo &p : processes) {
            if (p.pid <= 0 || p.pid == ::getpid())
                continue;
            Target t{p, openPidfd(p.pid), false};
            // Checked after the descriptor is held, so the check and the signals name one process.
            if (!stillTheSame(p, uid)) {
                if (t.pidfd >= 0)
                    ::close(t.pidfd);
                continue;
            }
            targets.push_back(t);
        }

        for (Target &t : targets)
            sendSignal(t, SIGTERM, uid);
        waitForEnd(targets, QDeadlineTimer(qMax(0, graceMs)), uid);
        for (Target &t : targets)
            sendSignal(t, SIGKILL, uid);
        waitForEnd(targets, QDeadlineTimer(2000), uid);

        int ended = 0;
        for (Target &t : targets) {
            ended += t.ended ? 1 : 0;
            if (t.pidfd >= 0)
                ::close(t.pidfd);
        }
        return ended;
    } catch (...) {
        return 0;
    }
}

} // namespace qv::platform
