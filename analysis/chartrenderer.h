// Draws one business-analysis result (a record set, one row per item) into the panel's bar chart,
// and labels the chart's categories for the zoomed or normal panel.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/data/recordset.h"

namespace qv::analysis {

// kind: the analysis index (0 profit, 1 receipts and payments, 2 stock status, 4 overstock and
// shortage); dimension: the object list's index at the time of the query (-1 nothing selected).
void DrawAnalysisChart(AnalysisContext &ctx, platform::Recordset *rs, qint16 kind, qint16 dimension);
void SetChartRowLabels(AnalysisContext &ctx);

} // namespace qv::analysis
