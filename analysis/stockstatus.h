// Stock status: quantity on hand per warehouse, straight from the account set.
#pragma once

#include "analysis/analysiscontext.h"

namespace qv::analysis {

void RunStockAnalysis(AnalysisContext &ctx);
} // namespace qv::analysis
