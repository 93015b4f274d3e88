// Receivables and payables: the analysis chart and the information board's first grid.
#pragma once

#include "analysis/analysiscontext.h"

#include <QString>

namespace qv::analysis {

// The receipts-and-payments analysis: customers (object list index 0) or suppliers (any other
// index) for the panel's time range and currency, charted largest received or paid amount first.
void RunArApAnalysis(AnalysisContext &ctx);
// Today's received and paid amounts and the closing balances into the board's first grid.
void LoadArApBoard(AnalysisContext &ctx);

// The data component's statement with its final ordering replaced by the chart's (letter case
// ignored); unchanged when it lacks that ordering.
QString ArApChartStatement(const QString &source, bool receivables);

} // namespace qv::analysis
