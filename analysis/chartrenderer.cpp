#include "analysis/chartrenderer.h"

namespace qv::analysis {

void DrawAnalysisChart(AnalysisContext &, platform::Recordset *, qint16, qint16) {}
void SetChartRowLabels(AnalysisContext &) {}

} // namespace qv::analysis
