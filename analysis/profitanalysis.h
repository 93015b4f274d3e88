// Sales gross profit and overstock/shortage analyses.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/com/dictionary.h"

namespace qv::analysis {

// Gross profit for the filter bar's time range (its bounds raised to the inventory start date),
// document basis (outbound documents or invoices) and dimension (item, customer, department,
// salesman), charted largest profit first over the chart's present content `shown`.
ChartDrawing RunProfitAnalysis(AnalysisContext &ctx, const AnalysisFilter &bar, const platform::BarChartModel &shown);
// Overstock (object list index 0) or shortage (1) against the items' limits.
ChartDrawing RunStockLimitAnalysis(AnalysisContext &ctx, const AnalysisFilter &bar,
                                   const platform::BarChartModel &shown);

// The filters these send. The profit filter runs the date ranges and raises them to the stock start
// date first (kept in ctx.dates); a failure of either reaches the caller.
platform::DictionaryPtr ProfitFilter(AnalysisContext &ctx, const AnalysisFilter &bar);
platform::DictionaryPtr StockLimitFilter(const AnalysisFilter &bar);

// Raises each of the fifteen bounds, in their declared order, to the stock start date when that
// date is later (dates compared, not texts).
void ClampToStockStart(DateRanges &ranges, const QString &stockStart);

} // namespace qv::analysis
