/*
 * Describes, per analysis index, what the panel's filter bar offers: the button captions, which of
 * the three lists appear with which fixed items, the thirteen time presets, and the currency list
 * read from the account set. FilterBarFor starts from the default setup, which shows the chart and
 * no list, and switches on only the lists an analysis uses. CurrencyItems is the one routine here
 * that queries the database, and it keeps every failure to itself.
 */
#include "analysis/filterbar.h"

#include "framework/connections.h"
#include "framework/language.h"
#include "platform/com/dispatch.h"
#include "platform/data/recordset.h"

namespace qv::analysis {

QString AnalysisCaption(int index)
{
    static const QStringList captions{QStringLiteral("销售毛利分析"), QStringLiteral("收款付款分析"),
                                      QStringLiteral("库存状况分析"), QStringLiteral("订单执行分析"),
                                      QStringLiteral("呆滞/短缺物料分析")};
    // The index is checked before at(), so an index outside the list, such as 5 or -1, gives an
    // empty caption rather than an out-of-range read.
    return isAnalysis(index) ? captions.at(index) : QString();
}

FilterBarSetup FilterBarFor(int index)
{
    FilterBarSetup s;
    switch (index) {
    case ProfitAnalysis:
        s.showTime = true;
        s.showSecond = true;
        s.secondCaption = QStringLiteral("单据");
        s.secondItems = {QStringLiteral("出库单"), QStringLiteral("发票")};
        s.showObject = true;
        s.objectItems = {QStringLiteral("物料"), QStringLiteral("客户"), QStringLiteral("部门"), QStringLiteral("业务员")};
        break;
    case ArApAnalysis:
        s.showTime = true;
        s.showSecond = true;
        s.secondCaption = QStringLiteral("币别");
        s.secondIsCurrency = true;
        s.showObject = true;
        s.objectItems = {QStringLiteral("客户"), QStringLiteral("供应商")};
        break;
    case OrderExecutionAnalysis:
        s.showChart = false;
        s.showTime = true;
        break;
    case StockLimitAnalysis:
        s.showObject = true;
        s.objectItems = {QStringLiteral("超储"), QStringLiteral("短缺")};
        break;
    // Indexes without a case keep the default setup: the chart and no list.
    default:
        break;
    }
    return s;
}

QStringList TimePresetItems()
{
    return {QStringLiteral("昨日"), QStringLiteral("本日"), QStringLiteral("明日"), QStringLiteral("上周"),
            QStringLiteral("本周"), QStringLiteral("下周"), QStringLiteral("上月"), QStringLiteral("本月"),
            QStringLiteral("下月"), QStringLiteral("上年"), QStringLiteral("本年"),
            QStringLiteral("今天之前"), QStringLiteral("今天之后")};
}

QList<Currency> CurrencyItems() noexcept
{
    QList<Currency> currencies;
    try {
        framework::RecordsetPtr rs =
            framework::OpenRsBySQL(QStringLiteral(" Select FCurrencyID,FName from t_Currency Where FCurrencyID>0 "));
        // The loop ends at EOF, or at once when the query gave no record set. The inner try drops
        // only the row whose id or name cannot be read. An error from moveNext itself reaches the
        // outer catch, which empties the list.
        for (; rs && !rs->isEof(); rs->moveNext()) {
            try {
                const QVariant id = platform::dispatch::convertArgument(rs->value(QStringLiteral("FCurrencyID")),
                                                                       QMetaType::fromType<qint32>());
                const QString name = framework::NzValue(rs->value(QStringLiteral("FName"))).toString();
                currencies.append({id, framework::Translate(name)});
            } catch (const std::exception &) {
                // A row that cannot be read is left out of the list.
            }
        }
    } catch (...) {
        // The query failed: no currency at all.
        currencies.clear();
    }
    return currencies;
}

} // namespace qv::analysis
