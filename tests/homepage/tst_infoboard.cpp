// The information board's grids: design content and row sizing on real grids.
#include "homepage/infoboardgrids.h"
#include "homepage/pagelayout.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/spreadgrid.h"
#include "testmain.h"

#include <QTest>

using namespace qv::homepage;
using qv::platform::ScreenMetrics;
using qv::platform::SpreadGrid;

class tst_InfoBoard : public QObject
{
    Q_OBJECT

private slots:
    // Tests below install 1280 x 1024 at 96 DPI as the current screen. Resetting after each test
    // keeps that screen from carrying into the next one.
    void cleanup() { ScreenMetrics::resetCurrent(); }

    void designedGridsSizeTheirRows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("cols");
        QTest::addColumn<double>("sum");
        // The sums match 4 x 270 + 45 = 1125 and 8 x 270 + 45 = 2205, the row and separator
        // heights that tst_PageLayout checks at 96 DPI.
        QTest::newRow("receivables and payables") << 0 << 2 << 1125.0;
        QTest::newRow("order execution") << 1 << 2 << 2205.0;
        QTest::newRow("stock movements") << 2 << 3 << 2205.0;
    }
    void designedGridsSizeTheirRows()
    {
        QFETCH(int, index);
        QFETCH(int, cols);
        QFETCH(double, sum);
        ScreenMetrics::setCurrent(ScreenMetrics(96, 96, 1280, 1024));
        SpreadGrid grid;
        DesignInfoGrid(&grid, index);
        QCOMPARE(grid.maxCols(), cols);
        QCOMPARE(grid.maxRows(), InfoGridRows(index));
        // SizeInfoGridRows returns the summed height it gave the rows. The separator row alone
        // must be 45.
        QCOMPARE(SizeInfoGridRows(&grid, index, 1.0), sum);
        QCOMPARE(grid.RowHeight(InfoGridSeparatorRow(index)), 45.0);
    }

    // The separator row is a thin band under the gradient picture, stretched across the whole
    // row: its right end shows the picture's light end, not the band's colour.
    void separatorRowShowsTheGradient_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("receivables and payables") << 0;
        QTest::newRow("order execution") << 1;
        QTest::newRow("stock movements") << 2;
    }
    void separatorRowShowsTheGradient()
    {
        QFETCH(int, index);
        ScreenMetrics::setCurrent(ScreenMetrics(96, 96, 1280, 1024));
        SpreadGrid grid;
        DesignInfoGrid(&grid, index);
        SizeInfoGridRows(&grid, index, 1.0);
        for (int col = 1; col <= grid.maxCols(); ++col)
            grid.SetColWidth(col, 1200);
        grid.resize(grid.maxCols() * 80 + 10, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage shot = grid.viewport()->grab().toImage();
        // The grid's calls count rows from 1, but model indexes count from 0, hence the minus one.
        const int row = InfoGridSeparatorRow(index) - 1;
        const QRect band = grid.visualRect(grid.model()->index(row, 0));
        int columns = 0;
        for (int col = 0; col < grid.columnCount(); ++col)
            columns += grid.columnWidth(col);
        QVERIFY(band.width() >= columns - 1); // one cell across the row (less its grid line)
        // Two colours count as near when their red, green and blue differences add up to at most
        // 12.
        const auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 12;
        };
        const int y = band.top();
        // Samples the band's top line one pixel in from its left end and two in from its right
        // end.
        const QColor left(shot.pixel(band.left() + 1, y));
        const QColor right(shot.pixel(band.right() - 2, y));
        QVERIFY2(near(left, QColor(149, 192, 225)), qPrintable(left.name()));
        QVERIFY2(near(right, QColor(214, 234, 250)), qPrintable(right.name()));
    }

    void captionsAndNumberCells()
    {
        SpreadGrid receivables, orders, stock;
        DesignInfoGrid(&receivables, 0);
        DesignInfoGrid(&orders, 1);
        DesignInfoGrid(&stock, 2);
        // cellText takes the column first and the row second, as in the order grid's test.
        QCOMPARE(receivables.cellText(1, 4), QStringLiteral("实付金额"));
        QCOMPARE(orders.cellText(1, 9), QStringLiteral("未出库"));
        QCOMPARE(stock.cellText(1, 6), QStringLiteral("销售出库"));
        QCOMPARE(stock.cellText(2, 7), QStringLiteral("金额"));
        receivables.SetText(2, 1, 1234567.5);
        // Numbers show with thousands separators and two decimals.
        QCOMPARE(receivables.displayedText(2, 1), QStringLiteral("1,234,567.50"));
    }
};

QV_TEST_MAIN(tst_InfoBoard)
#include "tst_infoboard.moc"
