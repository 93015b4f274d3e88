// The order-execution grid of the analysis panel: purchase and sales orders, each a heading row,
// a caption row (ordered, executed, not executed) and a value row (rows 3 and 6, which the order
// totals fill), in the look of the information board's grids.
#pragma once

namespace qv::platform {
class SpreadGrid;
}

namespace qv::homepage {

// Gives the grid its rows, columns, captions and look; the values read 0 until written.
void InitOrderExecutionGrid(platform::SpreadGrid *grid);

} // namespace qv::homepage
