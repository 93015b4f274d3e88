/*
 * Wraps QtSql for writing a new database in bulk. A BuildDatabase registers a connection under a
 * name of its own, opens it or raises, and removes it again on close or destruction. An Inserter
 * prepares one INSERT with positional placeholders on a given connection, executes it once per row
 * and counts the rows written. Every failure goes through raiseBuildError as a ComError. Inserters
 * hold a QSqlQuery on the connection, so they must be destroyed before the BuildDatabase that owns
 * it closes.
 */
#include "suite/demo/sqlitewriter.h"

#include "platform/com/comerror.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace qv::suite::Internal {

// Every build failure becomes a ComError of kind InvalidCall from the same source name, so callers
// such as qvdemo's main catch a single type.
void raiseBuildError(const QString &description)
{
    platform::raiseError(platform::err::InvalidCall, QStringLiteral("QAVDemo.DemoBuilder"), description);
}

namespace {

// The atomic counter gives each BuildDatabase a distinct connection name, even across threads;
// addDatabase with a name already in use would replace that connection.
QString newConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("qv-demo-builder-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

BuildDatabase::BuildDatabase(const QString &sqlitePath)
    : m_connectionName(newConnectionName()), m_path(sqlitePath)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(sqlitePath);
    open(db);
}

// m_path names only host and database, so error texts never show the user or the password.
BuildDatabase::BuildDatabase(const platform::ConnectionOptions &server)
    : m_connectionName(newConnectionName()),
      m_path(QStringLiteral("PostgreSQL %1/%2").arg(server.host, server.database)),
      m_postgres(true)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    db.setHostName(server.host);
    // A port of zero or less leaves the driver's default port.
    if (server.port > 0)
        db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setPassword(server.password);
    // Without a timeout an unreachable server could block the build; with it the open fails after
    // about ten seconds and raises.
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    open(db);
}

void BuildDatabase::open(QSqlDatabase db)
{
    if (!db.open()) {
        const QString text = db.lastError().text();
        // The local handle is dropped before removeDatabase, because Qt keeps a connection that
        // still has a live handle; clearing the name makes the destructor's close() do nothing.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
        raiseBuildError(QStringLiteral("无法打开数据库 %1：%2").arg(m_path, text));
    }
}

BuildDatabase::~BuildDatabase()
{
    close();
}

QSqlDatabase BuildDatabase::database() const
{
    // Passing false returns the registered connection without trying to open it again.
    return QSqlDatabase::database(m_connectionName, false);
}

void BuildDatabase::exec(const QString &sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        raiseBuildError(QStringLiteral("写入 %1 失败：%2（%3）").arg(m_path, query.lastError().text(), sql.left(80)));
}

void BuildDatabase::begin()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        raiseBuildError(QStringLiteral("无法开始事务：%1").arg(db.lastError().text()));
}

void BuildDatabase::commit()
{
    QSqlDatabase db = database();
    if (!db.commit())
        raiseBuildError(QStringLiteral("无法提交事务：%1").arg(db.lastError().text()));
}

void BuildDatabase::close()
{
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

Inserter::Inserter(const QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_query(db), m_table(table), m_columns(int(columns.size()))
{
    QStringList marks;
    // One placeholder per column, e.g. three columns give "VALUES (?,?,?)".
    marks.fill(QStringLiteral("?"), columns.size());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!m_query.prepare(sql))
        raiseBuildError(QStringLiteral("无法准备写入 %1：%2").arg(table, m_query.lastError().text()));
}

void Inserter::insert(std::initializer_list<QVariant> values)
{
    // A row with the wrong number of values raises before anything is bound.
    if (int(values.size()) != m_columns)
        raiseBuildError(QStringLiteral("写入 %1 的值个数不对").arg(m_table));
    int i = 0;
    for (const QVariant &value : values)
        m_query.bindValue(i++, value);
    if (!m_query.exec())
        raiseBuildError(QStringLiteral("写入 %1 失败：%2").arg(m_table, m_query.lastError().text()));
    // Only rows that executed are counted; TradeSimulator::run compares these counts with the
    // requested document lines.
    ++m_count;
}

} // namespace qv::suite::Internal
