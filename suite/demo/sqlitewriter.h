// Small helpers for writing a new database in bulk, a SQLite file or a PostgreSQL database: one
// connection of its own, prepared inserts.
#pragma once

#include "platform/data/connectionstring.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace qv::suite::Internal {

// A connection of its own to one SQLite file or PostgreSQL database, removed again when this goes
// out of scope. Every failure raises ComError with the database's message (never a password).
class BuildDatabase
{
public:
    explicit BuildDatabase(const QString &sqlitePath);
    explicit BuildDatabase(const platform::ConnectionOptions &server);
    ~BuildDatabase();
    BuildDatabase(const BuildDatabase &) = delete;
    BuildDatabase &operator=(const BuildDatabase &) = delete;

    bool isPostgres() const { return m_postgres; }
    QSqlDatabase database() const;
    void exec(const QString &sql);
    void begin();
    void commit();
    // Closes the connection; all queries on it must be gone by then.
    void close();

private:
    void open(QSqlDatabase db);

    QString m_connectionName;
    QString m_path;   // what errors name: the file, or server/database
    bool m_postgres = false;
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
