// Order execution (purchase and sales order totals) and today's stock movements, for the
// order-execution grid and the information board.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/com/dictionary.h"

namespace qv::analysis {

// toGrid: write into the analysis panel's order-execution grid, else into the board's grid.
void LoadPurchaseOrderTotals(AnalysisContext &ctx, bool toGrid);
void LoadSaleOrderTotals(AnalysisContext &ctx, bool toGrid);
void LoadStockMoveBoard(AnalysisContext &ctx);

// The filters these send: the panel's time range (fromPanel) or today (the board; the stock
// movements always today). Raise as the date routines do.
platform::DictionaryPtr PurchaseOrderFilter(AnalysisContext &ctx, bool fromPanel);
platform::DictionaryPtr SaleOrderFilter(AnalysisContext &ctx, bool fromPanel);
platform::DictionaryPtr StockMoveFilter();

} // namespace qv::analysis
