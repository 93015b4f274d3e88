#include "analysis/orderexecution.h"

namespace qv::analysis {

void LoadPurchaseOrderTotals(AnalysisContext &, bool) {}
void LoadSaleOrderTotals(AnalysisContext &, bool) {}
void LoadStockMoveBoard(AnalysisContext &) {}
} // namespace qv::analysis
