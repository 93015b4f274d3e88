// Stock status: quantity on hand per warehouse, straight from the account set.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/data/connectionstring.h"

#include <QString>

namespace qv::analysis {

// Charts the stock of both inventory tables per warehouse, largest first, over the chart's present
// content `shown`; reports its own failure.
ChartDrawing RunStockAnalysis(AnalysisContext &ctx, const platform::BarChartModel &shown);

// The query behind it for a database dialect: columns Fstockname and sumQty, one row per warehouse
// name, largest sum first. Constant text: nothing in it comes from the user.
QString StockStatusSql(platform::Dialect dialect);

} // namespace qv::analysis
