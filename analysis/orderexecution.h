// Order execution (purchase and sales order totals) and today's stock movements, for the
// order-execution grid and the information board.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/com/dictionary.h"

namespace qv::analysis {

// Rows of the order-execution grid that the panel's order totals fill (columns 1 to 3: ordered,
// executed, not executed).
constexpr int kPurchaseValueRow = 3;
constexpr int kSaleValueRow = 6;

// The order totals as cells: fromPanel, of the analysis panel's order-execution grid for the
// filter bar's time range; else of the board's second grid for today. None when the query failed,
// which each reports.
GridCells LoadPurchaseOrderTotals(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel);
GridCells LoadSaleOrderTotals(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel);
// Today's stock receipts and issues as cells of the board's third grid.
GridCells LoadStockMoveBoard();

// The filters these send: the filter bar's time range (fromPanel) or today (the board; the stock
// movements always today). Raise as the date routines do.
platform::DictionaryPtr PurchaseOrderFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel);
platform::DictionaryPtr SaleOrderFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel);
platform::DictionaryPtr StockMoveFilter();

} // namespace qv::analysis
