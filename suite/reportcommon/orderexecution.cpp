/*
 * Builds the order execution rows for either order report from one table set. Filter keys become
 * bound WHERE conditions, and master-data ranges also add joins. One grouped query gives a detail
 * row per item, and ReportRows then appends the grand total and returns a new record set. The
 * OrderReportTables value chooses the tables, the partner keys, the closed-state encoding and
 * whether the order type applies.
 */
#include "suite/reportcommon/orderexecution.h"

#include "suite/reportcommon/reportrows.h"

namespace qv::suite {

using namespace qv::platform;

// Purchase orders: CheckClose 0 means open only, 1 closed only, and the default 2 both; the order
// type is not read.
const OrderReportTables kPurchaseOrderExecution{"POOrder", "POOrderEntry", "t_Supplier", "o.FSupplyID",
                                                "BSupplyNumber", "ESupplyNumber", "CheckClose", 0, 1, 2, false};
// Sale orders: CloseState 1 means open only, 2 closed only, and the default 0 both; OrderType
// filters FSaleStyle.
const OrderReportTables kSaleOrderExecution{"SEOrder", "SEOrderEntry", "t_Customer", "o.FCustID", "BCustNumber",
                                            "ECustNumber", "CloseState", 1, 2, 0, true};

Recordset *orderExecutionRows(Connection &connection, const ReportFilter &filter, const OrderReportTables &report)
{
    QString joins;
    SqlConditions where;
    where.add(QStringLiteral("o.FCancellation = 0"));
    where.dateRange(QStringLiteral("o.FDate"), filter.date(QStringLiteral("BDate")), filter.date(QStringLiteral("EDate")));
    const int checkState = filter.number(QStringLiteral("CheckState"), 2);
    if (checkState == 0 || checkState == 1)
        where.add(QStringLiteral("o.FStatus = ?"), {checkState});
    // Any value other than the two listed, the default included, adds no closed-state condition;
    // for example CloseState 1 on the sale report gives o.FClosed = 0.
    const int closed = filter.number(QLatin1String(report.closeKey), report.closeDefault);
    if (closed == report.openOnly)
        where.add(QStringLiteral("o.FClosed = 0"));
    else if (closed == report.closedOnly)
        where.add(QStringLiteral("o.FClosed = 1"));
    if (report.typedOrders) {
        const int type = filter.number(QStringLiteral("OrderType"), -1);
        if (type != -1)
            where.add(QStringLiteral("o.FSaleStyle = ?"), {type});
    }
    where.range(QStringLiteral("i.FNumber"), filter.text(QStringLiteral("BItemNumber")),
                filter.text(QStringLiteral("EItemNumber")));
    where.range(QStringLiteral("o.FBillNo"), filter.text(QStringLiteral("BBillNo")), filter.text(QStringLiteral("EBillNo")));

    // Master data joined only when its number range is asked for.
    const struct { const char *b; const char *e; const char *table; const char *alias; const char *column; } ranges[] = {
        {report.partnerBeginKey, report.partnerEndKey, report.partnerTable, "p", report.partnerColumn},
        {"BDept", "EDept", "t_Department", "d", "o.FDeptID"},
        {"BEmp", "EEmp", "t_Emp", "em", "o.FEmpID"},
    };
    // An inner join to a master table drops orders whose column matches no row there, so each
    // table is joined only when its range has a bound. Its conditions go through where, so their
    // values stay in step with the ? marks.
    for (const auto &r : ranges) {
        const QString b = filter.text(QLatin1String(r.b));
        const QString e = filter.text(QLatin1String(r.e));
        if (b.isEmpty() && e.isEmpty())
            continue;
        joins += QStringLiteral(" JOIN %1 %2 ON %2.FItemID = %3").arg(r.table, r.alias, r.column);
        where.range(QLatin1String(r.alias) + QStringLiteral(".FNumber"), b, e);
    }

    const QString sql =
        QStringLiteral("SELECT 0 AS FSumSort, i.FNumber AS FItemNumber, i.FName AS FItemName, i.FModel AS FModel,"
                       " SUM(e.FQty) AS FOrderQty, SUM(e.FCommitQty) AS FCommitQty,"
                       " SUM(CASE WHEN e.FQty > e.FCommitQty THEN e.FQty - e.FCommitQty ELSE 0 END) AS FUnCommitQty"
                       " FROM %1 o JOIN %2 e ON e.FInterID = o.FInterID JOIN t_ICItem i ON i.FItemID = e.FItemID")
            .arg(report.orderTable, report.entryTable)
        + joins + where.where()
        + QStringLiteral(" GROUP BY i.FItemID, i.FNumber, i.FName, i.FModel ORDER BY i.FNumber");
    RecordsetPtr detail = connection.execute(sql, where.values());
    ReportRows rows = ReportRows::read(*detail);
    rows.appendGrandTotal({QStringLiteral("FOrderQty"), QStringLiteral("FCommitQty"), QStringLiteral("FUnCommitQty")},
                          QStringLiteral("FItemName"), QStringLiteral("合计"));
    return rows.toRecordset(sql);
}

} // namespace qv::suite
