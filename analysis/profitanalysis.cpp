/*
 * Runs the gross-profit and overstock/shortage analyses. Each builds a filter dictionary from the
 * filter bar, runs the numbered report component, narrows its record set to the detail rows, and
 * hands it to DrawAnalysisChart with the current analysis and dimension. The profit filter also
 * recomputes ctx.dates and raises them to the stock start date, so those adjusted ranges stay in
 * the context after the call. Any error is reported through ShowQueryError and gives an empty
 * drawing.
 */
#include "analysis/profitanalysis.h"

#include "analysis/analysiskind.h"
#include "analysis/chartrenderer.h"
#include "analysis/dateranges.h"
#include "analysis/reportquery.h"
#include "framework/language.h"

namespace qv::analysis {

using namespace qv::platform;

void ClampToStockStart(DateRanges &ranges, const QString &stockStart)
{
    // Each bound is parsed as an ISO date and replaced by the stock start text only when it is
    // strictly earlier; an equal bound stays as it is.
    const QDate start = QDate::fromString(stockStart, Qt::ISODate);
    for (DateRanges::Member member : DateRanges::order()) {
        // Through the pointer-to-member, each listed member is reached by reference, so the
        // assignment changes ranges itself.
        QString &bound = ranges.*member;
        if (start > QDate::fromString(bound, Qt::ISODate))
            bound = stockStart;
    }
}

DictionaryPtr ProfitFilter(AnalysisContext &ctx, const AnalysisFilter &bar)
{
    const int dimension = bar.dimension;
    DictionaryPtr filter = newDictionary();
    filter->setItem(QStringLiteral("OK"), true);
    // The ranges are recomputed and clamped before the preset is looked up, so the filter's dates
    // already respect the stock start date.
    CalcDateRanges(ctx.dates);
    ClampToStockStart(ctx.dates, GetStockStartDate());
    // With no preset selected, BeginDate and EndDate are left out of the filter.
    if (const std::optional<DateRange> range = PresetRange(bar.timePreset, ctx.dates)) {
        filter->setItem(QStringLiteral("BeginDate"), range->begin);
        filter->setItem(QStringLiteral("EndDate"), range->end);
    }
    // The year and period are fixed: the dates decide.
    filter->setItem(QStringLiteral("BYear"), Int16Value(2006));
    filter->setItem(QStringLiteral("BPeriod"), Int16Value(9));
    filter->setItem(QStringLiteral("EYear"), Int16Value(2006));
    filter->setItem(QStringLiteral("EPeriod"), Int16Value(9));
    for (const char *key : {"BItemNumber", "EItemNumber", "BCustNumber", "ECustNumber"})
        filter->setItem(QLatin1String(key), QString());
    // Only dimensions after ByMaterial group and show sums only; ByMaterial and any lower value
    // give 0 for both keys.
    const int grouped = dimension > ByMaterial ? 1 : 0;
    filter->setItem(QStringLiteral("GroupBy"), Int16Value(grouped));
    filter->setItem(QStringLiteral("OnlyShowSum"), Int16Value(grouped));
    filter->setItem(QStringLiteral("BLevel"), Int16Value(1));
    filter->setItem(QStringLiteral("ELevel"), Int16Value(1));
    filter->setItem(QStringLiteral("SumMode"), Int16Value(7));
    // A documentKind of 1 gives FilterOption 1; any other value, including 0, gives 2.
    filter->setItem(QStringLiteral("FilterOption"), Int16Value(bar.documentKind == 1 ? 1 : 2));
    filter->setItem(QStringLiteral("ChkStyle"), Int16Value(4));

    DictionaryPtr sumField = newDictionary();
    // The item class and caption of the customer, department and salesman groupings.
    static const struct { int itemClass; const char *caption; } groups[] = {{1, "客户"}, {7, "部门"}, {8, "业务员"}};
    // For these three dimensions, the SumMode of 7 set above is replaced by 0 and the SumField
    // carries the grouping's item class and translated caption. Other dimensions keep SumMode 7
    // and a SumField with only the standard keys.
    if (dimension >= ByCustomer && dimension <= BySalesman) {
        const auto &group = groups[dimension - ByCustomer];
        filter->setItem(QStringLiteral("SumMode"), Int16Value(0));
        sumField->setItem(QStringLiteral("FItemClassID"), Int16Value(group.itemClass));
        sumField->setItem(QStringLiteral("FName"), framework::Translate(QString::fromUtf8(group.caption)));
    }
    // The standard keys do not include FName or FItemClassID, so the grouping keys set above
    // survive.
    SetStandardSumField(*sumField);
    filter->setObjectItem(QStringLiteral("SumField"), sumField);
    filter->setItem(QStringLiteral("Orderby"), QStringLiteral(" FProfit DESC "));
    return filter;
}

ChartDrawing RunProfitAnalysis(AnalysisContext &ctx, const AnalysisFilter &bar, const BarChartModel &shown)
{
    try {
        const ReportQuery query = RunReport(QStringLiteral("QAVCaculateRpt.Rpt2167"), 2167, ProfitFilter(ctx, bar));
        // A component that gives no record set yields an empty drawing and no error box.
        if (!query.rs)
            return {};
        // Only the rows marked 0 are charted, sorted by profit descending on the record set as
        // well as in the filter.
        query.rs->setFilter(QLatin1String(kDetailRows));
        query.rs->setSort(QStringLiteral(" FProfit DESC "));
        ChartDrawing drawing =
            DrawAnalysisChart(ctx, query.rs, qint16(ctx.mCurrentAnalysis), qint16(bar.dimension), shown);
        // The profit record set is closed once drawn; the stock-limit record set is not closed
        // here.
        if (query.rs->isOpen())
            query.rs->close();
        return drawing;
    } catch (...) {
        ShowQueryError();
    }
    return {};
}

DictionaryPtr StockLimitFilter(const AnalysisFilter &bar)
{
    const int dimension = bar.dimension;
    DictionaryPtr filter = newDictionary();
    filter->setItem(QStringLiteral("OK"), true);
    for (const char *key : {"BItemNumber", "EItemNumber", "BStockNumber", "EStockNumber"})
        filter->setItem(QLatin1String(key), QString());
    // Object list index 0 (overstock) gives AType 1, and index 1 (shortage) gives 2.
    filter->setItem(QStringLiteral("AType"), Int16Value(dimension + 1));
    filter->setItem(QStringLiteral("ShowDisableItem"), Int16Value(0));
    // Shortage sorts the unit difference ascending; overstock sorts it descending.
    filter->setItem(QStringLiteral("Orderby"),
                    dimension >= Shortage ? QStringLiteral(" FBUUnitDiff ASC ") : QStringLiteral(" FBUUnitDiff DESC "));
    for (const char *key : {"DataRightFrom", "DataRightWhere", "ItemFrom", "ItemWhere"})
        filter->setItem(QLatin1String(key), QString());
    filter->setItem(QStringLiteral("LongNumber"), true);
    filter->setItem(QStringLiteral("ShowVirtual"), Int16Value(1));
    return filter;
}

ChartDrawing RunStockLimitAnalysis(AnalysisContext &ctx, const AnalysisFilter &bar, const BarChartModel &shown)
{
    try {
        const ReportQuery query = RunReport(QStringLiteral("QAVStockRpt.Rpt112"), 112, StockLimitFilter(bar));
        if (!query.rs)
            return {};
        query.rs->setFilter(QLatin1String(kDetailRows));
        return DrawAnalysisChart(ctx, query.rs, qint16(ctx.mCurrentAnalysis), qint16(bar.dimension), shown);
    } catch (...) {
        ShowQueryError();
    }
    return {};
}

} // namespace qv::analysis
