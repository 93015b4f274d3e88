/*
 * Tests machine-identity queries, the file-existence check, and the helpers that scan for and end
 * processes. Process scanning is checked twice: against a fabricated /proc-like tree built by
 * addFakeProcess, where ownership and name rules can be set exactly, and against live copies of
 * /bin/sleep started through QProcess. Each test gets a fresh temporary directory. Cleanup clears
 * any identity override, turns process descriptors back on, and kills and deletes every QProcess
 * recorded by startSleeper. The signalling tests run once with process descriptors and once by
 * pid, selected through Internal::setUseProcessDescriptors.
 */
#include "platform/system/filecheck.h"
#include "platform/system/machineidentity.h"
#include "platform/system/processcontrol.h"
#include "testfiles.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>

#include <algorithm>
#include <csignal>

using namespace qv::platform;

using qv::test::writeFile;

namespace {

// One process entry of a /proc-like tree.
struct FakeProcess
{
    qint64 pid;
    // The short name written into stat and status. Most rows use N5ClientCache.e, the 15-character
    // kernel truncation of the full name.
    QByteArray comm;
    // A single state letter such as S, R or Z, written into both stat and status.
    char state;
    // Written as the 22nd field of stat, after the parenthesised name and eighteen filler fields.
    quint64 startTime;
    QByteArray uids;      // real, effective, saved, file system
    QByteArray exe;       // link target; empty: no link (as for another user's process)
    // Raw cmdline bytes with NUL-separated arguments; may be empty.
    QByteArray cmdline;
};

// Creates <root>/<pid> with stat, status and cmdline files laid out as the kernel writes them,
// plus an exe symlink when exe is set.
void addFakeProcess(const QString &root, const FakeProcess &p)
{
    const QString dir = root + QLatin1Char('/') + QString::number(p.pid);
    QVERIFY(QDir().mkpath(dir));
    // comm goes between the parentheses unescaped. A comm containing ") (" therefore checks that
    // the start time is still read from the right field.
    writeFile(dir + QStringLiteral("/stat"),
              QByteArray::number(p.pid) + " (" + p.comm + ") " + p.state
                  + " 1 1 1 0 -1 4194560 100 0 0 0 1 1 0 0 20 0 1 0 " + QByteArray::number(p.startTime)
                  + " 5000000 200 18446744073709551615\n");
    // The Uid line supplies the uids that decide whether a process counts as the caller's.
    writeFile(dir + QStringLiteral("/status"),
              "Name:\t" + p.comm + "\nState:\t" + p.state + "\nUid:\t" + p.uids + "\nGid:\t0\t0\t0\t0\n");
    writeFile(dir + QStringLiteral("/cmdline"), p.cmdline);
    // QFile::link creates a symlink; its target does not have to exist.
    if (!p.exe.isEmpty())
        QVERIFY(QFile::link(QFile::decodeName(p.exe), dir + QStringLiteral("/exe")));
}

// Sorted, so comparisons do not depend on the order of the directory listing.
QList<qint64> pidsOf(const QList<ProcessInfo> &list)
{
    QList<qint64> pids;
    for (const ProcessInfo &p : list)
        pids.append(p.pid);
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace

class TestSystem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void identityOverride();
    void remoteSessionFromEnvironment_data();
    void remoteSessionFromEnvironment();
    void systemValues();
    void fileCheck_data();
    void fileCheck();

    void scanListsOnlyOwnProcessesOfThatName();
    void findsAndEndsOwnProcessByName_data() { signalPaths(); }
    void findsAndEndsOwnProcessByName();
    void killsWhenTerminateIsIgnored_data() { signalPaths(); }
    void killsWhenTerminateIsIgnored();
    void leavesReusedOrForeignPidsAlone_data() { signalPaths(); }
    void leavesReusedOrForeignPidsAlone();

private:
    // Signals through process descriptors, and by pid as on kernels without them.
    void signalPaths();
    // A copy of sleep under a name no other process carries, started with a long pause.
    QString sleeperCopy(const QString &prefix);
    // Records every QProcess in m_processes before starting it, so cleanup reaps it even when the
    // start fails. Returns null when the process did not start within 5 seconds.
    QProcess *startSleeper(const QString &program, const QStringList &args);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Owned raw pointers; cleanup kills, waits for and deletes each one.
    QList<QProcess *> m_processes;
};

void TestSystem::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSystem::cleanup()
{
    // The override is process-wide, so it is cleared here to keep one test's identity from leaking
    // into the next.
    clearMachineIdentityOverride();
    // Descriptor use is process-wide state set by the signalling tests; the next test starts with
    // it on again.
    Internal::setUseProcessDescriptors(true);
    for (QProcess *p : std::as_const(m_processes)) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            // Waits so that the child is reaped before its QProcess is deleted.
            p->waitForFinished(5000);
        }
        delete p;
    }
    m_processes.clear();
    m_dir.reset();
}

void TestSystem::signalPaths()
{
    QTest::addColumn<bool>("descriptors");
    QTest::newRow("process descriptors") << true;
    QTest::newRow("by pid") << false;
}

QString TestSystem::sleeperCopy(const QString &prefix)
{
    // Twelve hex digits of a random UUID follow the prefix. The name is therefore unique, and
    // findOwnProcesses matches only this test's child.
    const QString path = m_dir->path() + QLatin1Char('/') + prefix
                         + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // Owner read and execute only. A failed copy or permission change yields an empty path, which
    // callers check.
    if (!QFile::copy(QStringLiteral("/bin/sleep"), path)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        return QString();
    return path;
}

QProcess *TestSystem::startSleeper(const QString &program, const QStringList &args)
{
    auto *p = new QProcess;
    m_processes.append(p);
    p->start(program, args);
    return p->waitForStarted(5000) ? p : nullptr;
}

// ---- machine identity -----------------------------------------------------------------------

void TestSystem::identityOverride()
{
    // Field order: computer name, session id, remote flag, local IP address.
    setMachineIdentityOverride({QStringLiteral("pc-front"), 7, true, QStringLiteral("192.168.1.20")});
    QCOMPARE(computerName(), QStringLiteral("pc-front"));
    QCOMPARE(sessionId(), qint64(7));
    QCOMPARE(isRemoteSession(), true);
    QCOMPARE(localIpAddress(), QStringLiteral("192.168.1.20"));

    // A partial override keeps the system's other values.
    MachineIdentityOverride onlyName;
    onlyName.computerName = QStringLiteral("PC2");
    setMachineIdentityOverride(onlyName);
    QCOMPARE(computerName(), QStringLiteral("PC2"));
    // The session id no longer comes from the previous full override.
    QVERIFY(sessionId() != 7);

    clearMachineIdentityOverride();
    // With no override, the computer name is the host name.
    QCOMPARE(computerName(), QSysInfo::machineHostName());
}

void TestSystem::remoteSessionFromEnvironment_data()
{
    // An empty variable means that none of the three SSH variables is set for the row.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("remote");
    QTest::newRow("local") << QByteArray() << QByteArray() << false;
    QTest::newRow("ssh connection") << QByteArray("SSH_CONNECTION") << QByteArray("10.0.0.5 50122 10.0.0.2 22") << true;
    QTest::newRow("ssh client") << QByteArray("SSH_CLIENT") << QByteArray("10.0.0.5 50122 22") << true;
    QTest::newRow("ssh tty") << QByteArray("SSH_TTY") << QByteArray("/dev/pts/3") << true;
    // A variable set to an empty string does not count as remote.
    QTest::newRow("set but empty") << QByteArray("SSH_CONNECTION") << QByteArray() << false;
}

void TestSystem::remoteSessionFromEnvironment()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(bool, remote);
    // All three are cleared first, so the caller's own SSH session cannot decide the result.
    const QByteArray names[] = {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"};
    QHash<QByteArray, QByteArray> saved;
    for (const QByteArray &n : names) {
        if (qEnvironmentVariableIsSet(n.constData()))
            saved.insert(n, qgetenv(n.constData()));
        qunsetenv(n.constData());
    }
    if (!variable.isEmpty())
        qputenv(variable.constData(), value);
    // Captured before the environment is restored; the comparison waits until the environment is
    // back.
    const bool result = isRemoteSession();
    for (const QByteArray &n : names)
        qunsetenv(n.constData());
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        qputenv(it.key().constData(), it.value());
    QCOMPARE(result, remote);
}

void TestSystem::systemValues()
{
    const qint64 id = sessionId();
    QVERIFY(id >= 0 && id < 4294967295LL);    // "no audit session" is reported as 0

    const QString ip = localIpAddress();
    // An empty result is allowed, for a machine without a usable address. A set result must be a
    // non-loopback IPv4 address of one of this machine's interfaces.
    if (!ip.isEmpty()) {
        const QHostAddress address(ip);
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
        QVERIFY(!address.isLoopback());
        QVERIFY(QNetworkInterface::allAddresses().contains(address));
    }
}

void TestSystem::fileCheck_data()
{
    // Only a regular file, or a link that resolves to one, counts. A folder, a missing file, a
    // dangling link and an empty path do not.
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("file") << QStringLiteral("server.exe") << true;
    QTest::newRow("link to a file") << QStringLiteral("link.exe") << true;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("missing") << QStringLiteral("missing.exe") << false;
    QTest::newRow("dangling link") << QStringLiteral("dangling.exe") << false;
    QTest::newRow("empty path") << QString() << false;
}

void TestSystem::fileCheck()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    const QString base = m_dir->path() + QLatin1Char('/');
    writeFile(base + QStringLiteral("server.exe"), "x");
    QVERIFY(QFile::link(base + QStringLiteral("server.exe"), base + QStringLiteral("link.exe")));
    // A symlink to a target that never existed.
    QVERIFY(QFile::link(base + QStringLiteral("gone.exe"), base + QStringLiteral("dangling.exe")));
    QVERIFY(QDir().mkdir(base + QStringLiteral("folder")));
    // The empty row passes an empty path rather than the directory's own path.
    QCOMPARE(fileExists(relative.isEmpty() ? QString() : base + relative), exists);
}

// ---- processes ------------------------------------------------------------------------------

void TestSystem::scanListsOnlyOwnProcessesOfThatName()
{
    const QString root = m_dir->path() + QStringLiteral("/proc");
    const QByteArray name = "N5ClientCache.exe";
    const QByteArray path = "/opt/qav/" + name;
    const QList<FakeProcess> fakes = {
        {100, "N5ClientCache.e", 'S', 5001, "1000\t1000\t1000\t1000", path, path + '\0'},
        {101, "N5ClientCache.e", 'S', 5002, "2000\t2000\t2000\t2000", path, path + '\0'},    // another user
        {102, "other", 'S', 5003, "1000\t1000\t1000\t1000", "/usr/bin/other", "/usr/bin/other\0"},
        {103, "N5ClientCache.e", 'R', 5004, "1000\t1000\t1000\t1000", "", path + "\0--serve\0"},    // by argv[0]
        {104, "N5ClientCache.e", 'Z', 5005, "1000\t1000\t1000\t1000", path, ""},                   // zombie
        {105, "N5ClientCache.e", 'S', 5006, "1000\t0\t0\t1000", path, path + '\0'},                // setuid: not ours
        {106, "odd) (name", 'S', 5007, "1000\t1000\t1000\t1000", path, path + '\0'},
        {107, "N5ClientCache.e", 'S', 5008, "1000\t1000\t1000\t1000", path + " (deleted)", ""},
        {108, "N5ClientCache.e", 'S', 5009, "1000\t1000\t1000\t1000", "/opt/qav/n5clientcache.exe", ""},
    };
    for (const FakeProcess &p : fakes)
        addFakeProcess(root, p);
    // self and sys are non-numeric entries that the scan must skip.
    QVERIFY(QDir().mkpath(root + QStringLiteral("/self")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/sys")));

    // Arguments: the fake proc root, the name, the caller's uid 1000 and the caller's pid 1, which
    // is not one of the fakes.
    const QList<ProcessInfo> found = Internal::scanProcesses(root, QString::fromLatin1(name), 1000, 1);
    // Listed: 100 by its exe link, 103 by argv[0] since it has no link, 106 despite its odd comm,
    // and 107 whose link carries the (deleted) suffix. Left out: 101 (other uid), 102 (other
    // name), 104 (zombie), 105 (effective uid differs) and 108 (name differs only in case).
    QCOMPARE(pidsOf(found), (QList<qint64>{100, 103, 106, 107}));
    for (const ProcessInfo &p : found) {
        QCOMPARE(p.name, QString::fromLatin1(name));
        // Start times 5001 to 5009 follow pids 100 to 108, so each entry must carry the start time
        // from its own stat line.
        QCOMPARE(p.startTime, quint64(5000 + (p.pid - 99)));
    }
    // The calling process and an empty name are never listed.
    QCOMPARE(pidsOf(Internal::scanProcesses(root, QString::fromLatin1(name), 1000, 100)),
             (QList<qint64>{103, 106, 107}));
    QVERIFY(Internal::scanProcesses(root, QString(), 1000, 1).isEmpty());
    // With uid 2000, only the other user's process matches.
    QCOMPARE(pidsOf(Internal::scanProcesses(root, QString::fromLatin1(name), 2000, 1)), QList<qint64>{101});
}

void TestSystem::findsAndEndsOwnProcessByName()
{
    QFETCH(bool, descriptors);
    // The row decides whether signals go through process descriptors or by pid.
    Internal::setUseProcessDescriptors(descriptors);
    const QString pathA = sleeperCopy(QStringLiteral("qvcacheA_"));
    const QString pathB = sleeperCopy(QStringLiteral("qvcacheB_"));
    QVERIFY(!pathA.isEmpty() && !pathB.isEmpty());
    const QString nameA = QFileInfo(pathA).fileName();
    const QString nameB = QFileInfo(pathB).fileName();
    QProcess *a = startSleeper(pathA, {QStringLiteral("60")});
    QProcess *b = startSleeper(pathB, {QStringLiteral("60")});
    // Each copy starts with a 60-second sleep, long enough to outlive the test.
    QVERIFY(a && b);

    QList<ProcessInfo> found;
    // Retried until the exec has happened and the process appears under its new name.
    QTRY_VERIFY((found = findOwnProcesses(nameA)).size() == 1);
    QCOMPARE(found.at(0).pid, a->processId());
    QCOMPARE(found.at(0).name, nameA);
    QCOMPARE(pidsOf(findOwnProcesses(nameB)), QList<qint64>{b->processId()});
    // The first ten characters of the name match nothing.
    QVERIFY(findOwnProcesses(nameA.left(10)).isEmpty());    // whole names only
    // Names are compared with case.
    QVERIFY(findOwnProcesses(nameA.toUpper()).isEmpty());

    // Returns how many processes were ended.
    QCOMPARE(terminateProcesses(found), 1);
    QVERIFY(a->waitForFinished(5000));
    // Death by signal shows as CrashExit with the signal number as the exit code, so SIGTERM alone
    // was enough here.
    QCOMPARE(a->exitStatus(), QProcess::CrashExit);
    QCOMPARE(a->exitCode(), int(SIGTERM));
    QVERIFY(findOwnProcesses(nameA).isEmpty());
    QCOMPARE(b->state(), QProcess::Running);    // another name is left alone
    QCOMPARE(findOwnProcesses(nameB).size(), 1);
}

void TestSystem::killsWhenTerminateIsIgnored()
{
    QFETCH(bool, descriptors);
    Internal::setUseProcessDescriptors(descriptors);
    const QString path = sleeperCopy(QStringLiteral("qvstubborn_"));
    QVERIFY(!path.isEmpty());
    const QString name = QFileInfo(path).fileName();
    // An ignored signal stays ignored across exec: the copy of sleep does not react to SIGTERM.
    QProcess *p = startSleeper(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec \"$0\" 60"), path});
    QVERIFY(p);
    QList<ProcessInfo> found;
    // Found only once sh has exec'ed the copy, whose path is passed as $0.
    QTRY_VERIFY((found = findOwnProcesses(name)).size() == 1);

    // SIGTERM is ignored, so the process is ended with SIGKILL, and it still counts once.
    QCOMPARE(terminateProcesses(found, 200), 1);
    QVERIFY(p->waitForFinished(5000));
    QCOMPARE(p->exitStatus(), QProcess::CrashExit);
    QCOMPARE(p->exitCode(), int(SIGKILL));
}

void TestSystem::leavesReusedOrForeignPidsAlone()
{
    QFETCH(bool, descriptors);
    Internal::setUseProcessDescriptors(descriptors);
    const QString path = sleeperCopy(QStringLiteral("qvkeep_"));
    QVERIFY(!path.isEmpty());
    QProcess *p = startSleeper(path, {QStringLiteral("60")});
    QVERIFY(p);
    QList<ProcessInfo> found;
    QTRY_VERIFY((found = findOwnProcesses(QFileInfo(path).fileName())).size() == 1);

    // A copy of the real entry that differs only in start time. Before signalling,
    // terminateProcesses must compare it with the live process behind the pid.
    ProcessInfo reused = found.at(0);
    reused.startTime += 1;    // the pid now names another process than the one listed
    // The test's own pid and pid 0 must be skipped as well.
    ProcessInfo self{QCoreApplication::applicationPid(), QStringLiteral("tst_system"), 0};
    ProcessInfo none{0, QString(), 0};
    // None of the three is signalled.
    QCOMPARE(terminateProcesses({reused, self, none}, 100), 0);
    // The real process is still running.
    QCOMPARE(p->state(), QProcess::Running);
    QCOMPARE(findOwnProcesses(QFileInfo(path).fileName()).size(), 1);
}

QV_TEST_GUILESS_MAIN(TestSystem)
#include "tst_system.moc"
