// The information board's three grids: their design (rows, columns, fixed captions, separator
// rows, heading pictures, colours, number cells) and their sizing in twips at load.
#pragma once

namespace qv::platform {
class SpreadGrid;
}

namespace qv::homepage {

// Grid 0 receivables and payables, 1 order execution, 2 stock movements.
void DesignInfoGrid(platform::SpreadGrid *grid, int index);
// Sets the rows' heights for the DPI factor and gives back the sum of the heights as the grid
// reports them; the grid's height is that sum plus InfoGridAllowance.
double SizeInfoGridRows(platform::SpreadGrid *grid, int index, double dpiFactor);

} // namespace qv::homepage
