// Receivables and payables: the analysis chart and the information board's first grid.
#pragma once

#include "analysis/analysiscontext.h"

#include <QString>

namespace qv::analysis {

// The receipts-and-payments analysis: customers (object list index 0) or suppliers (any other
// index) for the filter bar's time range and currency, charted largest received or paid amount
// first over the chart's present content `shown`. Reports its own failures.
ChartDrawing RunArApAnalysis(AnalysisContext &ctx, const AnalysisFilter &bar, const platform::BarChartModel &shown);
// Today's received and paid amounts and the closing balances: the cells of the board's first grid
// (none when the query failed, which it reports).
GridCells LoadArApBoard(AnalysisContext &ctx);

// The data component's statement with its final ordering replaced by the chart's (letter case
// ignored); unchanged when it lacks that ordering.
QString ArApChartStatement(const QString &source, bool receivables);

} // namespace qv::analysis
