// Small helpers for writing a new SQLite file in bulk: one connection per file, prepared inserts.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace qv::suite::Internal {

// A connection of its own to one SQLite file, removed again when this goes out of scope.
// Every failure raises ComError with the database's message.
class SqliteFile
{
public:
    explicit SqliteFile(const QString &path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    QSqlDatabase database() const;
    void exec(const QString &sql);
    void begin();
    void commit();
    // Closes the connection; all queries on it must be gone by then.
    void close();

private:
    QString m_connectionName;
    QString m_path;
};

// One prepared INSERT statement, bound by position.
class Inserter
{
public:
    Inserter(const QSqlDatabase &db, const QString &table, const QStringList &columns);
    void insert(std::initializer_list<QVariant> values);
    qint64 count() const { return m_count; }

private:
    QSqlQuery m_query;
    QString m_table;
    int m_columns;
    qint64 m_count = 0;
};

[[noreturn]] void raiseBuildError(const QString &description);

} // namespace qv::suite::Internal
