#include "analysis/profitanalysis.h"

namespace qv::analysis {

void RunProfitAnalysis(AnalysisContext &) {}
void RunStockLimitAnalysis(AnalysisContext &) {}
} // namespace qv::analysis
