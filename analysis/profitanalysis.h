// Sales gross profit and overstock/shortage analyses.
#pragma once

#include "analysis/analysiscontext.h"

namespace qv::analysis {

void RunProfitAnalysis(AnalysisContext &ctx);
void RunStockLimitAnalysis(AnalysisContext &ctx);
} // namespace qv::analysis
