#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <functional>

namespace qv::test {

namespace {

const char kServerVariable[] = "QV_TEST_PG";

// The items of a plain connection string (no quoting: the one ./test writes).
QHash<QString, QString> items(const QString &connectionString)
{
    QHash<QString, QString> result;
    for (const QString &item : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0)
            result.insert(item.left(eq).trimmed().toLower(), item.mid(eq + 1).trimmed());
    }
    return result;
}

// A connection to the server's maintenance database, named `name`.
QSqlDatabase openServer(const QString &name, QString &error)
{
    const QHash<QString, QString> server = items(serverConnectionString());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server.value(QStringLiteral("host")));
    if (const int port = server.value(QStringLiteral("port")).toInt(); port > 0)
        db.setPort(port);
    db.setDatabaseName(server.value(QStringLiteral("database"), QStringLiteral("postgres")));
    db.setUserName(server.value(QStringLiteral("user id")));
    db.setPassword(server.value(QStringLiteral("password")));
    if (!db.open())
        error = QStringLiteral("test server not reachable: ") + db.lastError().text();
    return db;
}

void closeServer(const QString &name)
{
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

const QString kKeptConnection = QStringLiteral("qv.test.server");

void dropKeptConnection()
{
    closeServer(kKeptConnection);
}

// Runs `work` on a connection to the server's maintenance database, named `name`; closes it after
// unless it is kept.
QString runOn(const QString &name, bool keep, const std::function<QString(QSqlDatabase &)> &work)
{
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name) : openServer(name, error);
        if (error.isEmpty())
            error = work(db);
    }
    if (!keep || !error.isEmpty())
        closeServer(name);
    return error;
}

// Runs `work` on a connection to the server's maintenance database. On the application's thread
// one connection serves the whole process: each new connection costs the server a process of its
// own (tens of milliseconds), and the tests make and drop a database for every row. It goes with
// the application; a call that fails on it is tried once more on a new one, in case it went stale.
// Other threads, and calls outside the application's life, open a connection for the call.
QString withServer(const std::function<QString(QSqlDatabase &)> &work)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) {
        static const bool dropsWithApplication = (qAddPostRoutine(dropKeptConnection), true);
        Q_UNUSED(dropsWithApplication);
        const bool reused = QSqlDatabase::contains(kKeptConnection);
        const QString error = runOn(kKeptConnection, true, work);
        return error.isEmpty() || !reused ? error : runOn(kKeptConnection, true, work);
    }
    static std::atomic<int> counter{0};
    return runOn(QStringLiteral("qv.test.server.%1").arg(++counter), false, work);
}

QString uniqueDatabaseName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("qvt_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
}

} // namespace

QStringList engines()
{
    return {kSqlite, kPostgres};
}

void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    for (const QString &engine : engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

QString serverConnectionString()
{
    return qEnvironmentVariable(kServerVariable);
}

namespace {
QString &engineOfRow()
{
    static QString engine = kSqlite;
    return engine;
}
} // namespace

QString beginEngineRow()
{
    QFETCH_GLOBAL(QString, engine);
    engineOfRow() = engine;
    return unavailableReason(engine);
}

QString currentEngine()
{
    return engineOfRow();
}

QString unavailableReason(const QString &engine)
{
    if (engine == kPostgres && serverConnectionString().isEmpty())
        return QStringLiteral("no PostgreSQL test server (%1 is not set)").arg(QLatin1String(kServerVariable));
    return {};
}

TestDatabase::TestDatabase(const QString &engine, const TestDatabase *original) : m_engine(engine)
{
    if (original && (original->engine() != engine || !original->isAvailable())) {
        m_error = QStringLiteral("no %1 database to copy").arg(engine);
        return;
    }
    if (engine == kSqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        const QString path = m_dir->filePath(QStringLiteral("test.db"));
        bool made = m_dir->isValid();
        if (made && original) {
            made = QFile::copy(original->filePath(QStringLiteral("test.db")), path)
                && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        } else if (made) {
            QFile file(path);
            made = file.open(QIODevice::WriteOnly);
        }
        if (!made) {
            m_error = QStringLiteral("cannot make the SQLite file ") + path;
            return;
        }
        m_connectionString = QStringLiteral("Provider=SQLite;Data Source=") + path;
        return;
    }
    if (engine != kPostgres) {
        m_error = QStringLiteral("unknown engine ") + engine;
        return;
    }
    m_skipReason = unavailableReason(engine);
    if (m_skipReason.isEmpty())
        makeOnServer(original ? original->m_databaseName : QString());
}

void TestDatabase::makeOnServer(const QString &templateName)
{
    const QString server = serverConnectionString();
    const QString name = uniqueDatabaseName();
    m_error = withServer([&name, &templateName](QSqlDatabase &db) {
        QSqlQuery q(db);
        QString sql = QStringLiteral("CREATE DATABASE \"%1\"").arg(name);
        if (!templateName.isEmpty()) {
            sql += QStringLiteral(" TEMPLATE \"%1\"").arg(templateName);
            // A copy of the template's files takes half the time of one through the write-ahead
            // log (the default since version 15) for databases this small. One server per run:
            // its version is asked once.
            static const bool copiesFiles =
                q.exec(QStringLiteral("SELECT current_setting('server_version_num')::int >= 150000")) && q.next()
                && q.value(0).toBool();
            if (copiesFiles)
                sql += QStringLiteral(" STRATEGY FILE_COPY");
        }
        if (!q.exec(sql))
            return QStringLiteral("CREATE DATABASE failed: ") + q.lastError().text();
        return QString();
    });
    if (!m_error.isEmpty())
        return;
    m_databaseName = name;
    QStringList parts;
    for (const QString &item : server.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (item.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("database"), Qt::CaseInsensitive) != 0)
            parts.append(item);
    }
    parts.append(QStringLiteral("Database=") + name);
    m_connectionString = parts.join(QLatin1Char(';'));
}

TestDatabase::~TestDatabase()
{
    if (m_databaseName.isEmpty())
        return;
    // Best effort: the whole test cluster goes at the end of the run anyway.
    withServer([this](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_databaseName));
        return QString();
    });
}

QString TestDatabase::filePath(const QString &fileName) const
{
    return m_dir ? m_dir->filePath(fileName) : QString();
}

} // namespace qv::test
