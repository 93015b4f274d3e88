/*
 * Builds the two stock reports as single parameterised queries. Filter keys become SqlConditions
 * and optional joins, and the detail rows are read into ReportRows. A grand-total row over the
 * detail rows is appended before a new record set is returned. The overstock query nests its stock
 * sum and limit difference in a derived table; the movement query turns each bill kind into
 * conditional sums named by kFigures.
 */
#include "suite/reportcommon/stockreports.h"

#include "suite/reportcommon/reportrows.h"

namespace qv::suite {

using namespace qv::platform;

namespace {

// Stock bill kinds: purchase receipt, other receipt, sales issue, other issue.
const QString kPurchaseReceipt = QStringLiteral("b.FTranType = 1");
const QString kAnyReceipt = QStringLiteral("b.FTranType IN (1, 10)");
const QString kSaleIssue = QStringLiteral("b.FTranType = 21");
const QString kAnyIssue = QStringLiteral("b.FTranType IN (21, 29)");

// The names of the eight movement figures. Their order must match the parts array in
// stockMovementRows, which pairs each with a bill kind and a column.
const QStringList kFigures{
    QStringLiteral("FCurDayInQtyBuy"), QStringLiteral("FCurDayInAmountBuy"),
    QStringLiteral("FCurDayInQtySum"), QStringLiteral("FCurDayInAmountSum"),
    QStringLiteral("FCurDayOutQtySale"), QStringLiteral("FCurDayOutAmountSale"),
    QStringLiteral("FCurDayOutQtySum"), QStringLiteral("FCurDayOutAmountSum"),
};

} // namespace

Recordset *overstockRows(Connection &connection, const ReportFilter &filter)
{
    // These keys carry SQL text, which this report never runs, so any non-empty value raises
    // ComError 5.
    filter.requireEmpty({QStringLiteral("DataRightFrom"), QStringLiteral("DataRightWhere"), QStringLiteral("ItemFrom"),
                         QStringLiteral("ItemWhere")});
    static const QStringList orders{QStringLiteral(" FBUUnitDiff DESC "), QStringLiteral(" FBUUnitDiff ASC ")};
    // Index 1 sorts ascending; a missing key gives index 0, descending, and any other text raises
    // an error.
    const bool ascending = filter.choice(QStringLiteral("Orderby"), orders) == 1;

    SqlConditions stock;
    QString stockJoin;
    const QString bStock = filter.text(QStringLiteral("BStockNumber"));
    const QString eStock = filter.text(QStringLiteral("EStockNumber"));
    // The warehouse table is joined inside the stock subquery only when a range is given, so the
    // summed stock then covers only those warehouses.
    if (!bStock.isEmpty() || !eStock.isEmpty()) {
        stockJoin = QStringLiteral(" JOIN t_Stock st ON st.FItemID = v.FStockID");
        stock.range(QStringLiteral("st.FNumber"), bStock, eStock);
    }
    SqlConditions items;
    items.range(QStringLiteral("i.FNumber"), filter.text(QStringLiteral("BItemNumber")),
                filter.text(QStringLiteral("EItemNumber")));
    // ShowDisableItem defaults to 0, so deleted items are left out unless the key is nonzero.
    if (filter.number(QStringLiteral("ShowDisableItem")) == 0)
        items.add(QStringLiteral("i.FDeleted = 0"));
    const int type = filter.number(QStringLiteral("AType"));
    // AType 1 keeps positive differences, 2 negative ones, and any other value every item that
    // crosses a limit.
    const QString kind = type == 1 ? QStringLiteral(" WHERE FBUUnitDiff > 0")
                         : type == 2 ? QStringLiteral(" WHERE FBUUnitDiff < 0")
                                     : QStringLiteral(" WHERE FBUUnitDiff <> 0");

    // Items without inventory rows get quantity 0 through the left join and COALESCE, so one with
    // a positive lower limit shows as a shortage.
    const QString qty = QStringLiteral("COALESCE(s.FQty, 0)");
    // The upper limit counts only when above 0. With limits 10 and 100, a quantity of 120 gives
    // 20, a quantity of 5 gives -5, and a quantity of 50 gives 0 and is dropped. The outer SELECT
    // lets WHERE use the alias FBUUnitDiff.
    const QString sql =
        QStringLiteral("SELECT * FROM (SELECT 0 AS FSumSort, i.FNumber AS FNumber, i.FName AS FName,"
                       " i.FModel AS fmodel, u.FName AS FBUUnitName, %1 AS FBUQty, i.FLowLimit AS FLowLimit,"
                       " i.FHighLimit AS FHighLimit,"
                       " CASE WHEN i.FHighLimit > 0 AND %1 > i.FHighLimit THEN %1 - i.FHighLimit"
                       " WHEN %1 < i.FLowLimit THEN %1 - i.FLowLimit ELSE 0 END AS FBUUnitDiff"
                       " FROM t_ICItem i"
                       " LEFT JOIN (SELECT v.FItemID, SUM(v.FQty) AS FQty FROM ICInventory v")
            .arg(qty)
        + stockJoin + stock.where()
        + QStringLiteral(" GROUP BY v.FItemID) s ON s.FItemID = i.FItemID"
                         " LEFT JOIN t_MeasureUnit u ON u.FMeasureUnitID = i.FUnitID")
        + items.where() + QStringLiteral(") t") + kind
        + (ascending ? QStringLiteral(" ORDER BY FBUUnitDiff ASC, FNumber") : QStringLiteral(" ORDER BY FBUUnitDiff DESC, FNumber"));
    // The stock values come first because their ? marks sit in the subquery, before the item
    // conditions.
    RecordsetPtr detail = connection.execute(sql, stock.values() + items.values());
    ReportRows rows = ReportRows::read(*detail);
    rows.appendGrandTotal({QStringLiteral("FBUQty"), QStringLiteral("FBUUnitDiff")}, QStringLiteral("FName"),
                          QStringLiteral("合计"));
    return rows.toRecordset(sql);
}

Recordset *stockMovementRows(Connection &connection, const ReportFilter &filter)
{
    SqlConditions where;
    where.dateRange(QStringLiteral("b.FDate"), filter.date(QStringLiteral("BDate")), filter.date(QStringLiteral("EDate")));
    const int checkState = filter.number(QStringLiteral("CheckState"), 2);
    if (checkState == 0 || checkState == 1)
        where.add(QStringLiteral("b.FStatus = ?"), {checkState});
    where.range(QStringLiteral("i.FNumber"), filter.text(QStringLiteral("BItemNumber")),
                filter.text(QStringLiteral("EItemNumber")));
    where.range(QStringLiteral("e.FBatchNo"), filter.text(QStringLiteral("BBatchNo")), filter.text(QStringLiteral("EBatchNo")));
    QString joins;
    const struct { const char *b; const char *e; const char *join; const char *column; } ranges[] = {
        {"BStockNumber", "EStockNumber", " JOIN t_Stock st ON st.FItemID = e.FStockID", "st.FNumber"},
        {"BSPNumber", "ESPNumber", " JOIN t_StockPlace sp ON sp.FSPID = e.FSPID", "sp.FNumber"},
    };
    // The warehouse and place tables are joined only for a range with a bound; their conditions go
    // through where, so the values keep the ? order.
    for (const auto &r : ranges) {
        const QString b = filter.text(QLatin1String(r.b));
        const QString e = filter.text(QLatin1String(r.e));
        if (b.isEmpty() && e.isEmpty())
            continue;
        joins += QLatin1String(r.join);
        where.range(QLatin1String(r.column), b, e);
    }

    const std::pair<const QString *, const char *> parts[] = {
        {&kPurchaseReceipt, "FQty"}, {&kPurchaseReceipt, "FAmount"}, {&kAnyReceipt, "FQty"}, {&kAnyReceipt, "FAmount"},
        {&kSaleIssue, "FQty"}, {&kSaleIssue, "FAmount"}, {&kAnyIssue, "FQty"}, {&kAnyIssue, "FAmount"},
    };
    // Each figure is a conditional sum over the entry lines: a purchase receipt line with quantity
    // 5 adds 5 to both FCurDayInQtyBuy and FCurDayInQtySum.
    QStringList sums;
    for (int k = 0; k < kFigures.size(); ++k)
        sums << QStringLiteral("SUM(CASE WHEN %1 THEN e.%2 ELSE 0 END) AS %3")
                    .arg(*parts[k].first, QLatin1String(parts[k].second), kFigures.at(k));
    const QString sql =
        QStringLiteral("SELECT 0 AS FSumSort, i.FNumber AS FItemNumber, i.FName AS FItemName, i.FModel AS FModel, ")
        + sums.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ICStockBill b JOIN ICStockBillEntry e ON e.FInterID = b.FInterID"
                         " JOIN t_ICItem i ON i.FItemID = e.FItemID")
        + joins + where.where()
        + QStringLiteral(" GROUP BY i.FItemID, i.FNumber, i.FName, i.FModel ORDER BY i.FNumber");
    RecordsetPtr detail = connection.execute(sql, where.values());
    ReportRows rows = ReportRows::read(*detail);
    rows.appendGrandTotal(kFigures, QStringLiteral("FItemName"), QStringLiteral("合计"));
    return rows.toRecordset(sql);
}

} // namespace qv::suite
