// The data grid: 1-based cells with header row and column 0, sizes in twips, and the look set by
// property name, checked on the drawn grid.
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/spreadgrid.h"
#include "platform/ui/vbcolor.h"
#include "expecterror.h"
#include "testmain.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace qv::platform;
using qv::test::errorNumber;

namespace {

// The grid look the console gives its grids, set by name on whatever grid it is handed.
void applyConsoleLook(QObject *grid)
{
    // Every setting goes through dispatch by property or method name, so the same look applies to
    // any object exposing these names; the tests then check each effect on the Qt view itself
    // rather than reading the values back by name.
    dispatch::set(grid, QStringLiteral("AllowColMove"), false);
    dispatch::set(grid, QStringLiteral("Appearance"), 1);
    dispatch::set(grid, QStringLiteral("EditEnterAction"), 5);
    dispatch::set(grid, QStringLiteral("EditModeReplace"), true);
    dispatch::set(grid, QStringLiteral("ButtonDrawMode"), 1);
    dispatch::set(grid, QStringLiteral("OperationMode"), 3);
    dispatch::set(grid, QStringLiteral("SelBackColor"), vbRgb(234, 235, 255));
    dispatch::set(grid, QStringLiteral("SelForeColor"), vbRgb(33, 123, 233));
    dispatch::set(grid, QStringLiteral("ShadowColor"), vbRgb(174, 198, 250));
    dispatch::set(grid, QStringLiteral("GridColor"), vbRgb(162, 162, 162));
    dispatch::set(grid, QStringLiteral("ShadowDark"), vbRgb(162, 162, 162));
    dispatch::set(grid, QStringLiteral("UserResize"), 1);
    // RowHeight with row 0 sizes the header row in the grid's current unit, so the 22 means points
    // for a grid left in the normal unit.
    dispatch::call(grid, QStringLiteral("RowHeight"), {0, 22});
    // Column 0 and row 0 together address the corner cell, whose text the tests read back through
    // cornerText.
    dispatch::call(grid, QStringLiteral("SetText"), {0, 0, QStringLiteral("序号")});
}

// Grabs the whole grid into an image and reads one pixel; the point is given in the coordinates of
// the child widget from (viewport or header) and mapped into the grid's own, so callers can pass
// visualRect or header positions unchanged.
QColor pixelAt(QWidget *grid, QWidget *from, QPoint point)
{
    const QImage image = grid->grab().toImage();
    return image.pixelColor(from->mapTo(grid, point));
}

} // namespace

class TestSpreadGrid : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test: drops any screen metrics a test injected so later tests see the real
    // screen, and fails, naming the class, if any top-level widget is still visible, which catches
    // a test that showed a grid and did not close it.
    void cleanup()
    {
        ScreenMetrics::resetCurrent();
        for (const QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
    }

    void cellsAreOneBasedWithHeadersAtZero()
    {
        // SetText and GetText take the column before the row, and grid positions are 1-based while
        // the Qt model is 0-based: column 1 row 1 is item(0, 0) and column 3 row 4 is item(3, 2);
        // row 0 or column 0 addresses a header.
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(4);
        grid.SetText(1, 1, QStringLiteral("实收金额"));
        // A number passed as the value is stored as its text, so 1234.5 reads back as that string.
        grid.SetText(3, 4, 1234.5);
        grid.SetText(2, 0, QStringLiteral("报表名称"));
        grid.SetText(0, 2, QStringLiteral("第二行"));
        grid.SetText(0, 0, QStringLiteral("序号"));

        QCOMPARE(grid.item(0, 0)->text(), QStringLiteral("实收金额"));
        QCOMPARE(grid.item(3, 2)->text(), QStringLiteral("1234.5"));
        QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("报表名称"));
        QCOMPARE(grid.verticalHeaderItem(1)->text(), QStringLiteral("第二行"));
        QCOMPARE(grid.cornerText(), QStringLiteral("序号"));

        QVariant value;
        QVERIFY(grid.GetText(3, 4, value));
        QCOMPARE(value.toString(), QStringLiteral("1234.5"));
        // A cell inside the grid that was never written still succeeds and yields an empty string;
        // only positions outside the grid return false.
        QVERIFY(grid.GetText(2, 2, value));
        QCOMPARE(value.toString(), QString());
        QCOMPARE(grid.cellText(0, 0), QStringLiteral("序号"));
        QCOMPARE(grid.cellText(1, 0), QStringLiteral("1"));   // a header without own text shows its number
        // Column 4 is past MaxCols of 3, so GetText fails and leaves value invalid; a negative row
        // fails the same way.
        QVERIFY(!grid.GetText(4, 1, value));
        QVERIFY(!value.isValid());
        QVERIFY(!grid.GetText(1, -1, value));

        // Late-bound, with the value handed back by reference.
        QVariantList args{1, 1, QVariant()};
        // callByRef passes the list so the callee can write its third entry; the call's own result
        // is GetText's boolean.
        QVERIFY(dispatch::callByRef(&grid, QStringLiteral("GetText"), args).toBool());
        QCOMPARE(args.at(2).toString(), QStringLiteral("实收金额"));
        QCOMPARE(dispatch::get(&grid, QStringLiteral("MaxRows")).toInt(), 4);
    }

    void cellsOutsideTheGridAreErrors()
    {
        // Here positions outside the grid raise 5 and rejected values (negative, NaN, an
        // OperationMode not accepted) raise 380; the operationMode check at the end shows a
        // rejected value leaves the property as it was.
        SpreadGrid grid;
        grid.setMaxCols(2);
        grid.setMaxRows(2);
        QCOMPARE(errorNumber([&] { grid.SetText(3, 1, 1); }), 5);
        QCOMPARE(errorNumber([&] { grid.SetText(1, 3, 1); }), 5);
        QCOMPARE(errorNumber([&] { grid.SetText(-1, 1, 1); }), 5);
        // Column 0 is a header, so it cannot be the active cell even though SetText accepts it.
        QCOMPARE(errorNumber([&] { grid.SetActiveCell(0, 1); }), 5);
        // With two rows, a deletion starting at row 3 is outside the grid; a count reaching past
        // the end is accepted, as deleteRowsKeepsMaxRows shows.
        QCOMPARE(errorNumber([&] { grid.DeleteRows(3, 1); }), 5);
        QCOMPARE(errorNumber([&] { grid.setMaxRows(-1); }), 380);
        QCOMPARE(errorNumber([&] { grid.SetRowHeight(1, -5); }), 380);
        QCOMPARE(errorNumber([&] { grid.SetRowHeight(1, qQNaN()); }), 380);
        QCOMPARE(errorNumber([&] { grid.RowHeight(3); }), 5);
        QCOMPARE(errorNumber([&] { dispatch::set(&grid, QStringLiteral("OperationMode"), 9); }), 380);
        QCOMPARE(grid.operationMode(), 0);
    }

    // Both DPIs have twips per pixel (15 and 12) that divide the scaled sizes below into whole
    // pixels.
    void rowHeightsInTwips_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::newRow("96 DPI") << 96.0;
        QTest::newRow("120 DPI") << 120.0;
    }
    void rowHeightsInTwips()
    {
        QFETCH(double, dpi);
        // Injects fake screen metrics, which cleanup resets; fD is 1.0 at 96 DPI and 0.8 at 120
        // DPI, so each size scaled by it comes out as the same pixel count at both.
        ScreenMetrics::setCurrent(ScreenMetrics(dpi, dpi, 1280, 1024));
        const double fD = ScreenMetrics::current().dpiFactor(true);
        SpreadGrid grid;
        grid.setUnitType(SpreadGrid::UnitTwips);
        grid.setMaxCols(2);
        grid.setMaxRows(9);
        double sum = 0;
        for (int r = 1; r <= grid.maxRows(); ++r) {
            // Grid row 5 gets the short height, the other rows the tall one.
            grid.SetRowHeight(r, r == 5 ? 45 * fD : 270 * fD);
            sum += grid.RowHeight(r);
        }
        // 8 rows of 270 and one of 45 at 96 DPI; 216 and 36 at 120 DPI: 18 and 3 pixels at both.
        QCOMPARE(sum, 2205 * fD);
        // rowHeight is the view's pixel height by model row, so 0 is grid row 1 and 4 is grid row
        // 5.
        QCOMPARE(grid.rowHeight(0), 18);
        QCOMPARE(grid.rowHeight(4), 3);
        // Column widths here are not scaled by fD: 780 twips is 52 pixels at 96 DPI and 65 at 120
        // DPI, and ColWidth still returns the 780 that was set.
        grid.SetColWidth(1, 780);
        QCOMPARE(grid.columnWidth(0), qRound(780 / ScreenMetrics::current().twipsPerPixelX()));
        QCOMPARE(grid.ColWidth(1), 780.0);
        // The header row and column.
        grid.SetRowHeight(0, 300 * fD);
        // 300 scaled twips is 20 pixels at both DPIs (300 / 15, 240 / 12) and sets the horizontal
        // header's height; 600 scaled is 40 (600 / 15, 480 / 12) and sets the vertical header's
        // width.
        QCOMPARE(grid.horizontalHeader()->height(), 20);
        grid.SetColWidth(0, 600 * fD);
        QCOMPARE(grid.verticalHeader()->width(), 40);
        // The header row reads back as the twips that were set, not as its 20 pixels converted
        // back.
        QCOMPARE(grid.RowHeight(0), 300 * fD);
        // A row that was never sized reports its drawn height.
        grid.setMaxRows(10);
        // Row 10 exists only since setMaxRows(10), so its twips come from the pixel height of
        // model row 9 times the vertical twips per pixel.
        QCOMPARE(grid.RowHeight(10), grid.rowHeight(9) * ScreenMetrics::current().twipsPerPixelY());
    }

    void everyRowAtOnce()
    {
        // Row -1 sizes every row, and that height is kept for rows setMaxRows adds later; the
        // pixel checks expect 300 twips to draw as 20 pixels, which holds at 15 twips per pixel.
        SpreadGrid grid;
        grid.setUnitType(SpreadGrid::UnitTwips);
        grid.setMaxCols(1);
        grid.setMaxRows(3);
        grid.SetRowHeight(-1, 300);
        QCOMPARE(grid.rowHeight(2), 20);
        grid.setMaxRows(5);
        QCOMPARE(grid.rowHeight(4), 20);   // new rows take the height too
        QCOMPARE(grid.RowHeight(5), 300.0);
    }

    void normalUnits()
    {
        // In the normal unit a row height is in points and a column width in characters measured
        // by the advance of the digit 0 in the grid's font; at 96 DPI the 22-point header is 22 ×
        // 96 / 72 ≈ 29.3, drawn as 29 pixels.
        SpreadGrid grid;
        grid.setMaxCols(5);
        grid.setMaxRows(1);
        grid.setUnitType(SpreadGrid::UnitNormal);
        grid.SetRowHeight(0, 22);   // points: 22 / 72 inch
        QCOMPARE(grid.horizontalHeader()->height(), qRound(22 * ScreenMetrics::current().dpiY() / 72));
        grid.SetColWidth(1, 26);    // characters
        QCOMPARE(grid.columnWidth(0), qRound(26 * QFontMetricsF(grid.font()).horizontalAdvance(QLatin1Char('0'))));
        QCOMPARE(grid.ColWidth(1), 26.0);
        // Changing the unit keeps the sizes already set and changes only how they are reported, so
        // the header set as 22 points now reads in twips.
        grid.setUnitType(SpreadGrid::UnitTwips);
        QVERIFY(qAbs(grid.RowHeight(0) - 22.0 * 20) < 0.001);   // a point is 20 twips
    }

    void deleteRowsKeepsMaxRows()
    {
        // Rows R1 to R4 get heights 150, 300, 450 and 600 twips, so both texts and heights show
        // where each row ends up.
        SpreadGrid grid;
        grid.setUnitType(SpreadGrid::UnitTwips);
        grid.setMaxCols(1);
        grid.setMaxRows(4);
        for (int r = 1; r <= 4; ++r) {
            grid.SetText(1, r, QStringLiteral("R%1").arg(r));
            grid.SetRowHeight(r, 150 * r);
        }
        // Deleting row 2 moves R3 and R4 up with their heights (R3 now reads 450) and leaves an
        // empty last row, so MaxRows stays 4.
        grid.DeleteRows(2, 1);
        QCOMPARE(grid.maxRows(), 4);
        QCOMPARE(grid.cellText(1, 2), QStringLiteral("R3"));
        QCOMPARE(grid.cellText(1, 3), QStringLiteral("R4"));
        QCOMPARE(grid.cellText(1, 4), QString());
        QCOMPARE(grid.RowHeight(2), 450.0);
        grid.DeleteRows(3, 10);   // more than there are: up to the last row
        QCOMPARE(grid.maxRows(), 4);
        // Rows 3 and 4 are emptied; row 3 held R4 after the first deletion.
        QCOMPARE(grid.cellText(1, 3), QString());
        // Only setMaxRows shrinks the grid, leaving R1, R3 and an empty row.
        grid.setMaxRows(grid.maxRows() - 1);
        QCOMPARE(grid.maxRows(), 3);
        // Inserting two rows before row 1 grows MaxRows from 3 to 5 and pushes R1, with its
        // 150-twip height, down to row 3.
        grid.InsertRows(1, 2);
        QCOMPARE(grid.maxRows(), 5);
        QCOMPARE(grid.cellText(1, 3), QStringLiteral("R1"));
        QCOMPARE(grid.RowHeight(3), 150.0);
    }

    void blockPropertiesHideColumns()
    {
        SpreadGrid grid;
        grid.setMaxCols(5);
        grid.setMaxRows(3);
        // Col to Col2 with Row and Row2 of -1 selects columns 2 to 5 over every row, and with
        // BlockMode on the ColHidden write covers that whole block: grid columns 2 to 5 are view
        // columns 1 to 4, while grid column 1 (view column 0) stays shown.
        dispatch::set(&grid, QStringLiteral("Col"), 2);
        dispatch::set(&grid, QStringLiteral("Col2"), 5);
        dispatch::set(&grid, QStringLiteral("Row"), -1);
        dispatch::set(&grid, QStringLiteral("Row2"), -1);
        dispatch::set(&grid, QStringLiteral("BlockMode"), true);
        dispatch::set(&grid, QStringLiteral("ColHidden"), true);
        // BlockMode is switched off again after the write; the columns stay hidden.
        dispatch::set(&grid, QStringLiteral("BlockMode"), false);
        QVERIFY(!grid.isColumnHidden(0));
        for (int c = 1; c < 5; ++c)
            QVERIFY(grid.isColumnHidden(c));
        // Hidden columns keep their values.
        grid.SetText(4, 2, QStringLiteral("12"));
        QCOMPARE(grid.cellText(4, 2), QStringLiteral("12"));
    }

    void numberCells()
    {
        SpreadGrid grid;
        grid.setMaxCols(2);
        grid.setMaxRows(2);
        // Target column 2 with target row -1 makes the cell type and number settings below apply
        // to the whole column.
        grid.setTargetCol(2);
        grid.setTargetRow(-1);
        grid.setCellType(SpreadGrid::CellNumber);
        grid.setTypeNumberDecPlaces(2);
        grid.SetText(2, 1, 1234.5);
        grid.SetText(2, 2, QStringLiteral("-99999999.99"));
        // The display is formatted with two decimals while cellText keeps the value as written, so
        // formatting never alters the stored text.
        QCOMPARE(grid.displayedText(2, 1), QStringLiteral("1234.50"));
        QCOMPARE(grid.cellText(2, 1), QStringLiteral("1234.5"));
        QCOMPARE(grid.displayedText(2, 2), QStringLiteral("-99999999.99"));
        // Turning the separator on after the values were written reformats them: 1234.5 now shows
        // as 1,234.50.
        grid.setTypeNumberShowSep(true);
        QCOMPARE(grid.displayedText(2, 1), QStringLiteral("1,234.50"));
        // Model item (0, 1) is grid column 2 row 1: number cells are right-aligned and not
        // editable in place.
        QCOMPARE(grid.item(0, 1)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));
        QVERIFY(!(grid.item(0, 1)->flags() & Qt::ItemIsEditable));
        // cellType reports the type at the current target: column 2 row 1 lies in the number
        // column, column 1 row 1 still has the default edit type.
        grid.setTargetRow(1);
        QCOMPARE(grid.cellType(), int(SpreadGrid::CellNumber));
        grid.setTargetCol(1);
        QCOMPARE(grid.cellType(), int(SpreadGrid::CellEdit));
    }

    // A figure too wide for its cell is drawn smaller, never by more than 30 %; other text is not.
    void figuresShrinkToFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("room");   // share of the text's width at the grid's font
        QTest::addColumn<bool>("smaller");
        // With a room of 0.4 even a 30 % cut would not fit, so the font is left as it is; the
        // caption and the text mixing digits with characters are left alone whatever their room.
        QTest::newRow("amount, a little too wide") << "6,034.54" << 0.85 << true;
        QTest::newRow("negative amount") << "-1,649.03" << 0.75 << true;
        QTest::newRow("amount that fits") << "6,034.54" << 1.0 << false;
        QTest::newRow("far too wide: cut as before") << "9,999,999.99" << 0.4 << false;
        QTest::newRow("caption") << "外购入库" << 0.8 << false;
        QTest::newRow("text with digits") << "2026年第12期" << 0.8 << false;
    }
    void figuresShrinkToFit()
    {
        QFETCH(QString, text);
        QFETCH(double, room);
        QFETCH(bool, smaller);
        QFont font = QApplication::font();
        font.setPointSizeF(9);
        // The width is the room share of the text's natural width at 9 points, truncated to an
        // int; a room of 0.85 needs roughly an 85 % font, above the 6.3-point floor.
        const int width = int(QFontMetrics(font).horizontalAdvance(text) * room);
        const QFont fitted = SpreadGrid::fittedFigureFont(font, text, width);
        QCOMPARE(fitted.pointSizeF() < font.pointSizeF(), smaller);
        if (smaller) {
            // When the font is shrunk, the text must really fit at the new size and the size must
            // stay at or above 70 % of 9 points, 6.3.
            QVERIFY(QFontMetrics(fitted).horizontalAdvance(text) <= width);
            QVERIFY(fitted.pointSizeF() >= 9 * 0.7);
        }
    }

    void lookSetByNameShowsOnScreen()
    {
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(4);
        // The grid measures in the normal unit by default: the header row is 22 points high.
        applyConsoleLook(&grid);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // After the look is applied the view selects one whole row at a time with no edit
        // triggers, columns cannot be dragged, header columns resize interactively and header rows
        // are fixed; these are read from the Qt view, not from the names set.
        QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!grid.horizontalHeader()->sectionsMovable());
        QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(grid.RowHeight(0), 22.0);
        QCOMPARE(grid.horizontalHeader()->height(), qRound(22 * ScreenMetrics::current().dpiY() / 72));
        QCOMPARE(grid.cornerText(), QStringLiteral("序号"));
        // The row header is wider than the corner caption, so the caption is not cut.
        QVERIFY(grid.verticalHeader()->width() > grid.fontMetrics().horizontalAdvance(QStringLiteral("序号")));
        QCOMPARE(grid.frameShadow(), QFrame::Sunken);

        // selectRow takes the model row, so this is grid row 2, and cell is model (1, 1), grid
        // column 2 row 2.
        grid.selectRow(1);
        const QRect cell = grid.visualRect(grid.model()->index(1, 1));
        // Selection background across the row, grid lines, header background.
        QCOMPARE(pixelAt(&grid, grid.viewport(), QPoint(cell.left() + 2, cell.top() + 2)), QColor(234, 235, 255));
        // One pixel right of the cell's rect is the vertical grid line between columns.
        QCOMPARE(pixelAt(&grid, grid.viewport(), QPoint(cell.right() + 1, cell.center().y())), QColor(162, 162, 162));
        const QHeaderView *header = grid.horizontalHeader();
        // Two pixels into header section 1 near its top is the header background, drawn in the
        // ShadowColor value; the section's last pixel is its separator, drawn in 162, 162, 162,
        // the value given to both GridColor and ShadowDark.
        QCOMPARE(pixelAt(&grid, const_cast<QHeaderView *>(header), QPoint(header->sectionViewportPosition(1) + 2, 1)),
                 QColor(174, 198, 250));
        QCOMPARE(pixelAt(&grid, const_cast<QHeaderView *>(header),
                         QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, 2)),
                 QColor(162, 162, 162));

        // A later change by name is drawn too.
        dispatch::set(&grid, QStringLiteral("GridColor"), vbRgb(255, 0, 0));
        // Each pixelAt grabs afresh, so a colour set by name must be in effect by the next render.
        QCOMPARE(pixelAt(&grid, grid.viewport(), QPoint(cell.right() + 1, cell.center().y())), QColor(255, 0, 0));
        dispatch::set(&grid, QStringLiteral("SelBackColor"), vbRgb(0, 0, 255));
        QCOMPARE(pixelAt(&grid, grid.viewport(), QPoint(cell.left() + 2, cell.top() + 2)), QColor(0, 0, 255));
        // Closing is needed because cleanup fails any test that leaves a top-level widget visible.
        grid.close();
    }

    // A grid drawn into a picture without ever being shown is drawn with the colours set so far, and
    // with a colour set between two pictures.
    void lookOfAGridNeverShown()
    {
        // The grid is only resized, never shown; grab renders it off screen, and isVisible at the
        // end confirms it stayed hidden.
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(4);
        grid.resize(400, 200);
        grid.setGridColor(vbRgb(0, 128, 0));
        grid.setShadowColor(vbRgb(174, 198, 250));
        const QRect cell = grid.visualRect(grid.model()->index(1, 1));
        const QPoint line(cell.right() + 1, cell.center().y());
        QCOMPARE(pixelAt(&grid, grid.viewport(), line), QColor(0, 128, 0));
        const QHeaderView *header = grid.horizontalHeader();
        QCOMPARE(pixelAt(&grid, const_cast<QHeaderView *>(header), QPoint(header->sectionViewportPosition(1) + 2, 1)),
                 QColor(174, 198, 250));
        // A colour set between two grabs is used by the second one.
        grid.setGridColor(vbRgb(255, 0, 0));
        QCOMPARE(pixelAt(&grid, grid.viewport(), line), QColor(255, 0, 0));
        QVERIFY(!grid.isVisible());
    }

    void cellColours()
    {
        SpreadGrid grid;
        grid.setMaxCols(2);
        grid.setMaxRows(3);
        // Target column 1, rows 1 to 3, in block mode, so the back colour covers all three cells.
        grid.setTargetCol(1);
        grid.setTargetRow(1);
        grid.setTargetRow2(3);
        grid.setBlockMode(true);
        grid.setBackColor(vbRgb(234, 245, 254));
        grid.setBlockMode(false);
        // Row headers are hidden; cell is model (2, 0), grid column 1 row 3, the last row of the
        // block.
        grid.setDisplayRowHeaders(false);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QRect cell = grid.visualRect(grid.model()->index(2, 0));
        QCOMPARE(pixelAt(&grid, grid.viewport(), cell.topLeft() + QPoint(2, 2)), QColor(234, 245, 254));
        // backColor reads the colour at the target cell, so moving the target to row 3 reads the
        // block's colour back.
        grid.setTargetRow(3);
        QCOMPARE(grid.backColor(), vbRgb(234, 245, 254));
        grid.close();
    }

    void activeCellAndTopRow()
    {
        SpreadGrid grid;
        grid.setMaxCols(1);
        grid.setMaxRows(50);
        grid.resize(200, 150);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // A shown grid with rows starts with row 1 active; SetActiveCell takes the column before
        // the row.
        QCOMPARE(grid.activeRow(), 1);
        grid.SetActiveCell(1, 30);
        QCOMPARE(grid.activeRow(), 30);
        QCOMPARE(dispatch::get(&grid, QStringLiteral("ActiveRow")).toInt(), 30);
        dispatch::set(&grid, QStringLiteral("TopRow"), 20);
        QCOMPARE(grid.topRow(), 20);
        grid.close();

        // A grid with no rows reports active row 0.
        SpreadGrid empty;
        QCOMPARE(empty.activeRow(), 0);
    }

    void doubleClickGivesColumnAndRow()
    {
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(5);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy spy(&grid, &SpreadGrid::DblClick);
        // Model (2, 1) is grid column 2 row 3; the DblClick signal carries the column first, then
        // the row.
        const QRect cell = grid.visualRect(grid.model()->index(2, 1));
        // The single click before the double-click must not emit DblClick: the spy sees exactly
        // one signal after both.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
        QCOMPARE(spy.at(0).at(1).toInt(), 3);
        grid.close();
    }
};

QV_TEST_MAIN(TestSpreadGrid)
#include "tst_spreadgrid.moc"
