// Fixture of the suite stand-ins' tests: a private configuration root and suite directory, a
// fresh copy of a small demo account set registered in the suite's catalogue as account set 1
// (a SQLite file, or a database on the test PostgreSQL server for the "postgresql" rows of a test
// program that runs on both engines), a pinned machine identity, and (on request) a session of
// this process in the shared store.
#pragma once

#include "expecterror.h"
#include "platform/com/comptr.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/settings/configroot.h"
#include "platform/system/machineidentity.h"
#include "suite/common/passwordhash.h"
#include "suite/demo/demobuilder.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace qv::test {

// A stand-in created by its ProgID from the component directory.
inline platform::ComPtr create(const char *progId)
{
    return platform::ComponentRegistry::instance().create(QLatin1String(progId));
}

class StandinFixture
{
public:
    static constexpr int kAcctID = suite::DemoBuilder::kDemoAcctID;

    explicit StandinFixture(const QString &engine = currentEngine())
    {
        platform::setConfigRoot(m_dir.path() + QStringLiteral("/config"));
        qputenv("QAV_SYSTEM_DIR", systemDir().toUtf8());
        setMachine(QStringLiteral("testhost"));
        if (engine == kPostgres) {
            m_server = std::make_unique<TestDatabase>(engine, serverTemplate());
            m_ok = m_server->isAvailable();
            if (m_ok)
                suite::DemoBuilder::registerServerAccountSet(systemDir(), m_server->connectionString(), kAcctID,
                                                             suite::DemoBuilder::demoAcctName());
            return;
        }
        m_dbPath = m_dir.path() + QStringLiteral("/data/demo.db");
        QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
        m_ok = QFile::copy(templatePath(), m_dbPath)
            && QFile::setPermissions(m_dbPath, QFile::ReadOwner | QFile::WriteOwner);
        if (m_ok)
            suite::DemoBuilder::registerAccountSet(systemDir(), m_dbPath);
    }
    ~StandinFixture()
    {
        if (m_published)
            dropSession();
        platform::clearMachineIdentityOverride();
        platform::setConfigRoot(QString());
    }

    bool ok() const { return m_ok; }
    QString systemDir() const { return m_dir.path() + QStringLiteral("/system"); }
    bool isPostgres() const { return m_server != nullptr; }
    QString dbPath() const { return m_dbPath; }   // SQLite only
    // What names the database in the connection string: the file, or the server database's name.
    QString databaseName() const
    {
        return m_server ? platform::parseConnectionString(m_server->connectionString()).database : m_dbPath;
    }
    QString connectionString() const
    {
        if (m_server)
            return m_server->connectionString();
        return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=demo").arg(m_dbPath);
    }
    // A login property string of the demo administrator (user 1) on this account set.
    QString props(const QString &user = QStringLiteral("Administrator"), int userId = 1) const
    {
        return QStringLiteral("ConnectString={%1};UserName=%2;UserID=%3;AcctType=1;SetupType=0;SubID=super;"
                              "UUID=7D1E0C44-1F52-4B5B-9E0B-6A6F0C1A2B3C;")
            .arg(connectionString(), user, QString::number(userId));
    }

    void setMachine(const QString &name, bool remote = false, qint64 session = 0)
    {
        platform::MachineIdentityOverride identity;
        identity.computerName = name;
        identity.remoteSession = remote;
        identity.sessionId = session;
        identity.localIpAddress = QStringLiteral("192.0.2.7");
        platform::setMachineIdentityOverride(identity);
    }

    // Publishes the login property string as this process's session in the shared store.
    void publishSession(const QString &propsString)
    {
        platform::ComPtr store = platform::ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
        QVariantList args{qint32(QCoreApplication::applicationPid()), QStringLiteral("PropsString"), propsString};
        platform::dispatch::callByRef(store.get(), QStringLiteral("addproperty"), args);
        m_published = true;
    }
    void dropSession()
    {
        platform::ComPtr store = platform::ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
        platform::dispatch::call(store.get(), QStringLiteral("delproperty"),
                                 {qint32(QCoreApplication::applicationPid()), QStringLiteral("PropsString"), QVariant()});
        m_published = false;
    }

    // A connection of the test's own to the account set.
    std::unique_ptr<platform::Connection> open() const
    {
        auto connection = std::make_unique<platform::Connection>();
        connection->open(connectionString());
        return connection;
    }
    // The test's statements share one connection, opened on first use: on the server each new
    // connection is a process of its own.
    QVariant scalar(const QString &sql, const QVariantList &args = {}) const
    {
        platform::RecordsetPtr rows = own().execute(sql, args);
        return rows->isEof() ? QVariant() : rows->value(0);
    }
    void exec(const QString &sql, const QVariantList &args = {}) const { own().execute(sql, args); }

    // Adds a user with a password of the test's choice.
    void addUser(int id, const QString &name, const QString &password, bool forbidden = false) const
    {
        exec(QStringLiteral("insert into t_User (FUserID, FName, FDescription, FPasswordHash, FEmpID, FIsAdmin,"
                            " FForbidden) values (?, ?, '', ?, 0, 0, ?)"),
             {id, name, passwordHash(password), forbidden ? 1 : 0});
    }

    // A password's hash, made once per test process: a hash costs a noticeable fraction of a
    // second by design, and the tests add the same users to every fresh account set.
    static QString passwordHash(const QString &password)
    {
        static QHash<QString, QString> hashes;
        auto found = hashes.constFind(password);
        if (found == hashes.constEnd())
            found = hashes.insert(password, suite::hashPassword(password));
        return *found;
    }

    // One small account set per test process, built on first use and copied for every test.
    static QString templatePath()
    {
        static QTemporaryDir dir;
        static QString path;
        if (path.isEmpty()) {
            suite::DemoOptions options;
            options.today = QDate(2025, 6, 15);
            options.documentLines = 60;
            path = dir.path() + QStringLiteral("/template.db");
            suite::DemoBuilder(options).buildAccountSet(path);
        }
        return path;
    }

private:
    platform::Connection &own() const
    {
        if (!m_own)
            m_own = open();
        return *m_own;
    }

    // The same small account set on the server, built on first use (never dropped: the test server
    // goes at the end of the run).
    static const TestDatabase *serverTemplate()
    {
        static TestDatabase *server = nullptr;
        if (!server) {
            server = new TestDatabase(kPostgres);
            if (server->isAvailable()) {
                suite::DemoOptions options;
                options.today = QDate(2025, 6, 15);
                options.documentLines = 60;
                suite::DemoBuilder(options).buildServerAccountSet(server->connectionString());
            }
        }
        return server;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_server;
    mutable std::unique_ptr<platform::Connection> m_own;   // closed before its database goes
    QString m_dbPath;
    bool m_ok = false;
    bool m_published = false;
};

} // namespace qv::test
