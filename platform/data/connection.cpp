/*
 * Holds one named Qt database connection to either a SQLite file or a PostgreSQL server, chosen by
 * the parsed connection string at open and removed again at close. Each statement is first
 * translated for the dialect, then run through the direct SQLite reader, the PostgreSQL reader or
 * a plain QSqlQuery, and loaded into a RecordTable when it returns rows. Before statements run,
 * requireSession checks that the connection is open, that the SQLite file is still the one opened,
 * and that a lost server session is replaced. The connection name, the transaction and
 * lost-session flags, and the file's path and identity are the state these steps share.
 */
#include "platform/data/connection.h"

#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"
#include "platform/data/pgreader.h"
#include "platform/data/recordtable.h"
#include "platform/data/sqlbatch.h"
#include "platform/data/sqlitereader.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>
#include <optional>

#include <sys/stat.h>

namespace qv::platform {

namespace {

constexpr int kNoTransaction = -2147168242;   // 0x8004D00E: no transaction is active
// Raised as error 7 when reading a result throws std::bad_alloc.
constexpr int kOutOfMemory = 7;
const QString kMemoryDatabase = QStringLiteral(":memory:");
// Shared by every connection and read only while a SQLite connection opens, so a change affects
// only later opens.
std::atomic<int> sqliteBusyTimeoutMs{5000};

// An empty text is bound as an empty text and only a Null value as Null, on every engine: Qt's
// drivers take a default-constructed QString or QByteArray for Null, the SQLite reader does not.
QVariant boundValue(const QVariant &value)
{
    // A Null value is returned unchanged, so it binds as Null.
    if (value.isNull())
        return value;
    // For example QVariant(QString()) becomes QVariant(""), so it binds as an empty text rather
    // than Null.
    if (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
        return QVariant(QStringLiteral(""));
    if (value.typeId() == QMetaType::QByteArray && static_cast<const QByteArray *>(value.constData())->isNull())
        return QVariant(QByteArray(""));
    return value;
}

QString newConnectionName()
{
    static std::atomic<quint64> counter{0};
    // QSqlDatabase registers connections process-wide by name, so each open gets a fresh one:
    // "qv.data.connection.1", then ".2", and so on; the atomic keeps threads from sharing a
    // number.
    return QStringLiteral("qv.data.connection.%1").arg(++counter);
}

} // namespace

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection()
{
    // Rolls back any open transaction and removes the registered connection.
    close();
}

void Connection::setConnectionString(const QString &text)
{
    if (isOpen())
        raiseError(dataerr::ObjectOpen, datasource::Connection, QStringLiteral("连接已打开，不能改变连接字符串"));
    // Takes effect only at the next open.
    m_connectionString = text;
}

void Connection::requireOpen() const
{
    if (!isOpen())
        raiseError(dataerr::ObjectClosed, datasource::Connection, QStringLiteral("连接已关闭，不允许此操作"));
}

std::optional<Connection::FileIdentity> Connection::fileIdentity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Device and inode number identify the file itself, so a different file put at the same path
    // compares unequal; a path stat cannot read gives nullopt.
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

void Connection::raiseFileMoved() const
{
    raiseError(dataerr::Unspecified, errorSource(),
               QStringLiteral("数据库文件“%1”已不在原处：它被移走或删除了").arg(m_filePath));
}

void Connection::requireFileInPlace()
{
    // In-memory and PostgreSQL connections have no path, so there is nothing to check.
    if (m_filePath.isEmpty())
        return;
    const std::optional<FileIdentity> now = fileIdentity(m_filePath);
    if (!now)
        raiseFileMoved();
    // Same device and inode: still the file that was opened.
    if (now == m_file)
        return;
    // A transaction belongs to the file it began on: it neither goes on nor ends on another one,
    // and stays open for the caller's rollback.
    if (m_inTransaction)
        raiseFileMoved();
    // Outside a transaction, the file now at the path simply replaces the old one.
    reopenFile(*now);
}

void Connection::reopenFile(const FileIdentity &now)
{
    QSqlDatabase db = database();
    db.close();
    if (!db.open())
        throw databaseError(dialect(), db.lastError()).withAddedDescription(m_filePath);
    // Updated only after a successful open, so a failed reopen is tried again at the next call.
    m_file = now;
}

void Connection::requireSession()
{
    requireOpen();
    requireFileInPlace();
    if (!m_sessionLost)
        return;
    // The server went away under an earlier call: open a new session before this one. Its temp
    // tables and its transaction went with the old one.
    QSqlDatabase db = database();
    db.close();
    // The transaction ended with the old session, so the flag must not outlive it.
    m_inTransaction = false;
    if (!db.open()) {
        ComError error = databaseError(dialect(), db.lastError());
        // The number and source of the open failure are kept; only the description is prefixed.
        throw ComError(error.number(), error.source(), datatext::ReconnectFailed + error.description());
    }
    // Cleared only once a new session is open, so a failed reconnect is retried by the next call.
    m_sessionLost = false;
}

ComError Connection::statementError(const QSqlError &error, const QString &statement)
{
    const ComError raised = databaseError(dialect(), error, statement);
    if (dialect() != Dialect::PostgreSQL)
        return raised;
    // A statement that fails because the server went away looks like any other failure; a probe on
    // the same session tells them apart, so the next call can start a new session.
    QSqlQuery probe(database());
    // The probe succeeds: the session is alive and the statement's own error stands.
    if (probe.exec(QStringLiteral("SELECT 1")))
        return raised;
    // A probe refused by a live session (an aborted transaction) carries the server's state code;
    // a lost one carries none, or a connection (08) or shutdown (57P) class.
    const QString state = probe.lastError().nativeErrorCode().trimmed();
    // A state such as 25P02 (aborted transaction) means a live session, so the original error is
    // returned; an empty state or one like 08006 falls through as lost.
    if (!state.isEmpty() && !state.startsWith(QLatin1String("08")) && !state.startsWith(QLatin1String("57P")))
        return raised;
    // The next requireSession opens a new session; this error keeps its number but carries the
    // SessionLost text.
    m_sessionLost = true;
    return ComError(raised.number(), raised.source(), datatext::SessionLost);
}

QSqlDatabase Connection::database() const
{
    // The false argument only looks up the registered connection without opening it; a closed
    // Connection gets an invalid handle.
    return isOpen() ? QSqlDatabase::database(m_name, false) : QSqlDatabase();
}

void Connection::open(const QString &connectionString, const QString &user, const QString &password, int options)
{
    Q_UNUSED(options);
    if (isOpen())
        raiseError(dataerr::ObjectOpen, datasource::Connection, QStringLiteral("连接已打开"));
    // An empty argument keeps the string set earlier.
    if (!connectionString.isEmpty())
        m_connectionString = connectionString;
    m_options = parseConnectionString(m_connectionString);
    const QString name = newConnectionName();
    if (m_options.provider == ConnectionOptions::Provider::PostgreSQL) {
        openPostgres(name, user, password);
        // Only when no user is passed, the same case in which openPostgres may read a remembered
        // password.
        if (user.isEmpty())
            rememberServerPassword(m_options);
    } else {
        openSqlite(name);
    }
    // Set only after a successful open; a failing open throws first, so the object stays closed.
    m_name = name;
    m_inTransaction = false;
    m_sessionLost = false;
}

// Removes the half-made connection and raises: a failed open leaves nothing behind.
void Connection::failOpen(const QString &name, const ComError &error)
{
    // Called after every QSqlDatabase handle for the name has left scope, which removeDatabase
    // needs.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    throw error;
}

void Connection::openSqlite(const QString &name)
{
    const QString path = m_options.dataSource;
    const bool inMemory = path == kMemoryDatabase;
    QString databaseName = path;
    if (!inMemory) {
        const QFileInfo info(path);
        if (!info.exists()) {
            // A missing file is refused here instead of being created by SQLite.
            raiseError(dataerr::Unspecified, errorSource(), QStringLiteral("找不到数据库文件“%1”").arg(path));
        }
        if (!info.isFile())
            raiseError(dataerr::Unspecified, errorSource(), QStringLiteral("“%1”不是数据库文件").arg(path));
        // Opened read-write only: SQLite must never create a missing file in its place.
        databaseName = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
            + QStringLiteral("?mode=rw");
    }
    // Failures are kept and raised outside this block, so the db handle is destroyed before
    // failOpen removes the connection.
    std::optional<ComError> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isValid()) {
            failure = ComError(dataerr::ProviderNotFound, errorSource(),
                               QStringLiteral("SQLite 数据库驱动不可用"));
        } else {
            const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(sqliteBusyTimeoutMs.load());
            // Only a file path is passed as a URI; ":memory:" is given as a plain name.
            db.setConnectOptions(inMemory ? busy : QStringLiteral("QSQLITE_OPEN_URI;") + busy);
            db.setDatabaseName(databaseName);
            if (!db.open()) {
                failure = databaseError(Dialect::SQLite, db.lastError()).withAddedDescription(path);
            } else {
                // A file that is not a database opens without complaint; reading the catalogue tells.
                QSqlQuery probe(db);
                if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                    failure = databaseError(Dialect::SQLite, probe.lastError()).withAddedDescription(path);
                // Releases the probe's statement before a possible close.
                probe.finish();
            }
            if (failure)
                db.close();
        }
    }
    if (failure)
        failOpen(name, *failure);
    if (!inMemory) {
        m_filePath = QFileInfo(path).absoluteFilePath();
        // Recorded after the open succeeded, as the identity requireFileInPlace and commitTrans
        // compare against.
        m_file = fileIdentity(m_filePath);
    }
}

void Connection::openPostgres(const QString &name, const QString &user, const QString &password)
{
    std::optional<ComError> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid()) {
            failure = ComError(dataerr::ProviderNotFound, errorSource(),
                               QStringLiteral("PostgreSQL 数据库驱动不可用"));
        } else {
            db.setHostName(m_options.host);
            // Zero or negative leaves the driver's default port.
            if (m_options.port > 0)
                db.setPort(m_options.port);
            db.setDatabaseName(m_options.database);
            db.setUserName(user.isEmpty() ? m_options.user : user);
            QString pass = password.isEmpty() ? m_options.password : password;
            // A remembered password is used only when the call passes neither user nor password
            // and the connection string has no password either.
            if (pass.isEmpty() && user.isEmpty())
                pass = rememberedServerPassword(m_options);
            db.setPassword(pass);
            // Gives up a connection attempt after 10 seconds instead of waiting on an unreachable
            // server.
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            if (!db.open()) {
                // The server's words name its socket or address: they go to the log with the
                // database, the user reads what to check.
                const QSqlError error = db.lastError();
                const QString detail = error.databaseText().trimmed().isEmpty() ? error.driverText()
                                                                                : error.databaseText();
                // The server's text plus "(host/database)", for example "... (db1/ledger)", forms
                // the description.
                failure = databaseError(Dialect::PostgreSQL, error.nativeErrorCode(),
                                        detail.trimmed() + QStringLiteral(" (") + m_options.host
                                            + QLatin1Char('/') + m_options.database + QLatin1Char(')'),
                                        QString());
            }
            if (failure)
                db.close();
        }
    }
    if (failure)
        failOpen(name, *failure);
}

void Connection::close()
{
    if (!isOpen())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // An open transaction is rolled back so it does not end some other way when the connection
        // closes.
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    // Runs after the block so no QSqlDatabase handle for the name is still alive.
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_inTransaction = false;
    m_sessionLost = false;
    // Cleared so a later open of a PostgreSQL or in-memory source does no file checks.
    m_filePath.clear();
    m_file.reset();
}

bool Connection::isServerSessionIdle() const
{
    // Only an open PostgreSQL connection with no transaction and no lost session is asked.
    return isOpen() && dialect() == Dialect::PostgreSQL && !m_inTransaction && !m_sessionLost
        && Internal::postgresSessionIdle(database());
}

void Connection::setSqliteBusyTimeout(int milliseconds)
{
    // A negative value is taken as 0.
    sqliteBusyTimeoutMs = qMax(0, milliseconds);
}

int Connection::sqliteBusyTimeout()
{
    return sqliteBusyTimeoutMs;
}

int Connection::beginTrans()
{
    requireSession();
    if (m_inTransaction)
        raiseError(dataerr::Unspecified, errorSource(), QStringLiteral("已有活动的事务：事务不能嵌套"));
    QSqlDatabase db = database();
    // Goes through statementError so a vanished server is noted for the next call.
    if (!db.transaction())
        throw statementError(db.lastError(), QStringLiteral("BEGIN"));
    m_inTransaction = true;
    // 1 is the only level there can be, since nesting is refused above.
    return 1;
}

void Connection::commitTrans()
{
    // Not requireSession: a lost session or a replaced file must never be reopened silently with
    // the transaction's work gone.
    requireOpen();
    if (!m_inTransaction)
        raiseError(kNoTransaction, errorSource(), QStringLiteral("没有活动的事务"));
    // Work done on a file that has since been moved or replaced is never committed: the
    // transaction stays for the caller's rollback.
    if (!m_filePath.isEmpty() && fileIdentity(m_filePath) != m_file)
        raiseFileMoved();
    QSqlDatabase db = database();
    if (!db.commit())
        throw statementError(db.lastError(), QStringLiteral("COMMIT"));
    // Cleared only on success: a failed commit leaves the transaction for rollbackTrans.
    m_inTransaction = false;
}

void Connection::rollbackTrans()
{
    requireOpen();
    if (!m_inTransaction)
        raiseError(kNoTransaction, errorSource(), QStringLiteral("没有活动的事务"));
    // Cleared before the rollback, so a failing rollback still leaves no transaction recorded.
    m_inTransaction = false;
    QSqlDatabase db = database();
    // Undone on the file the transaction began on, wherever that went.
    if (!db.rollback())
        throw statementError(db.lastError(), QStringLiteral("ROLLBACK"));
    // Another file put in its place is the one used from now on; a file that is gone raises at
    // the next call.
    if (!m_filePath.isEmpty()) {
        const std::optional<FileIdentity> now = fileIdentity(m_filePath);
        // A file that is gone is left alone here; requireFileInPlace raises at the next call.
        if (now && now != m_file)
            reopenFile(*now);
    }
}

std::shared_ptr<Internal::RecordTable> Connection::runStatement(const QString &statement,
                                                                const QVariantList &parameters, bool bind,
                                                                QString *createdTempTable)
{
    const Internal::TranslatedStatement translated = Internal::translateStatement(statement, dialect());
    // A statement the translation marks to skip runs nothing and returns an empty pointer.
    if (translated.skip)
        return {};
    const QSqlDatabase db = database();
    if (dialect() == Dialect::SQLite && Internal::canRunSqliteDirectly(db)) {
        // The direct reader gets the parameters only for a bound statement.
        auto table = Internal::runSqliteStatement(db, translated.text, bind ? &parameters : nullptr, errorSource(),
                                                  statement);
        // Reported only after the statement ran, so a failing batch drops only tables it really
        // made.
        if (!translated.createdTempTable.isEmpty())
            *createdTempTable = translated.createdTempTable;
        return table;
    }
    if (dialect() == Dialect::PostgreSQL && !bind) {
        Internal::PostgresOutcome outcome = Internal::runPostgresStatement(db, translated.text);
        // When the PostgreSQL reader did not run the statement, it falls through to QSqlQuery
        // below.
        if (outcome.ran) {
            if (outcome.error.isValid())
                throw statementError(outcome.error, statement);
            if (!translated.createdTempTable.isEmpty())
                *createdTempTable = translated.createdTempTable;
            return outcome.table;
        }
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // NUMERIC columns come as numbers, as their declared type says, not as texts.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok;
    if (bind) {
        ok = query.prepare(translated.text);
        if (ok) {
            for (const QVariant &value : parameters)
                query.addBindValue(boundValue(value));
            ok = query.exec();
        }
    } else {
        ok = query.exec(translated.text);
    }
    if (!ok)
        throw statementError(query.lastError(), statement);
    if (!translated.createdTempTable.isEmpty())
        *createdTempTable = translated.createdTempTable;
    std::shared_ptr<Internal::RecordTable> table;
    // Only a statement returning rows yields a table; any other gives an empty pointer.
    if (query.isSelect())
        table = Internal::RecordTable::load(query);
    query.finish();
    return table;
}

std::shared_ptr<Internal::RecordTable> Connection::runBatch(const QString &batch)
{
    requireSession();
    const QStringList statements = Internal::splitBatch(batch);
    std::shared_ptr<Internal::RecordTable> last;
    QStringList created;
    // Drops the temp tables that earlier statements of this batch created, once a later statement
    // has failed.
    auto dropCreated = [this, &created] {
        QSqlDatabase db = database();
        for (const QString &table : std::as_const(created)) {
            QSqlQuery drop(db);
            drop.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table); // best effort: the batch failed already
        }
    };
    try {
        for (const QString &statement : statements) {
            QString temp;
            auto table = runStatement(statement, {}, false, &temp);
            if (!temp.isEmpty())
                created.append(temp);
            // The last statement with rows gives the result: for "CREATE TEMP TABLE t ...; INSERT
            // ...; SELECT * FROM t" it is the SELECT.
            if (table)
                last = std::move(table);
        }
    } catch (const ComError &) {
        // The partial result is freed before the drops run.
        last.reset();
        dropCreated();
        throw;
    } catch (const std::bad_alloc &) {
        last.reset();
        dropCreated();
        // Out of memory is turned into error 7 instead of leaving as std::bad_alloc.
        raiseError(kOutOfMemory, errorSource(), QStringLiteral("内存不足，无法读取查询结果"));
    }
    return last;
}

RecordsetPtr Connection::execute(const QString &batch)
{
    auto table = runBatch(batch);
    // Deleted with deleteLater when the last shared owner lets go.
    RecordsetPtr rs(new Recordset, [](Recordset *r) { r->deleteLater(); });
    rs->attach(std::move(table), batch, this);
    return rs;
}

RecordsetPtr Connection::execute(const QString &statement, const QVariantList &parameters)
{
    auto table = runWithParameters(statement, parameters);
    RecordsetPtr rs(new Recordset, [](Recordset *r) { r->deleteLater(); });
    rs->attach(std::move(table), statement, this);
    // The parameters are kept on the recordset along with the statement text.
    rs->m_parameters = parameters;
    return rs;
}

std::shared_ptr<Internal::RecordTable> Connection::runWithParameters(const QString &statement,
                                                                     const QVariantList &parameters)
{
    requireSession();
    const QStringList statements = Internal::splitBatch(statement);
    // Parameters bind to exactly one statement, so text such as "UPDATE a ...; UPDATE b ..." is
    // refused.
    if (statements.size() != 1) {
        raiseError(dataerr::InvalidArgument, datasource::Connection,
                   QStringLiteral("带参数的命令只能是一条语句 [%1]").arg(statementStart(statement)));
    }
    std::shared_ptr<Internal::RecordTable> table;
    QString temp;
    try {
        table = runStatement(statements.first(), parameters, true, &temp);
    } catch (const std::bad_alloc &) {
        raiseError(kOutOfMemory, errorSource(), QStringLiteral("内存不足，无法读取查询结果"));
    }
    return table;
}

QObject *Connection::Execute(const QString &commandText)
{
    auto table = runBatch(commandText);
    // Created without a parent and not wrapped in RecordsetPtr, unlike execute.
    auto *rs = new Recordset;
    rs->attach(std::move(table), commandText, this);
    return rs;
}

} // namespace qv::platform

#include "moc_connection.cpp"
