// The order-execution grid's design: three columns, purchase and sales blocks, value rows 3 and 6.
#include "homepage/ordergrid.h"

#include "analysis/orderexecution.h"
#include "platform/ui/spreadgrid.h"
#include "platform/ui/vbcolor.h"
#include "testmain.h"

#include <QTest>

using namespace qv;

class tst_OrderGrid : public QObject
{
    Q_OBJECT
private slots:
    void design()
    {
        platform::SpreadGrid grid;
        // Each block takes three rows. A caption sits in row 1 or 4, one label per column in row 2
        // or 5, and the values sit in row 3 or 6, starting at 0.00.
        homepage::InitOrderExecutionGrid(&grid);
        QCOMPARE(grid.maxCols(), 3);
        QCOMPARE(grid.maxRows(), 6);
        QCOMPARE(grid.cellText(1, 1), QStringLiteral("采购"));
        QCOMPARE(grid.cellText(1, 4), QStringLiteral("销售"));
        const QStringList purchase{grid.cellText(1, 2), grid.cellText(2, 2), grid.cellText(3, 2)};
        const QStringList sale{grid.cellText(1, 5), grid.cellText(2, 5), grid.cellText(3, 5)};
        QCOMPARE(purchase, (QStringList{"签订", "入库", "未入库"}));
        QCOMPARE(sale, (QStringList{"签订", "出库", "未出库"}));
        for (int col = 1; col <= 3; ++col) {
            QCOMPARE(grid.displayedText(col, analysis::kPurchaseValueRow), QStringLiteral("0.00"));
            QCOMPARE(grid.displayedText(col, analysis::kSaleValueRow), QStringLiteral("0.00"));
        }
        grid.SetText(2, analysis::kSaleValueRow, 12345.5);
        QCOMPARE(grid.displayedText(2, analysis::kSaleValueRow), QStringLiteral("12,345.50"));
        // Each of the six rows is 270 high, and 6 x 270 = 1620 stays within 1695.
        for (int row = 1; row <= 6; ++row)
            QCOMPARE(grid.RowHeight(row), 270.0);
        QVERIFY(6 * 270 <= 1695);   // all rows fit the panel's grid height
    }
};

QV_TEST_MAIN(tst_OrderGrid)
#include "tst_ordergrid.moc"
