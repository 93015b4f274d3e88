// SQL batches as the suite writes them (several statements in one text, T-SQL #temp tables) made
// runnable one statement at a time on SQLite and PostgreSQL.
#pragma once

#include "platform/data/connectionstring.h"

#include <QString>
#include <QStringList>

namespace qv::platform::Internal {

// The statements of a batch, split at ';' outside quotes, brackets and comments. Statements that
// hold nothing but blanks and comments are left out.
QStringList splitBatch(const QString &batch);

struct TranslatedStatement
{
    QString text;               // what to run
    bool skip = false;          // a T-SQL session option with no meaning here (SET NOCOUNT)
    QString createdTempTable;   // the quoted name of a temp table the statement creates, if any
};

// One statement with the T-SQL forms mapped: "#name" becomes the session temp table "#name" (quoted),
// "CREATE TABLE #t" becomes "CREATE TEMP TABLE", "SELECT ... INTO t FROM ..." becomes
// "CREATE [TEMP] TABLE t AS SELECT ... FROM ...", "SET NOCOUNT ON|OFF" is skipped. A statement that
// begins with SET NOCOUNT and goes on (a batch without ';') raises: it would not run. PostgreSQL knows
// no [bracketed] names: there a plain one goes bare (folded to lower case like the rest), others
// are quoted; and ORDER BY keys get the T-SQL place of Null (first ascending, last descending).
TranslatedStatement translateStatement(const QString &statement, Dialect dialect);

} // namespace qv::platform::Internal
