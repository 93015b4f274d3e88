// Draws one business-analysis result (a record set, one row per item) as the content of the panel's
// bar chart, and labels the chart's categories for the zoomed or normal panel. Pure: it gives the
// chart's content back and the page shows it.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/data/recordset.h"
#include "platform/ui/barchartmodel.h"

namespace qv::analysis {

// kind: the analysis (profit, receipts and payments, stock status, overstock and shortage);
// dimension: the object list's index at the time of the query (-1 nothing selected); shown: the
// chart's present content, which a field that cannot be read leaves as it was. No record set, or
// a run that a later one overtook, leaves the chart unchanged; an empty result gives the no-data
// picture. Errors before the rows are read go to the caller. The receipts-and-payments chart keeps
// its whole row names in ctx.mChartLabels.
ChartDrawing DrawAnalysisChart(AnalysisContext &ctx, platform::Recordset *rs, qint16 kind, qint16 dimension,
                               const platform::BarChartModel &shown);
// Writes the receipts-and-payments chart's row names into the chart's content, whole when zoomed,
// else shortened; false when there is nothing to relabel (another analysis, or no names kept).
bool SetChartRowLabels(const AnalysisContext &ctx, platform::BarChartModel &chart);

// The chart's content for a result, from the chart's previous content.
platform::BarChartModel BuildChartModel(const platform::BarChartModel &previous, platform::Recordset &rs, qint16 kind,
                                        qint16 dimension, QStringList *rowLabels);
// A category name as the panel shows it: whole when zoomed or at most 5 characters, else the first
// 3 and "..".
QString ShortRowLabel(const QString &name, bool zoomed);

} // namespace qv::analysis
