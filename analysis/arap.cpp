#include "analysis/arap.h"

namespace qv::analysis {

void RunArApAnalysis(AnalysisContext &) {}
void LoadArApBoard(AnalysisContext &) {}
} // namespace qv::analysis
