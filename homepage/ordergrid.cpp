/*
 * Builds the order-execution grid once: a read-only three-by-six grid in twips, without headers or
 * user resizing, then two blocks from one table. Each block gets a heading spanned over the three
 * columns, a caption row and a row of number cells. Every run of formatting calls is preceded by
 * setTargetCol and setTargetRow, because the setters name no cell of their own.
 */
#include "homepage/ordergrid.h"

#include "analysis/orderexecution.h"
#include "homepage/pagedesign.h"
#include "platform/ui/spreadgrid.h"
#include "platform/ui/vbcolor.h"

#include <QStringList>

namespace qv::homepage {

using analysis::kPurchaseValueRow;
using analysis::kSaleValueRow;

using platform::SpreadGrid;
using platform::vbFromColor;

namespace {

constexpr double kRowHeight = 270;   // twips, as the information board's rows

// Sets colour, weight and alignment for one cell; the target comes first because the setters that
// follow take no cell.
void styleCell(SpreadGrid *grid, int col, int row, const QColor &back, bool bold, int align)
{
    grid->setTargetCol(col);
    grid->setTargetRow(row);
    grid->setBackColor(vbFromColor(back));
    grid->setFontBold(bold);
    grid->setTypeHAlign(align);
}

} // namespace

void InitOrderExecutionGrid(SpreadGrid *grid)
{
    if (!grid)
        return;
    grid->setUnitType(SpreadGrid::UnitTwips);
    grid->setMaxCols(3);
    grid->setMaxRows(6);
    grid->setDisplayRowHeaders(false);
    grid->setDisplayColHeaders(false);
    grid->setOperationMode(SpreadGrid::OpReadOnly);
    grid->setGridColor(vbFromColor(kFrameColor));
    grid->setUserResize(0);
    grid->SetRowHeight(-1, kRowHeight);

    const struct
    {
        int headingRow;
        QString heading;
        QStringList captions;
        int valueRow;
    } blocks[] = {
        {1, QStringLiteral("采购"), {QStringLiteral("签订"), QStringLiteral("入库"), QStringLiteral("未入库")},
         kPurchaseValueRow},
        {4, QStringLiteral("销售"), {QStringLiteral("签订"), QStringLiteral("出库"), QStringLiteral("未出库")},
         kSaleValueRow},
    };
    // Each block fills its heading row, the row below it for captions, and its value row; heading
    // rows 1 and 4 put the captions on rows 2 and 5.
    for (const auto &block : blocks) {
        grid->SetText(1, block.headingRow, block.heading);
        grid->AddCellSpan(1, block.headingRow, 3, 1);
        for (int col = 1; col <= 3; ++col) {
            styleCell(grid, col, block.headingRow, kPanelColor, true, 0);
            grid->SetText(col, block.headingRow + 1, block.captions.at(col - 1));
            styleCell(grid, col, block.headingRow + 1, kCaptionCellColor, false, 2);
            // styleCell left the target on the caption row, so it is moved to the value row before
            // the number format is set.
            grid->setTargetCol(col);
            grid->setTargetRow(block.valueRow);
            grid->setCellType(SpreadGrid::CellNumber);
            grid->setTypeNumberDecPlaces(2);
            grid->setTypeNumberShowSep(true);
            // Two decimals with thousands separators, bounded at plus or minus 99999999.99.
            grid->setTypeNumberMin(-99999999.99);
            grid->setTypeNumberMax(99999999.99);
            grid->setBackColor(vbFromColor(kPageColor));
            grid->setTypeHAlign(1);
            grid->SetText(col, block.valueRow, 0.0);
        }
    }
}

} // namespace qv::homepage
