#include "suite/QAVStockRpt/rpt112.h"

#include "suite/reportcommon/reportrows.h"

namespace qv::suite {

using namespace qv::platform;

Rpt112::Rpt112() : ReportComponent(112, QStringLiteral("QAVStockRpt.Rpt112")) {}

Recordset *Rpt112::query(Connection &connection, const ReportFilter &filter)
{
    filter.requireEmpty({QStringLiteral("DataRightFrom"), QStringLiteral("DataRightWhere"), QStringLiteral("ItemFrom"),
                         QStringLiteral("ItemWhere")});
    static const QStringList orders{QStringLiteral(" FBUUnitDiff DESC "), QStringLiteral(" FBUUnitDiff ASC ")};
    const bool ascending = filter.choice(QStringLiteral("Orderby"), orders) == 1;

    SqlConditions stock;
    QString stockJoin;
    const QString bStock = filter.text(QStringLiteral("BStockNumber"));
    const QString eStock = filter.text(QStringLiteral("EStockNumber"));
    if (!bStock.isEmpty() || !eStock.isEmpty()) {
        stockJoin = QStringLiteral(" JOIN t_Stock st ON st.FItemID = v.FStockID");
        stock.range(QStringLiteral("st.FNumber"), bStock, eStock);
    }
    SqlConditions items;
    items.range(QStringLiteral("i.FNumber"), filter.text(QStringLiteral("BItemNumber")),
                filter.text(QStringLiteral("EItemNumber")));
    if (filter.number(QStringLiteral("ShowDisableItem")) == 0)
        items.add(QStringLiteral("i.FDeleted = 0"));
    const int type = filter.number(QStringLiteral("AType"));
    const QString kind = type == 1 ? QStringLiteral(" WHERE FBUUnitDiff > 0")
                         : type == 2 ? QStringLiteral(" WHERE FBUUnitDiff < 0")
                                     : QStringLiteral(" WHERE FBUUnitDiff <> 0");

    const QString qty = QStringLiteral("COALESCE(s.FQty, 0)");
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
    RecordsetPtr detail = connection.execute(sql, stock.values() + items.values());
    ReportRows rows = ReportRows::read(*detail);
    rows.appendGrandTotal({QStringLiteral("FBUQty"), QStringLiteral("FBUUnitDiff")}, QStringLiteral("FName"),
                          QStringLiteral("合计"));
    return rows.toRecordset(sql);
}

} // namespace qv::suite
