/*
 * Turns a demo function's launch into a fixed query and runs it into a grid table. demoQuery
 * dispatches on the launch kind: base-data launches look up a table name in a fixed map, document
 * and journal launches pick a statement from a key=value parameter, and report launches go to
 * reportQuery. readDemoTable then either runs the SQL with its bound parameters or calls the
 * query's compute callback, and copies the headers and rows into a DemoTable. An unknown or
 * malformed parameter ends in raiseBadParameter, which throws and never returns, so callers need
 * no fallback value.
 */
#include "suite/QAVDemoFunc/demoqueries.h"

#include "platform/com/comerror.h"
#include "platform/data/recordset.h"
#include "suite/QAVDemoFunc/demoreports.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace qv::suite::Internal {

using namespace qv::platform;

namespace {

// Source name given with every error raised in this file; demoreports.cpp uses the same text.
const QString kQueriesSource = QStringLiteral("QAVDemoFunc.View");

// Raises an InvalidCall error whose text is the description followed by the offending parameter in
// quotes. It is marked noreturn, so the branches that call it need no return statement after it.
[[noreturn]] void raiseBadParameter(const QString &what, const QString &param)
{
    raiseError(err::InvalidCall, kQueriesSource, QStringLiteral("%1: \"%2\"").arg(what, param));
}

DemoQuery baseDataQuery(const DemoLaunch &launch)
{
    // The master-data tables the demo shows, by name in lower case. The table name comes from the
    // launch and only selects one of these statements.
    static const QHash<QString, DemoQuery> tables{
        {QStringLiteral("t_supplier"),
         {QStringLiteral("供应商"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\", FContact as \"联系人\", FPhone as \"电话\","
                         " FAddress as \"地址\" from t_Supplier where FDeleted = 0 order by FNumber"),
          {}}},
        {QStringLiteral("t_customer"),
         {QStringLiteral("客户"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\", FContact as \"联系人\", FPhone as \"电话\","
                         " FCreditLimit as \"信用额度\" from t_Customer where FDeleted = 0 order by FNumber"),
          {}}},
        {QStringLiteral("t_icitem"),
         {QStringLiteral("物料"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\", FModel as \"规格型号\","
                         " FSalePrice as \"销售单价\" from t_ICItem where FDeleted = 0 order by FNumber"),
          {}}},
        {QStringLiteral("t_account"),
         {QStringLiteral("会计科目"),
          QStringLiteral("select FNumber as \"科目代码\", FName as \"科目名称\", FLevel as \"级次\""
                         " from t_Account where FDeleted = 0 order by FNumber"),
          {}}},
        {QStringLiteral("t_purchaseprice"),
         {QStringLiteral("采购价格资料"),
          QStringLiteral("select s.FName as \"供应商\", i.FName as \"物料\", p.FPrice as \"单价\","
                         " p.FBeginDate as \"生效日期\" from t_PurchasePrice p"
                         " join t_Supplier s on s.FItemID = p.FSupplyID join t_ICItem i on i.FItemID = p.FItemID"
                         " order by s.FNumber, i.FNumber, p.FBeginDate"),
          {}}},
        {QStringLiteral("t_saleprice"),
         {QStringLiteral("销售价格资料"),
          QStringLiteral("select i.FName as \"物料\", coalesce(c.FName, '') as \"客户\", p.FPrice as \"单价\","
                         " p.FBeginDate as \"生效日期\" from t_SalePrice p join t_ICItem i on i.FItemID = p.FItemID"
                         " left join t_Customer c on c.FItemID = p.FCustID order by i.FNumber, p.FBeginDate"),
          {}}},
        {QStringLiteral("t_department"),
         {QStringLiteral("部门"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\" from t_Department where FDeleted = 0"
                         " order by FNumber"),
          {}}},
        {QStringLiteral("t_emp"),
         {QStringLiteral("职员"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\", FGender as \"性别\" from t_Emp"
                         " where FDeleted = 0 order by FNumber"),
          {}}},
        {QStringLiteral("t_stock"),
         {QStringLiteral("仓库"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\", FAddress as \"地址\" from t_Stock"
                         " where FDeleted = 0 order by FNumber"),
          {}}},
        {QStringLiteral("t_measureunit"),
         {QStringLiteral("计量单位"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\", FCoefficient as \"换算率\""
                         " from t_MeasureUnit where FDeleted = 0 order by FNumber"),
          {}}},
        {QStringLiteral("t_currency"),
         {QStringLiteral("币别"),
          QStringLiteral("select FNumber as \"代码\", FName as \"名称\", FExchangeRate as \"汇率\""
                         " from t_Currency where FDeleted = 0 order by FNumber"),
          {}}},
    };
    // Matches on the trimmed, lower-cased parameter, so " T_Customer" finds the t_customer entry;
    // the error quotes the parameter as it was given.
    const auto it = tables.constFind(launch.otherParam.trimmed().toLower());
    if (it == tables.constEnd())
        raiseBadParameter(QStringLiteral("不支持的基础资料"), launch.otherParam);
    return *it;
}

// A document list: number, date, partner and amount of every document of one type. A journal
// lists them in date order; a document window shows the latest ones first.
DemoQuery documentQuery(const DemoLaunch &launch)
{
    // Book launches list the documents as a journal; Bill launches list them as a window.
    const bool journal = launch.kind == DemoKind::Book;
    // Column 2 is the date and column 1 the number in every statement below, because each selects
    // the number first and the date second. For example, a Bill launch sorts newest date first and
    // keeps 200 rows.
    const QString order = journal ? QStringLiteral(" order by 2, 1") : QStringLiteral(" order by 2 desc, 1 desc limit 200");
    // "FBillType=Receive" gives the key "fbilltype" and the value "Receive". Only the key is
    // lower-cased, so the value is compared case-insensitively below.
    const auto [key, value] = launchKeyValue(launch.otherParam);

    if (key == QLatin1String("fbilltype")) {
        const bool receive = value.compare(QLatin1String("Receive"), Qt::CaseInsensitive) == 0;
        const bool pay = value.compare(QLatin1String("Pay"), Qt::CaseInsensitive) == 0;
        // Any other value, including an empty one, is rejected.
        if (!receive && !pay)
            raiseBadParameter(QStringLiteral("不支持的单据类型"), launch.otherParam);
        const QString sql = receive
            ? QStringLiteral("select b.FNumber as \"单据编号\", b.FDate as \"日期\", coalesce(p.FName, '') as \"客户\","
                             " b.FSettleType as \"结算方式\", b.FAmount as \"金额\" from t_RP_ReceiveBill b"
                             " left join t_Customer p on p.FItemID = b.FCustomer")
            : QStringLiteral("select b.FNumber as \"单据编号\", b.FDate as \"日期\", coalesce(p.FName, '') as \"供应商\","
                             " b.FSettleType as \"结算方式\", b.FAmount as \"金额\" from t_RP_PayBill b"
                             " left join t_Supplier p on p.FItemID = b.FCustomer");
        // The bill statements have no placeholder, so the parameter list is empty.
        return {receive ? QStringLiteral("收款单") : QStringLiteral("付款单"), sql + order, {}};
    }
    // Any other key is rejected, including a bare word with no '='.
    if (key != QLatin1String("ftrantype"))
        raiseBadParameter(QStringLiteral("不支持的单据参数"), launch.otherParam);
    bool ok = false;
    // "FTranType=71" gives 71; a value such as "71a", or an empty one, leaves ok false.
    const int tranType = value.toInt(&ok);
    if (!ok)
        raiseBadParameter(QStringLiteral("单据类型必须是数字"), launch.otherParam);

    const QString head = QStringLiteral("select b.FBillNo as \"单据编号\", b.FDate as \"日期\", ");
    // Cases 71 and 81 read their tables without filtering on FTranType, so they bind nothing. The
    // other cases filter on it and bind the number as their one placeholder.
    switch (tranType) {
    case 71:
        // The left joins keep a document whose partner or lines are missing, and coalesce turns
        // these into an empty name and a zero total. Grouping by FInterID gives one row per
        // document.
        return {QStringLiteral("采购订单"),
                head + QStringLiteral("coalesce(p.FName, '') as \"供应商\", coalesce(sum(e.FAllAmount), 0)"
                                      " as \"价税合计\" from POOrder b left join t_Supplier p on p.FItemID = b.FSupplyID"
                                      " left join POOrderEntry e on e.FInterID = b.FInterID"
                                      " group by b.FInterID, b.FBillNo, b.FDate, p.FName")
                    + order,
                {}};
    case 81:
        return {QStringLiteral("销售订单"),
                head + QStringLiteral("coalesce(p.FName, '') as \"客户\", coalesce(sum(e.FAllAmount), 0)"
                                      " as \"价税合计\" from SEOrder b left join t_Customer p on p.FItemID = b.FCustID"
                                      " left join SEOrderEntry e on e.FInterID = b.FInterID"
                                      " group by b.FInterID, b.FBillNo, b.FDate, p.FName")
                    + order,
                {}};
    case 75:
        return {QStringLiteral("采购发票"),
                head + QStringLiteral("coalesce(p.FName, '') as \"供应商\", coalesce(sum(e.FAllAmount), 0)"
                                      " as \"价税合计\" from ICPurchase b left join t_Supplier p on p.FItemID = b.FSupplyID"
                                      " left join ICPurchaseEntry e on e.FInterID = b.FInterID where b.FTranType = ?"
                                      " group by b.FInterID, b.FBillNo, b.FDate, p.FName")
                    + order,
                {tranType}};
    case 80:
        return {QStringLiteral("销售发票"),
                head + QStringLiteral("coalesce(p.FName, '') as \"客户\", coalesce(sum(e.FAllAmount), 0)"
                                      " as \"价税合计\" from ICSale b left join t_Customer p on p.FItemID = b.FCustID"
                                      " left join ICSaleEntry e on e.FInterID = b.FInterID where b.FTranType = ?"
                                      " group by b.FInterID, b.FBillNo, b.FDate, p.FName")
                    + order,
                {tranType}};
    case 1:
    case 10:
    case 21:
    // All four kinds read ICStockBill and differ only in the bound FTranType.
    case 29: {
        static const QHash<int, QString> titles{{1, QStringLiteral("外购入库单")}, {10, QStringLiteral("其他入库单")},
                                                {21, QStringLiteral("销售出库单")}, {29, QStringLiteral("其他出库单")}};
        // The hash holds exactly the four case labels, so value() always finds a title. The
        // partner column takes the supplier name, else the customer name, else empty text.
        return {titles.value(tranType),
                head + QStringLiteral("coalesce(s.FName, c.FName, '') as \"往来单位\","
                                      " coalesce(sum(e.FAmount), 0) as \"金额\" from ICStockBill b"
                                      " left join t_Supplier s on s.FItemID = b.FSupplyID"
                                      " left join t_Customer c on c.FItemID = b.FCustID"
                                      " left join ICStockBillEntry e on e.FInterID = b.FInterID where b.FTranType = ?"
                                      " group by b.FInterID, b.FBillNo, b.FDate, s.FName, c.FName")
                    + order,
                {tranType}};
    }
    default:
        // Because raiseBadParameter does not return, control never reaches the end of this
        // function without a return.
        raiseBadParameter(QStringLiteral("不支持的单据类型"), launch.otherParam);
    }
}

} // namespace

QPair<QString, QString> launchKeyValue(const QString &param)
{
    // Splits at the first '=', so any later '=' stays in the value.
    const qsizetype eq = param.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {param.trimmed().toLower(), QString()};
    // For example, " RptID = 2201 " gives ("rptid", "2201").
    return {param.left(eq).trimmed().toLower(), param.mid(eq + 1).trimmed()};
}

DemoQuery demoQuery(const DemoLaunch &launch)
{
    // Bill and Book share the document statements; only the order clause tells them apart.
    switch (launch.kind) {
    case DemoKind::BaseData:
        return baseDataQuery(launch);
    case DemoKind::Bill:
    case DemoKind::Book:
        return documentQuery(launch);
    case DemoKind::Report:
        return reportQuery(launch);
    }
    // Reached only for a kind value outside the four enumerators; the error names the function id.
    raiseBadParameter(QStringLiteral("不支持的功能"), launch.funcId);
}

DemoTable readDemoTable(Connection &connection, const DemoQuery &query)
{
    DemoTable table;
    // Plain SQL path: the column aliases become the headers, and every column of every row is
    // copied in field order.
    if (!query.compute) {
        RecordsetPtr rs = connection.execute(query.sql, query.parameters);
        table.headers = rs->fieldNames();
        for (; !rs->isEof(); rs->moveNext()) {
            QVariantList row;
            row.reserve(table.headers.size());
            for (int c = 0; c < table.headers.size(); ++c)
                row << rs->value(c);
            table.rows << row;
        }
        return table;
    }
    // Computed-report path: the recordset returned by the callback is owned here and freed on
    // return.
    const std::unique_ptr<Recordset> rs(query.compute(connection));
    const QStringList fields = rs->fieldNames();
    QList<int> columns;
    // Maps each shown field, in the shown order, to its column index. This lets the grid show a
    // subset of the columns, in a different order, under its own headers.
    for (const ShownField &shown : query.shown) {
        // Field names come in the letter case of the engine (PostgreSQL folds them to lower case).
        const auto c = std::find_if(fields.begin(), fields.end(), [&](const QString &f) {
            return f.compare(shown.field, Qt::CaseInsensitive) == 0;
        }) - fields.begin();
        // A shown field that is absent from the computed rows raises an error naming the field.
        if (c == fields.size())
            raiseError(err::InvalidCall, kQueriesSource, QStringLiteral("报表没有字段 %1").arg(shown.field));
        columns << int(c);
        table.headers << shown.header;
    }
    // Rewinds so that reading starts from the first row; an empty recordset is not moved.
    if (rs->recordCount() > 0)
        rs->moveFirst();
    for (; !rs->isEof(); rs->moveNext()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c : columns)
            row << rs->value(c);
        table.rows << row;
    }
    return table;
}

} // namespace qv::suite::Internal
