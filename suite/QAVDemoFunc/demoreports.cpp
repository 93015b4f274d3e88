/*
 * Resolves a report launch to a DemoQuery. An id, read from "RptID=n" or else from the function
 * id, selects either a report computed by the suite's shared report code or one of a fixed set of
 * SQL statements. Shared reports are checked first and supply a compute callback plus the fields
 * to show. The SQL reports live in a function-local static hash, built once on first use and keyed
 * by id; their statements value document lines in base currency through kBaseAmount and are
 * composed with QString::arg before being stored. A non-integer or unknown id raises an
 * InvalidCall error naming the id.
 */
#include "suite/QAVDemoFunc/demoreports.h"

#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/data/recordset.h"
#include "suite/reportcommon/grossprofit.h"
#include "suite/reportcommon/orderexecution.h"
#include "suite/reportcommon/reportrows.h"
#include "suite/reportcommon/stockreports.h"

#include <QHash>

#include <memory>
#include <optional>

namespace qv::suite::Internal {

using namespace qv::platform;

namespace {

// Same source text as the queries file, so errors from either file read alike.
const QString kReportsSource = QStringLiteral("QAVDemoFunc.View");

// A document line's amount in the base currency (h the document, l its line): amounts of
// foreign-currency documents count at the document's exchange rate.
const QString kBaseAmount = QStringLiteral("l.FAmount * h.FExchangeRate");

// The statements of the reports the demo computes itself, by report id.
const QHash<int, DemoQuery> &sqlReports()
{
    // The balance sheet of the sub-ledgers. The demo keeps no general ledger, so the statement is
    // what the sub-ledgers tell: cash is what customers paid less what was paid to suppliers, the
    // receivables and payables are what remains open in t_RP_Contact, stock is the value on hand,
    // and equity is the difference between assets and liabilities.
    static const QString balanceSheet = QStringLiteral(
        "select l.FName as \"项目\", case l.FLine when 1 then f.FCash when 2 then f.FReceivable when 3 then f.FStock"
        " when 5 then f.FPayable when 6 then f.FCash + f.FReceivable + f.FStock - f.FPayable"
        " else f.FCash + f.FReceivable + f.FStock end as \"金额\""
        " from (select 1 as FLine, '货币资金（收款减付款）' as FName union all select 2, '应收账款'"
        " union all select 3, '存货' union all select 4, '资产合计' union all select 5, '应付账款'"
        " union all select 6, '所有者权益（资产减负债）' union all select 7, '负债和所有者权益合计') l"
        " cross join (select"
        " (select coalesce(sum(FAmount), 0) from t_RP_ReceiveBill)"
        " - (select coalesce(sum(FAmount), 0) from t_RP_PayBill) as FCash,"
        " (select coalesce(sum(case when FType = 1 then FAmount else -FAmount end), 0) from t_RP_Contact"
        " where FRP = 1) as FReceivable,"
        " (select coalesce(sum(FBal), 0) from ICInventory) as FStock,"
        " (select coalesce(sum(case when FType = 1 then FAmount else -FAmount end), 0) from t_RP_Contact"
        " where FRP = 0) as FPayable) f"
        " order by l.FLine");
    // The sales of each month at their cost: invoiced sales, and the cost of the issue lines they
    // were made from in proportion to the quantity invoiced (the invoice basis of the gross profit
    // report). Without a general ledger there are no expenses, so the statement ends at gross profit.
    static const QString cost = QStringLiteral("case when x.FQty <> 0 then x.FAmount * l.FQty / x.FQty else 0 end");
    // %1 becomes kBaseAmount and %2 the cost expression. For example, an issue line of 10 units
    // costing 500, invoiced for 4 units, costs 500 × 4 / 10 = 200. An invoice line with no
    // matching issue line, or whose issue line has zero quantity, costs 0, because the case falls
    // to its else branch. The month is the first seven characters of the date text.
    static const QString incomeStatement =
        QStringLiteral("select substr(h.FDate, 1, 7) as \"月份\", sum(%1) as \"销售收入\", sum(%2) as \"销售成本\","
                       " sum(%1) - sum(%2) as \"销售毛利\" from ICSale h join ICSaleEntry l on l.FInterID = h.FInterID"
                       " left join ICStockBillEntry x on x.FInterID = l.FSourceInterID"
                       " and x.FEntryID = l.FSourceEntryID group by substr(h.FDate, 1, 7) order by 1")
            .arg(kBaseAmount, cost);
    // Cash of each month as the receipts and payments show it (the demo's only cash movements).
    static const QString cashFlow = QStringLiteral(
        "select x.FMonth as \"月份\", sum(x.FIn) as \"销售收款\", sum(x.FOut) as \"采购付款\","
        " sum(x.FIn) - sum(x.FOut) as \"现金净流量\" from (select substr(FDate, 1, 7) as FMonth, FAmount as FIn,"
        " 0 as FOut from t_RP_ReceiveBill union all select substr(FDate, 1, 7), 0, FAmount from t_RP_PayBill) x"
        " group by x.FMonth order by x.FMonth");
    // %1 is the header of the name column and %2 the partner table. The bound parameter selects
    // FRP, only FType 1 rows count, and the rows sort by remaining balance, largest first. Report
    // 131 binds 1 with t_Customer, and 132 binds 0 with t_Supplier.
    static const QString arAp = QStringLiteral(
        "select p.FName as \"%1\", sum(r.FAmount) as \"发生额\", sum(r.FRemainAmount) as \"余额\" from t_RP_Contact r"
        " join %2 p on p.FItemID = r.FCustomer where r.FRP = ? and r.FType = 1 group by p.FItemID, p.FName"
        " order by 3 desc");

    static const QHash<int, DemoQuery> reports{
        {101,
         {QStringLiteral("即时库存查询"),
          QStringLiteral("select i.FNumber as \"物料代码\", i.FName as \"物料名称\", sum(v.FQty) as \"库存数量\","
                         " sum(v.FBal) as \"库存金额\" from ICInventory v join t_ICItem i on i.FItemID = v.FItemID"
                         " group by i.FItemID, i.FNumber, i.FName order by i.FNumber"),
          {}}},
        {131,
         {QStringLiteral("应收款汇总表"), arAp.arg(QStringLiteral("客户"), QStringLiteral("t_Customer")), {1}}},
        {132,
         {QStringLiteral("应付款汇总表"), arAp.arg(QStringLiteral("供应商"), QStringLiteral("t_Supplier")), {0}}},
        {2201,
         {QStringLiteral("商品销售排行榜"),
          QStringLiteral("select i.FName as \"商品\", sum(l.FQty) as \"销售数量\", sum(%1) as \"销售金额\""
                         " from ICSale h join ICSaleEntry l on l.FInterID = h.FInterID"
                         " join t_ICItem i on i.FItemID = l.FItemID group by i.FItemID, i.FName order by 3 desc limit 20")
              .arg(kBaseAmount),
          {}}},
        {2202,
         {QStringLiteral("业务员销售业绩表"),
          QStringLiteral("select m.FName as \"业务员\", count(distinct h.FInterID) as \"发票张数\", sum(%1) as \"销售金额\""
                         " from ICSale h join ICSaleEntry l on l.FInterID = h.FInterID"
                         " join t_Emp m on m.FItemID = h.FEmpID group by m.FItemID, m.FName order by 3 desc")
              .arg(kBaseAmount),
          {}}},
        {3001, {QStringLiteral("资产负债表"), balanceSheet, {}}},
        {3002, {QStringLiteral("利润表"), incomeStatement, {}}},
        {3003, {QStringLiteral("现金流量表"), cashFlow, {}}},

        // The owner's reports of the catalogue.
        {1001,
         {QStringLiteral("销售日报表"),
          QStringLiteral("select h.FDate as \"日期\", count(distinct h.FInterID) as \"发票张数\", sum(l.FQty) as \"销售数量\","
                         " sum(%1) as \"销售金额\", sum(l.FTaxAmount * h.FExchangeRate) as \"税额\","
                         " sum(l.FAllAmount * h.FExchangeRate) as \"价税合计\""
                         " from ICSale h join ICSaleEntry l on l.FInterID = h.FInterID group by h.FDate order by 1 desc")
              .arg(kBaseAmount),
          {}}},
        {1002,
         {QStringLiteral("月度采购汇总表"),
          QStringLiteral("select substr(h.FDate, 1, 7) as \"月份\", count(distinct h.FInterID) as \"发票张数\","
                         " count(distinct h.FSupplyID) as \"供应商数\", sum(l.FQty) as \"采购数量\","
                         " sum(%1) as \"采购金额\", sum(l.FTaxAmount * h.FExchangeRate) as \"税额\","
                         " sum(l.FAllAmount * h.FExchangeRate) as \"价税合计\""
                         " from ICPurchase h join ICPurchaseEntry l on l.FInterID = h.FInterID"
                         " group by substr(h.FDate, 1, 7) order by 1")
              .arg(kBaseAmount),
          {}}},
        {1003,
         {QStringLiteral("部门销售业绩表"),
          QStringLiteral("select d.FNumber as \"部门代码\", d.FName as \"部门\", count(distinct h.FEmpID) as \"业务员人数\","
                         " count(distinct h.FCustID) as \"客户数\", count(distinct h.FInterID) as \"发票张数\","
                         " sum(%1) as \"销售金额\" from ICSale h join ICSaleEntry l on l.FInterID = h.FInterID"
                         " join t_Department d on d.FItemID = h.FDeptID group by d.FItemID, d.FNumber, d.FName"
                         " order by 6 desc, 1")
              .arg(kBaseAmount),
          {}}},
        {1004,
         {QStringLiteral("客户回款明细表"),
          QStringLiteral("select b.FDate as \"日期\", b.FNumber as \"单据编号\", c.FName as \"客户\","
                         " b.FSettleType as \"结算方式\", b.FAmount as \"回款金额\", b.FExplanation as \"摘要\""
                         " from t_RP_ReceiveBill b join t_Customer c on c.FItemID = b.FCustomer"
                         " order by b.FDate desc, b.FNumber desc"),
          {}}},
        // Turnover as the cost of the goods issued for sales over the stock value on hand.
        {1005,
         {QStringLiteral("库存周转分析表"),
          QStringLiteral("select i.FNumber as \"物料代码\", i.FName as \"物料名称\", coalesce(s.FBal, 0) as \"库存金额\","
                         " coalesce(o.FCost, 0) as \"销售成本\","
                         " case when s.FBal > 0 then coalesce(o.FCost, 0) / s.FBal end as \"周转次数\""
                         " from t_ICItem i"
                         " left join (select FItemID, sum(FBal) as FBal from ICInventory group by FItemID) s"
                         " on s.FItemID = i.FItemID"
                         " left join (select e.FItemID, sum(e.FAmount) as FCost from ICStockBill b"
                         " join ICStockBillEntry e on e.FInterID = b.FInterID where b.FTranType = 21"
                         " group by e.FItemID) o on o.FItemID = i.FItemID"
                         " where i.FDeleted = 0 and (s.FItemID is not null or o.FItemID is not null)"
                         " order by 4 desc, 1"),
          {}}},
        {1008, {QStringLiteral("资产负债表(自定义)"), balanceSheet, {}}},
        // A purchase receipt line is on time when it came no later than the date its order line asked for.
        {1009,
         {QStringLiteral("供应商到货及时率"),
          QStringLiteral("select s.FNumber as \"供应商代码\", s.FName as \"供应商\", count(*) as \"到货行数\","
                         " sum(case when b.FDate <= o.FDate then 1 else 0 end) as \"按时到货\","
                         " sum(case when b.FDate > o.FDate then 1 else 0 end) as \"延迟到货\","
                         " 100.0 * sum(case when b.FDate <= o.FDate then 1 else 0 end) / count(*) as \"及时率(%)\""
                         " from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID"
                         " join POOrderEntry o on o.FInterID = e.FSourceInterID and o.FEntryID = e.FSourceEntryID"
                         " join t_Supplier s on s.FItemID = b.FSupplyID"
                         " where b.FTranType = 1 and e.FSourceTranType = 71"
                         " group by s.FItemID, s.FNumber, s.FName order by 6 desc, 1"),
          {}}},
    };
    // Hands out a reference to the single static hash, so repeated calls see the same object.
    return reports;
}

// A report of the shared report code over the whole demo period: a filter with no keys.
std::function<Recordset *(Connection &)> sharedReport(Recordset *(*rows)(Connection &, const ReportFilter &))
{
    // Captures the row function by value. Each call builds a new, empty key dictionary, so the
    // shared report runs with no filter keys; the DictionaryPtr keeps that dictionary alive until
    // rows returns. The recordset that rows returns goes to the caller, and readDemoTable takes
    // ownership of it.
    return [rows](Connection &connection) {
        const DictionaryPtr keys = newDictionary();
        return rows(connection, ReportFilter(keys.get(), kReportsSource));
    };
}

// Adapts the three-argument order execution function to the two-argument shape that sharedReport
// takes, fixed to the purchase variant.
Recordset *purchaseOrderExecution(Connection &connection, const ReportFilter &filter)
{
    return orderExecutionRows(connection, filter, kPurchaseOrderExecution);
}

// The same adapter, fixed to the sale variant.
Recordset *saleOrderExecution(Connection &connection, const ReportFilter &filter)
{
    return orderExecutionRows(connection, filter, kSaleOrderExecution);
}

// The items by gross profit, best first, as the gross profit report computes it per item, with
// their rank and margin.
Recordset *grossProfitRanking(Connection &connection, const ReportFilter &filter)
{
    // The gross profit recordset is owned here and freed on return, after its source has been
    // handed to the ranking.
    const std::unique_ptr<Recordset> all(grossProfitRows(connection, filter));
    const ReportRows profit = ReportRows::read(*all);
    // Column indexes are looked up by name once, before the loop.
    const int sort = profit.column(QStringLiteral("FSumSort"));
    const int number = profit.column(QStringLiteral("FNumber"));
    const int name = profit.column(QStringLiteral("FName"));
    const int sales = profit.column(QStringLiteral("FSaleAmount"));
    const int cost = profit.column(QStringLiteral("FCost"));
    const int gain = profit.column(QStringLiteral("FProfit"));
    // The fields list fixes the column names that the shown fields of report 1006 pick from.
    ReportRows ranking;
    ranking.fields = {QStringLiteral("FRank"), QStringLiteral("FNumber"), QStringLiteral("FName"),
                      QStringLiteral("FSaleAmount"), QStringLiteral("FCost"), QStringLiteral("FProfit"),
                      QStringLiteral("FMargin")};
    for (const QVariantList &row : profit.rows) {
        // Only rows whose FSumSort equals kDetailRow are ranked.
        if (row.at(sort).toInt() != kDetailRow)
            continue;   // category subtotals and the grand total
        const double value = row.at(sales).toDouble();
        // The margin is profit as a percentage of sales: sales of 200 with a profit of 50 give 25.
        // Zero sales give a null margin instead of a division by zero.
        const QVariant margin = value != 0 ? QVariant(100.0 * row.at(gain).toDouble() / value) : QVariant();
        // The rank is the row's position among the kept detail rows, starting at 1, in the order
        // the gross profit rows arrive; nothing in this function re-sorts them.
        ranking.rows.append({int(ranking.rows.size()) + 1, row.at(number), row.at(name), row.at(sales), row.at(cost),
                             row.at(gain), margin});
    }
    // The new rows carry the source of the gross profit recordset.
    return ranking.toRecordset(all->source());
}

// The first four fields are the same for both order reports; only the headers of the executed and
// open quantities differ.
QList<ShownField> orderExecutionFields(const QString &executed, const QString &open)
{
    return {{QStringLiteral("FItemNumber"), QStringLiteral("物料代码")},
            {QStringLiteral("FItemName"), QStringLiteral("物料名称")},
            {QStringLiteral("FModel"), QStringLiteral("规格型号")},
            {QStringLiteral("FOrderQty"), QStringLiteral("订货数量")},
            {QStringLiteral("FCommitQty"), executed},
            {QStringLiteral("FUnCommitQty"), open}};
}

// The reports whose figures a report component of the suite computes, by report id.
std::optional<DemoQuery> sharedCodeReport(int rptId)
{
    // These ids are checked before the SQL reports, so an id added to both would resolve to the
    // shared computation. sql and parameters stay empty, which sends readDemoTable down its
    // compute path. Field names such as "fmodel" match there regardless of case.
    switch (rptId) {
    case 112:
        return DemoQuery{QStringLiteral("超储/短缺库存分析表"), {}, {}, sharedReport(overstockRows),
                         {{QStringLiteral("FNumber"), QStringLiteral("物料代码")},
                          {QStringLiteral("FName"), QStringLiteral("物料名称")},
                          {QStringLiteral("fmodel"), QStringLiteral("规格型号")},
                          {QStringLiteral("FBUUnitName"), QStringLiteral("单位")},
                          {QStringLiteral("FBUQty"), QStringLiteral("库存数量")},
                          {QStringLiteral("FLowLimit"), QStringLiteral("最低库存")},
                          {QStringLiteral("FHighLimit"), QStringLiteral("最高库存")},
                          {QStringLiteral("FBUUnitDiff"), QStringLiteral("超储(+)/短缺(-)数量")}}};
    case 171:
        // Shows the purchase-in and sale-out quantities and amounts with their totals, as the
        // stock movement rows compute them.
        return DemoQuery{QStringLiteral("仓存收发汇总表"), {}, {}, sharedReport(stockMovementRows),
                         {{QStringLiteral("FItemNumber"), QStringLiteral("物料代码")},
                          {QStringLiteral("FItemName"), QStringLiteral("物料名称")},
                          {QStringLiteral("FCurDayInQtyBuy"), QStringLiteral("采购入库数量")},
                          {QStringLiteral("FCurDayInAmountBuy"), QStringLiteral("采购入库金额")},
                          {QStringLiteral("FCurDayInQtySum"), QStringLiteral("入库数量合计")},
                          {QStringLiteral("FCurDayInAmountSum"), QStringLiteral("入库金额合计")},
                          {QStringLiteral("FCurDayOutQtySale"), QStringLiteral("销售出库数量")},
                          {QStringLiteral("FCurDayOutAmountSale"), QStringLiteral("销售出库金额")},
                          {QStringLiteral("FCurDayOutQtySum"), QStringLiteral("出库数量合计")},
                          {QStringLiteral("FCurDayOutAmountSum"), QStringLiteral("出库金额合计")}}};
    // Reports 119 and 138 reuse one field list and differ only in their quantity headers.
    case 119:
        return DemoQuery{QStringLiteral("采购订单执行情况明细表"), {}, {}, sharedReport(purchaseOrderExecution),
                         orderExecutionFields(QStringLiteral("已入库数量"), QStringLiteral("未入库数量"))};
    case 138:
        return DemoQuery{QStringLiteral("销售订单执行情况明细表"), {}, {}, sharedReport(saleOrderExecution),
                         orderExecutionFields(QStringLiteral("已出库数量"), QStringLiteral("未出库数量"))};
    // Report 2167 shows the gross profit rows directly; report 1006 shows the ranking built from
    // the same computation.
    case 2167:
        return DemoQuery{QStringLiteral("销售毛利润表"), {}, {}, sharedReport(grossProfitRows),
                         {{QStringLiteral("FNumber"), QStringLiteral("代码")},
                          {QStringLiteral("FName"), QStringLiteral("名称")},
                          {QStringLiteral("fmodel"), QStringLiteral("规格型号")},
                          {QStringLiteral("FQty"), QStringLiteral("销售数量")},
                          {QStringLiteral("FSaleAmount"), QStringLiteral("销售收入")},
                          {QStringLiteral("FCost"), QStringLiteral("销售成本")},
                          {QStringLiteral("FProfit"), QStringLiteral("毛利")}}};
    case 1006:
        return DemoQuery{QStringLiteral("商品毛利排行表"), {}, {}, sharedReport(grossProfitRanking),
                         {{QStringLiteral("FRank"), QStringLiteral("排名")},
                          {QStringLiteral("FNumber"), QStringLiteral("商品代码")},
                          {QStringLiteral("FName"), QStringLiteral("商品名称")},
                          {QStringLiteral("FSaleAmount"), QStringLiteral("销售收入")},
                          {QStringLiteral("FCost"), QStringLiteral("销售成本")},
                          {QStringLiteral("FProfit"), QStringLiteral("毛利")},
                          {QStringLiteral("FMargin"), QStringLiteral("毛利率(%)")}}};
    default:
        // Returning nullopt lets reportQuery fall back to the SQL reports.
        return std::nullopt;
    }
}

} // namespace

DemoQuery reportQuery(const DemoLaunch &launch)
{
    const auto [key, value] = launchKeyValue(launch.otherParam);
    // The id comes from "RptID=n" when that key is given, else from the trimmed function id. For
    // example, "RptID=2201" gives 2201, while "t_Stock" falls back to the function id.
    const QString idText = key == QLatin1String("rptid") ? value : launch.funcId.trimmed();
    bool ok = false;
    const int rptId = idText.toInt(&ok);
    // A non-integer or empty id raises an error that quotes the text.
    if (!ok)
        raiseError(err::InvalidCall, kReportsSource, QStringLiteral("报表编号应为整数：\"%1\"").arg(idText));
    // A shared computation takes precedence over the SQL table.
    if (std::optional<DemoQuery> shared = sharedCodeReport(rptId))
        return *shared;
    // Both calls return the same static hash, so comparing this iterator with the second call's
    // constEnd is valid.
    const auto it = sqlReports().constFind(rptId);
    if (it == sqlReports().constEnd())
        raiseError(err::InvalidCall, kReportsSource, QStringLiteral("演示账套中没有编号为 %1 的报表").arg(rptId));
    return *it;
}

} // namespace qv::suite::Internal
