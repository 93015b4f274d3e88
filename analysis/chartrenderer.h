// Draws one business-analysis result (a record set, one row per item) into the panel's bar chart,
// and labels the chart's categories for the zoomed or normal panel.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/data/recordset.h"
#include "platform/ui/barchartmodel.h"

namespace qv::analysis {

// kind: the analysis index (0 profit, 1 receipts and payments, 2 stock status, 4 overstock and
// shortage); dimension: the object list's index at the time of the query (-1 nothing selected).
// An empty result hides the chart and leaves its content; errors before the rows are read go to
// the caller, a field that cannot be read later leaves that name or value as it was. A run that
// a later one overtook draws nothing.
void DrawAnalysisChart(AnalysisContext &ctx, platform::Recordset *rs, qint16 kind, qint16 dimension);
void SetChartRowLabels(AnalysisContext &ctx);

// The chart's content for a result, from the chart's previous content (pure: no widget).
platform::BarChartModel BuildChartModel(const platform::BarChartModel &previous, platform::Recordset &rs, qint16 kind,
                                        qint16 dimension, QStringList *rowLabels);
// A category name as the panel shows it: whole when zoomed or at most 5 characters, else the first
// 3 and "..".
QString ShortRowLabel(const QString &name, bool zoomed);

// When the chart holds another analysis's result than `analysis`, it is hidden so that the panel
// shows "无显示数据" rather than the old chart under the new button.
void HideChartOfOtherAnalysis(AnalysisContext &ctx, int analysis);

} // namespace qv::analysis
