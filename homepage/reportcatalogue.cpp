#include "homepage/reportcatalogue.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

namespace qv::homepage {

using namespace qv::platform;

namespace {

// Column types per dialect. The suite's names compare without regard to case (SQLite's NOCASE for
// the names; PostgreSQL compares names by the catalogue's own queries only).
const char *const kSqliteDdl =
    "CREATE TABLE IF NOT EXISTS t_Rpt_Content_Zolt ("
    " FRptID INTEGER NOT NULL DEFAULT -1 PRIMARY KEY,"
    " FRptName TEXT NOT NULL COLLATE NOCASE,"
    " FRptName_Cht TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " FRptName_EN TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " FSysName TEXT NOT NULL COLLATE NOCASE,"
    " FYear INTEGER NULL,"
    " FPeriod INTEGER NULL,"
    " FOwner INTEGER NOT NULL,"
    " FRptType INTEGER NOT NULL,"
    " FRptData BLOB NULL,"
    " FPrinterBuf BLOB NULL,"
    " FLastOperator INTEGER NULL,"
    " FLastDate TEXT NULL,"
    " F500 INTEGER NOT NULL DEFAULT 0,"
    " F1001 INTEGER NOT NULL DEFAULT 0,"
    " FVisibleInList TEXT NULL DEFAULT '1')";

const char *const kPostgresDdl =
    "CREATE TABLE IF NOT EXISTS t_Rpt_Content_Zolt ("
    " FRptID INTEGER NOT NULL DEFAULT -1 PRIMARY KEY,"
    " FRptName VARCHAR(600) NOT NULL,"
    " FRptName_Cht VARCHAR(600) NOT NULL DEFAULT '',"
    " FRptName_EN VARCHAR(600) NOT NULL DEFAULT '',"
    " FSysName VARCHAR(100) NOT NULL,"
    " FYear SMALLINT NULL,"
    " FPeriod SMALLINT NULL,"
    " FOwner SMALLINT NOT NULL,"
    " FRptType SMALLINT NOT NULL,"
    " FRptData BYTEA NULL,"
    " FPrinterBuf BYTEA NULL,"
    " FLastOperator SMALLINT NULL,"
    " FLastDate TIMESTAMP(0) NULL,"
    " F500 SMALLINT NOT NULL DEFAULT 0,"
    " F1001 SMALLINT NOT NULL DEFAULT 0,"
    " FVisibleInList CHAR(1) NULL DEFAULT '1')";

bool catalogueExists(Connection &connection)
{
    try {
        connection.execute(QStringLiteral("select FRptID from t_Rpt_Content_Zolt where 1=0"));
        return true;
    } catch (const ComError &) {
        return false;
    }
}

} // namespace

QString reportCatalogueDdl(const Connection &connection)
{
    return QLatin1String(connection.dialect() == Dialect::PostgreSQL ? kPostgresDdl : kSqliteDdl);
}

void SyncReportCatalogue(Connection &connection)
{
    try {
        connection.execute(reportCatalogueDdl(connection));
    } catch (const ComError &) {
        // Another console may have created it at the same moment.
        if (!catalogueExists(connection))
            throw;
    }
    connection.execute(QStringLiteral(
        "delete from t_Rpt_Content_Zolt  where FRptID not in(select FRptID from t_Rpt_Content  where FRptType = 1 "
        "and  FVisibleInList='1' )"));
    // A row that another console added meanwhile is left as it is. On the server the suite's table
    // may keep its last date as text, which the copy's date-time column takes only when cast.
    const QString lastDate = connection.dialect() == Dialect::PostgreSQL
        ? QStringLiteral("cast(nullif(cast(FLastDate as text), '') as timestamp(0))")
        : QStringLiteral("FLastDate");
    connection.execute(QStringLiteral(
        "insert into  t_Rpt_Content_Zolt   select FRptID,FRptName,FRptName_Cht,FRptName_EN,FSysName,FYear,FPeriod,"
        "FOwner,FRptType,FRptData, FPrinterBuf,FLastOperator,%1,F500,F1001,'0' from t_Rpt_Content   where "
        "FRptType = 1 and  FVisibleInList='1' and  FRptID not in(select FRptID from t_Rpt_Content_Zolt) "
        "on conflict (FRptID) do nothing").arg(lastDate));
    connection.execute(QStringLiteral(
        "update t_Rpt_Content_Zolt set FRptName=t2.FRptName from t_Rpt_Content t2 where "
        "t_Rpt_Content_Zolt.FRptID=t2.FRptID and t2.FRptType = 1 and t2.FVisibleInList='1'"));
}

} // namespace qv::homepage
