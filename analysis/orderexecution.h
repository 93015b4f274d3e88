// Order execution (purchase and sales order totals) and today's stock movements, for the
// order-execution grid and the information board.
#pragma once

#include "analysis/analysiscontext.h"

namespace qv::analysis {

// toGrid: write into the analysis panel's order-execution grid, else into the board's grid.
void LoadPurchaseOrderTotals(AnalysisContext &ctx, bool toGrid);
void LoadSaleOrderTotals(AnalysisContext &ctx, bool toGrid);
void LoadStockMoveBoard(AnalysisContext &ctx);
} // namespace qv::analysis
