// Receivables and payables: the analysis chart and the information board's first grid.
#pragma once

#include "analysis/analysiscontext.h"

namespace qv::analysis {

void RunArApAnalysis(AnalysisContext &ctx);
void LoadArApBoard(AnalysisContext &ctx);
} // namespace qv::analysis
