// Statements on a SQLite connection run straight on the SQLite library behind the Qt driver, so the
// rows go from the database into a record set's columns without a QVariant per field. When that
// library cannot be reached (or the build leaves it out) everything runs through QSqlQuery.
#pragma once

#include "platform/data/recordtable.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

namespace qv::platform::Internal {

// Whether this database's statements can run on the library directly.
bool canRunSqliteDirectly(const QSqlDatabase &db);

// Runs one statement (parameters bound to '?' when given). Returns its rows when it is a statement
// that returns rows (even none), null otherwise. Raises ComError with the library's code and text
// and the start of `shownStatement`.
std::shared_ptr<RecordTable> runSqliteStatement(const QSqlDatabase &db, const QString &statement,
                                                const QVariantList *parameters, const QString &errorSource,
                                                const QString &shownStatement);

} // namespace qv::platform::Internal
