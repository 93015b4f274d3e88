// Statements on a PostgreSQL connection run straight on libpq behind the Qt driver (the driver hands
// out its connection), so rows go from the server's answer into a record set's columns without a
// QVariant per field. Values come typed as the Qt driver types them, except that every 8-byte integer
// is a long long (the driver gives positive ones as unsigned).
#pragma once

#include "platform/data/recordtable.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <memory>

namespace qv::platform::Internal {

struct PostgresOutcome
{
    bool ran = false;                     // false: nothing was sent, run the statement through QtSql
    std::shared_ptr<RecordTable> table;   // the rows, when the statement returns rows (even none)
    QSqlError error;                      // as the Qt driver reports it, when the statement failed
};

// Runs one statement without parameters on the connection's own session. Leaves the session idle
// again however it ends (a failure while reading drops the rest of the rows and raises).
PostgresOutcome runPostgresStatement(const QSqlDatabase &db, const QString &statement);

// The server's client library reports the session open and idle: out of any transaction block
// (one a statement's own BEGIN opened included), nothing running. False when it cannot tell.
bool postgresSessionIdle(const QSqlDatabase &db);

} // namespace qv::platform::Internal
