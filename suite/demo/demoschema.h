// Table definitions of the demo account set (SQLite, or PostgreSQL through postgresDdl) and of the
// local data file QAV_Zolt.dat (SQLite).
#pragma once

#include <QStringList>

namespace qv::suite::Internal {

// CREATE TABLE statements of the account set, one per table.
QStringList accountSetTables();
// Indexes that the report queries need; created after the bulk load.
QStringList accountSetIndexes();
// ElementPosition and ElementPosition_BAK of the local data file.
QStringList localDataTables();

// A statement of the lists above for PostgreSQL: REAL holds 4 bytes there, so it becomes DOUBLE
// PRECISION (SQLite's REAL), and BLOB becomes BYTEA.
QString postgresDdl(const QString &statement);

} // namespace qv::suite::Internal
