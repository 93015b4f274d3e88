/*
 * Builds the three information-board grids by index: 0 has two columns with a separator at row 3,
 * 1 has two columns with picture headings at rows 1 and 6 and a separator at row 5, and any other
 * index has three columns with captions spanning row pairs and a separator at row 5. All are
 * read-only with no headers or scroll bars. SizeInfoGridRows then sets each row's height from
 * InfoGridRowHeight and returns their sum.
 */
#include "homepage/infoboardgrids.h"

#include "homepage/pagedesign.h"
#include "homepage/pagelayout.h"
#include "platform/ui/picturestore.h"
#include "platform/ui/spreadgrid.h"
#include "platform/ui/vbcolor.h"

namespace qv::homepage {

using platform::SpreadGrid;
using platform::vbFromColor;

namespace {


// Ends block mode and targets one cell, which the set calls that follow in each helper address.
void selectCell(SpreadGrid *grid, int col, int row)
{
    grid->setBlockMode(false);
    grid->setTargetCol(col);
    grid->setTargetRow(row);
}

void caption(SpreadGrid *grid, int col, int row, const QString &text)
{
    selectCell(grid, col, row);
    grid->setCellType(SpreadGrid::CellStaticText);
    grid->setBackColor(vbFromColor(kCaptionCellColor));
    grid->setForeColor(vbFromColor(kCaptionColor));
    grid->SetText(col, row, text);
}

// Two decimals with separators, limited to -99,999,999.99 through 99,999,999.99.
void numberCell(SpreadGrid *grid, int col, int row)
{
    selectCell(grid, col, row);
    grid->setCellType(SpreadGrid::CellNumber);
    grid->setTypeNumberDecPlaces(2);
    grid->setTypeNumberShowSep(true);
    grid->setTypeNumberMin(-99999999.99);
    grid->setTypeNumberMax(99999999.99);
    grid->setTypeHAlign(1);
}

// The thin band between a grid's two halves: its colour under the gradient picture, which is
// stretched over the whole row.
void separatorRow(SpreadGrid *grid, int row, const QColor &color)
{
    for (int col = 1; col <= grid->maxCols(); ++col) {
        selectCell(grid, col, row);
        grid->setCellType(SpreadGrid::CellStaticText);
        grid->setBackColor(vbFromColor(color));
    }
    grid->AddCellSpan(1, row, grid->maxCols(), 1);
    // The true argument is passed only here, for the separator picture; headingRow leaves it out.
    grid->SetCellPicture(1, row, platform::loadResPicture(QStringLiteral("grid_sep")), true);
}

// A heading row of the order grid: the gradient picture with its word, over both cells.
void headingRow(SpreadGrid *grid, int row, const QString &picture)
{
    for (int col = 1; col <= grid->maxCols(); ++col) {
        selectCell(grid, col, row);
        grid->setCellType(SpreadGrid::CellStaticText);
        grid->setBackColor(vbFromColor(kPanelColor));
    }
    grid->AddCellSpan(1, row, grid->maxCols(), 1);
    grid->SetCellPicture(1, row, platform::loadResPicture(picture));
}

} // namespace

void DesignInfoGrid(SpreadGrid *grid, int index)
{
    if (!grid)
        return;
    grid->setUnitType(SpreadGrid::UnitTwips);
    // Only index 2 has a third column, which holds the numbers beside the quantity and amount
    // captions.
    grid->setMaxCols(index == 2 ? 3 : 2);
    grid->setMaxRows(InfoGridRows(index));
    grid->setDisplayRowHeaders(false);
    grid->setDisplayColHeaders(false);
    grid->setOperationMode(SpreadGrid::OpReadOnly);
    grid->setGridColor(vbFromColor(kFrameColor));
    grid->setUserResize(0);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The icon size is applied before the heading and separator pictures are set.
    grid->setIconSize(QSize(300, 18));

    switch (index) {
    case 0:
        caption(grid, 1, 1, QStringLiteral("实收金额"));
        caption(grid, 1, 2, QStringLiteral("期末余额"));
        caption(grid, 1, 4, QStringLiteral("实付金额"));
        caption(grid, 1, 5, QStringLiteral("期末余额"));
        for (int row : {1, 2, 4, 5})
            numberCell(grid, 2, row);
        separatorRow(grid, 3, kSeparatorColor);
        break;
    case 1:
        headingRow(grid, 1, QStringLiteral("grid_head_purchase"));
        caption(grid, 1, 2, QStringLiteral("签订"));
        caption(grid, 1, 3, QStringLiteral("入库"));
        caption(grid, 1, 4, QStringLiteral("未入库"));
        headingRow(grid, 6, QStringLiteral("grid_head_sales"));
        caption(grid, 1, 7, QStringLiteral("签订"));
        caption(grid, 1, 8, QStringLiteral("出库"));
        caption(grid, 1, 9, QStringLiteral("未出库"));
        for (int row : {2, 3, 4, 7, 8, 9})
            numberCell(grid, 2, row);
        separatorRow(grid, 5, kOrderSeparatorColor);
        break;
    default:
        caption(grid, 1, 1, QStringLiteral("外购入库"));
        caption(grid, 1, 3, QStringLiteral("入库合计"));
        caption(grid, 1, 6, QStringLiteral("销售出库"));
        caption(grid, 1, 8, QStringLiteral("出库合计"));
        for (int row : {1, 2, 3, 4, 6, 7, 8, 9}) {
            // Rows pair as (1,2), (3,4), (6,7) and (8,9); the test picks each pair's second row, 2
            // and 4 above the separator and 7 and 9 below, and blanks its first column.
            if (row % 2 == (row < 5 ? 0 : 1))
                caption(grid, 1, row, QString()); // the second row of each caption pair
            // The first row of each pair gets the first label in column 2, the second row the
            // other.
            caption(grid, 2, row, (row < 5 ? row % 2 == 1 : row % 2 == 0) ? QStringLiteral("数量") : QStringLiteral("金额"));
            numberCell(grid, 3, row);
        }
        for (int row : {1, 3, 6, 8})
            grid->AddCellSpan(1, row, 1, 2); // one caption beside its quantity and amount
        separatorRow(grid, 5, kSeparatorColor);
        break;
    }
}

// A null grid gives 0; each height is read back from the grid after being set, so the sum is what
// the grid holds.
double SizeInfoGridRows(SpreadGrid *grid, int index, double dpiFactor)
{
    if (!grid)
        return 0;
    double sum = 0;
    for (int row = 1; row <= grid->maxRows(); ++row) {
        grid->SetRowHeight(row, InfoGridRowHeight(index, row, dpiFactor));
        sum += grid->RowHeight(row);
    }
    return sum;
}

} // namespace qv::homepage
