#include "analysis/stockstatus.h"

namespace qv::analysis {

void RunStockAnalysis(AnalysisContext &) {}
} // namespace qv::analysis
