#include "suite/QAVDemoFunc/demoqueries.h"

#include "platform/com/comerror.h"

#include <QHash>

namespace qv::suite::Internal {

using namespace qv::platform;

namespace {

const QString kSource = QStringLiteral("QAVDemoFunc.View");

[[noreturn]] void raiseBadParameter(const QString &what, const QString &param)
{
    raiseError(err::InvalidCall, kSource, QStringLiteral("%1: \"%2\"").arg(what, param));
}

// "Key=Value" -> (key, value), both trimmed; key in lower case.
QPair<QString, QString> keyValue(const QString &param)
{
    const qsizetype eq = param.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {param.trimmed().toLower(), QString()};
    return {param.left(eq).trimmed().toLower(), param.mid(eq + 1).trimmed()};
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
    const auto it = tables.constFind(launch.otherParam.trimmed().toLower());
    if (it == tables.constEnd())
        raiseBadParameter(QStringLiteral("不支持的基础资料"), launch.otherParam);
    return *it;
}

// A document list: number, date, partner and amount of every document of one type. A journal
// lists them in date order; a document window shows the latest ones first.
DemoQuery documentQuery(const DemoLaunch &launch)
{
    const bool journal = launch.kind == DemoKind::Book;
    const QString order = journal ? QStringLiteral(" order by 2, 1") : QStringLiteral(" order by 2 desc, 1 desc limit 200");
    const auto [key, value] = keyValue(launch.otherParam);

    if (key == QLatin1String("fbilltype")) {
        const bool receive = value.compare(QLatin1String("Receive"), Qt::CaseInsensitive) == 0;
        const bool pay = value.compare(QLatin1String("Pay"), Qt::CaseInsensitive) == 0;
        if (!receive && !pay)
            raiseBadParameter(QStringLiteral("不支持的单据类型"), launch.otherParam);
        const QString sql = receive
            ? QStringLiteral("select b.FNumber as \"单据编号\", b.FDate as \"日期\", coalesce(p.FName, '') as \"客户\","
                             " b.FSettleType as \"结算方式\", b.FAmount as \"金额\" from t_RP_ReceiveBill b"
                             " left join t_Customer p on p.FItemID = b.FCustomer")
            : QStringLiteral("select b.FNumber as \"单据编号\", b.FDate as \"日期\", coalesce(p.FName, '') as \"供应商\","
                             " b.FSettleType as \"结算方式\", b.FAmount as \"金额\" from t_RP_PayBill b"
                             " left join t_Supplier p on p.FItemID = b.FCustomer");
        return {receive ? QStringLiteral("收款单") : QStringLiteral("付款单"), sql + order, {}};
    }
    if (key != QLatin1String("ftrantype"))
        raiseBadParameter(QStringLiteral("不支持的单据参数"), launch.otherParam);
    bool ok = false;
    const int tranType = value.toInt(&ok);
    if (!ok)
        raiseBadParameter(QStringLiteral("单据类型必须是数字"), launch.otherParam);

    const QString head = QStringLiteral("select b.FBillNo as \"单据编号\", b.FDate as \"日期\", ");
    switch (tranType) {
    case 71:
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
    case 29: {
        static const QHash<int, QString> titles{{1, QStringLiteral("外购入库单")}, {10, QStringLiteral("其他入库单")},
                                                {21, QStringLiteral("销售出库单")}, {29, QStringLiteral("其他出库单")}};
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
        raiseBadParameter(QStringLiteral("不支持的单据类型"), launch.otherParam);
    }
}

// The report of a launch: the report id from "RptID=n", else the function id.
DemoQuery reportQuery(const DemoLaunch &launch)
{
    const auto [key, value] = keyValue(launch.otherParam);
    const QString idText = key == QLatin1String("rptid") ? value : launch.funcId.trimmed();
    const int rptId = idText.toInt();
    switch (rptId) {
    case 0:     // 即时库存查询 names no report id
    case 101:
    case 112:
    case 171:
        return {QStringLiteral("即时库存"),
                QStringLiteral("select i.FNumber as \"物料代码\", i.FName as \"物料名称\","
                               " sum(v.FQty) as \"库存数量\", sum(v.FBal) as \"库存金额\""
                               " from ICInventory v join t_ICItem i on i.FItemID = v.FItemID"
                               " group by i.FItemID, i.FNumber, i.FName order by i.FNumber"),
                {}};
    case 2167:
    case 2201:
        return {QStringLiteral("商品销售排行榜"),
                QStringLiteral("select i.FName as \"商品\", sum(e.FQty) as \"销售数量\","
                               " sum(e.FAmount) as \"销售金额\" from ICSaleEntry e"
                               " join t_ICItem i on i.FItemID = e.FItemID group by i.FItemID, i.FName"
                               " order by 3 desc limit 20"),
                {}};
    case 2202:
        return {QStringLiteral("业务员销售业绩表"),
                QStringLiteral("select m.FName as \"业务员\", count(distinct s.FInterID) as \"发票张数\","
                               " sum(e.FAmount) as \"销售金额\" from ICSale s"
                               " join ICSaleEntry e on e.FInterID = s.FInterID join t_Emp m on m.FItemID = s.FEmpID"
                               " group by m.FItemID, m.FName order by 3 desc"),
                {}};
    case 131:
    case 132: {
        const bool receivable = rptId == 131;
        const QString partnerTable = receivable ? QStringLiteral("t_Customer") : QStringLiteral("t_Supplier");
        return {receivable ? QStringLiteral("应收款汇总表") : QStringLiteral("应付款汇总表"),
                QStringLiteral("select p.FName as \"%1\", sum(r.FAmount) as \"发生额\","
                               " sum(r.FRemainAmount) as \"余额\" from t_RP_Contact r"
                               " join %2 p on p.FItemID = r.FCustomer where r.FRP = ?"
                               " group by p.FItemID, p.FName order by 3 desc")
                    .arg(receivable ? QStringLiteral("客户") : QStringLiteral("供应商"), partnerTable),
                {receivable ? 1 : 0}};
    }
    default:
        return {QStringLiteral("月度销售汇总"),
                QStringLiteral("select substr(s.FDate, 1, 7) as \"月份\", count(distinct s.FInterID) as \"发票张数\","
                               " sum(e.FAmount) as \"销售金额\" from ICSale s"
                               " join ICSaleEntry e on e.FInterID = s.FInterID group by 1 order by 1"),
                {}};
    }
}

} // namespace

DemoQuery demoQuery(const DemoLaunch &launch)
{
    switch (launch.kind) {
    case DemoKind::BaseData:
        return baseDataQuery(launch);
    case DemoKind::Bill:
    case DemoKind::Book:
        return documentQuery(launch);
    case DemoKind::Report:
        return reportQuery(launch);
    }
    raiseBadParameter(QStringLiteral("不支持的功能"), launch.funcId);
}

} // namespace qv::suite::Internal
