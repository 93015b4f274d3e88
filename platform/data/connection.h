// A connection to a database, opened from an ADO-style connection string: the account set and the
// local data file are SQLite files ("Provider=SQLite;Data Source=<file>", or the Jet string of the
// local data file), a server database is PostgreSQL. Execute runs a batch of statements in the
// connection's own session (its #temp tables included) and returns the rows of the last select as
// a client-side record set.
#pragma once

#include "platform/com/comerror.h"
#include "platform/data/connectionstring.h"
#include "platform/data/recordset.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace qv::platform {

namespace Internal {
class RecordTable;
}

class Connection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(int CursorLocation READ cursorLocation WRITE setCursorLocation)
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)

public:
    enum ObjectState { StateClosed = 0, StateOpen = 1 };
    enum CursorLocationValue { UseServer = 2, UseClient = 3 };

    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text);   // 3705 while open
    // Stored only: every record set here is client-side.
    int cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(int location) { m_cursorLocation = location; }

    int state() const { return isOpen() ? StateOpen : StateClosed; }
    bool isOpen() const { return !m_name.isEmpty(); }
    Dialect dialect() const { return m_options.dialect(); }

    // Opens the database named by the connection string (the stored one when empty). A user and
    // password given here take the place of those in the string; options are accepted and ignored.
    // A database file that does not exist, or is not a database, raises: nothing is created and the
    // connection stays closed.
    void open(const QString &connectionString = {}, const QString &user = {}, const QString &password = {},
              int options = -1);
    // Closes; a pending transaction is rolled back. Nothing happens when it is closed already.
    void close();

    // How long a call on a SQLite file waits for another connection's lock before it fails with
    // "database is locked": 5 s. Applies to connections opened afterwards.
    static void setSqliteBusyTimeout(int milliseconds);
    static int sqliteBusyTimeout();

    int beginTrans();          // nesting level (always 1: transactions do not nest)
    // Raises, committing nothing, when the database file has been moved or replaced since the
    // transaction began; the transaction then stays for rollbackTrans.
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return m_inTransaction; }
    // The server reports this session idle: out of any transaction, a BEGIN sent as a statement
    // included. False on a database file, and where the server's client library cannot tell.
    bool isServerSessionIdle() const;

    // Runs a batch (statements split at ';' outside quotes, brackets and comments) and returns the
    // rows of its last statement that returns rows; a closed record set when none does. A failing
    // statement raises the database's error; the statements before it stay done, the temp tables
    // the batch created are dropped.
    RecordsetPtr execute(const QString &batch);
    // One statement with '?' placeholders bound to the values.
    RecordsetPtr execute(const QString &statement, const QVariantList &parameters);

    // The open database, for code that needs QtSql itself. Do not keep it past close().
    QSqlDatabase database() const;

    // ADO names for late-bound callers.
    Q_INVOKABLE void Open(const QString &connectionString = QString(), const QString &userId = QString(),
                          const QString &password = QString(), int options = -1)
    {
        open(connectionString, userId, password, options);
    }
    Q_INVOKABLE void Close() { close(); }
    Q_INVOKABLE int BeginTrans() { return beginTrans(); }
    Q_INVOKABLE void CommitTrans() { commitTrans(); }
    Q_INVOKABLE void RollbackTrans() { rollbackTrans(); }
    // A new record set without a parent: the caller takes it over (adopt).
    Q_INVOKABLE QObject *Execute(const QString &commandText);

private:
    friend class Recordset;
    void requireOpen() const;
    // requireOpen, and a new session first when the server dropped the last one; for a database
    // file, requireFileInPlace.
    void requireSession();
    // A database file no longer at its path (moved away or deleted) raises rather than being read
    // and written behind the user's back; the same file put back is used again, another file put in
    // its place (a restored copy) is opened anew, except inside a transaction: that raises and
    // keeps the transaction for the caller's rollback, so none of it commits on either file.
    void requireFileInPlace();
    [[noreturn]] void raiseFileMoved() const;
    // The error of a failed statement; on a server, also notes whether the session was lost.
    ComError statementError(const QSqlError &error, const QString &statement);
    std::shared_ptr<Internal::RecordTable> runBatch(const QString &batch);
    std::shared_ptr<Internal::RecordTable> runWithParameters(const QString &statement, const QVariantList &parameters);
    std::shared_ptr<Internal::RecordTable> runStatement(const QString &statement, const QVariantList &parameters,
                                                        bool bind, QString *createdTempTable);
    void openSqlite(const QString &name);
    void openPostgres(const QString &name, const QString &user, const QString &password);
    [[noreturn]] void failOpen(const QString &name, const ComError &error);
    QString errorSource() const { return m_options.errorSource(); }

    QString m_connectionString;
    int m_cursorLocation = UseServer;
    ConnectionOptions m_options;
    QString m_name;   // of the QSqlDatabase connection; empty while closed
    bool m_inTransaction = false;
    bool m_sessionLost = false;   // the server dropped the session: the next call reconnects
    struct FileIdentity
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };
    static std::optional<FileIdentity> fileIdentity(const QString &path);
    void reopenFile(const FileIdentity &now);
    QString m_filePath;                   // of a database file, absolute; empty otherwise
    std::optional<FileIdentity> m_file;   // the file opened at m_filePath
};

} // namespace qv::platform
