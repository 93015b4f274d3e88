/*
 * Sets up and runs a private PostgreSQL cluster for one test. The constructor finds the newest
 * installed server binaries, gives the temporary folder to the postgres user when running as root,
 * runs initdb and then start(). Every command goes through run(), which waits for it to finish,
 * stores a failure's output in m_error and reports success. start() and stop() change m_running,
 * and the destructor checks it to stop a server that is still up.
 */
#include "tests/support/privateserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::test {

namespace {

// TCP is switched off, so this port only names the socket file in the cluster's folder.
constexpr int kPort = 54331;
const QString kUser = QStringLiteral("qvprivate");

QString postgresBinDir()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts the version folders as numbers, so that "10" comes after "9" and the newest version is
    // tried first.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo::exists(dir + QStringLiteral("/initdb")) && QFileInfo::exists(dir + QStringLiteral("/pg_ctl")))
            return dir;
    }
    // Empty when no version has both tools; the constructor then reports this in m_error.
    return {};
}

bool isRoot()
{
    return ::geteuid() == 0;
}

} // namespace

PrivateServer::PrivateServer() : m_dir(std::make_unique<QTemporaryDir>()), m_binDir(postgresBinDir())
{
    if (m_binDir.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed");
        return;
    }
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder for the cluster");
        return;
    }
    if (isRoot()) {
        const passwd *owner = ::getpwnam("postgres");
        // As root, initdb runs as postgres, so that user must own the folder in order to write the
        // data directory into it.
        if (!owner || ::chown(QFile::encodeName(m_dir->path()).constData(), owner->pw_uid, owner->pw_gid) != 0) {
            m_error = QStringLiteral("the postgres user cannot be given the cluster's folder");
            return;
        }
    }
    // Trust authentication with kUser as the superuser lets the connection string connect without
    // a password.
    if (!run({m_binDir + QStringLiteral("/initdb"), QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"), kUser, QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
             QStringLiteral("initdb")))
        return;
    start();
}

PrivateServer::~PrivateServer()
{
    if (m_running)
        stop();
}

bool PrivateServer::run(const QStringList &command, const QString &what)
{
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    // Runs the command through runuser as postgres, since PostgreSQL refuses to run as root;
    // "/…/initdb -D d" becomes "runuser -u postgres -- /…/initdb -D d".
    if (isRoot()) {
        arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
            + arguments;
        program = QStringLiteral("runuser");
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A timeout after 90 seconds, a crash or a nonzero exit all count as failure; channels are
    // merged, so the error holds both output streams.
    if (!process.waitForFinished(90000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = what + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        if (process.state() != QProcess::NotRunning)
            process.kill();
        return false;
    }
    return true;
}

bool PrivateServer::start()
{
    if (m_running)
        return true;
    // -w waits up to 60 seconds for the server to accept connections; listen_addresses='' leaves
    // only the socket in the folder.
    m_running = run({m_binDir + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")),
                     QStringLiteral("-l"), m_dir->filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                     QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                     QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off -c synchronous_commit=off")
                         .arg(m_dir->path())
                         .arg(kPort),
                     QStringLiteral("start")},
                    QStringLiteral("starting the server"));
    return m_running;
}

bool PrivateServer::stop()
{
    if (!m_running)
        return true;
    const bool stopped = run({m_binDir + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
                              m_dir->filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("fast"),
                              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("stop")},
                             QStringLiteral("stopping the server"));
    // After a failed stop m_running stays true, so the destructor tries again.
    if (stopped)
        m_running = false;
    return stopped;
}

QString PrivateServer::connectionString(const QString &database) const
{
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
        .arg(m_dir->path())
        .arg(kPort)
        .arg(database, kUser);
}

} // namespace qv::test
