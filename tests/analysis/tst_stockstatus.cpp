// The stock-status analysis on a real account set: one row per warehouse, largest stock first,
// from both inventory tables, and its failure shown to the user.
#include "analysis/stockstatus.h"

#include "analysis/chartrenderer.h"
#include "framework/connections.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"
#include "platform/ui/messagepresenter.h"
#include "../suite/standins/standinfixture.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QTest>

using namespace qv;
using namespace qv::analysis;

namespace {

// The stock-status chart's content as the panel keeps it: each drawing replaces it.
struct StockChart
{
    // The constructor sets mCurrentAnalysis to 2 before any run, and the same ctx is passed to
    // every RunStockAnalysis call.
    AnalysisContext ctx;
    platform::BarChartModel chart;
    StockChart() { ctx.mCurrentAnalysis = 2; }
    // Copies the drawing's model into chart only when the outcome is Drawn, so a failed or
    // unchanged run keeps the earlier content; the drawing is returned so tests can check its
    // outcome.
    ChartDrawing run()
    {
        const ChartDrawing drawing = RunStockAnalysis(ctx, chart);
        if (drawing.outcome == ChartDrawing::Drawn)
            chart = drawing.model;
        return drawing;
    }
};

// Replaces the global account connection with a new one opened on the fixture's database; cleanup
// resets it, so no test sees another test's connection.
void openAccountSet(test::StandinFixture &fixture)
{
    framework::gConnAcct = std::make_shared<platform::Connection>();
    framework::gConnAcct->open(fixture.connectionString());
}

} // namespace

class tst_StockStatus : public QObject
{
    Q_OBJECT
private slots:
    // Every test once per engine: the account set as a file and on the server.
    void initTestCase_data() { test::addEngineRows(); }
    // A non-empty reason from beginEngineRow skips the current engine row instead of failing it.
    void init()
    {
        if (const QString why = test::beginEngineRow(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    void cleanup() { framework::gConnAcct.reset(); }

    // Worked sums: warehouse 902 has 5 in ICInventory plus 7 in POInventory, giving 12. Warehouse
    // 901 has 10 from item 9001, and the 1000 of item 9002 is left out because that item has
    // FDeleted 1. Warehouse 903 has 0 plus 3, giving 3. Sorted largest first, the rows are 12, 10,
    // 3, and the unit with coefficient 0 leaves them as raw quantities.
    void sumsBothInventoriesPerWarehouse()
    {
        test::StandinFixture fixture;
        QVERIFY(fixture.ok());
        // Both inventory tables are emptied first, so only the rows inserted here reach the sums.
        for (const char *sql : {
                 "delete from ICInventory", "delete from POInventory",
                 "insert into t_MeasureUnit (FMeasureUnitID, FNumber, FName, FCoefficient, FUnitGroupID)"
                 " values (9901, 'Z0', '零系数', 0, 1)",
                 "insert into t_ICItem (FItemID, FNumber, FName, FCategoryID, FUnitID, FStoreUnitID, FDeleted)"
                 " values (9001, 'T.1', '测试物料', 1, 9901, 9901, 0)",
                 "insert into t_ICItem (FItemID, FNumber, FName, FCategoryID, FUnitID, FStoreUnitID, FDeleted)"
                 " values (9002, 'T.2', '已删物料', 1, 9901, 9901, 1)",
                 "insert into t_Stock (FItemID, FNumber, FName, FTypeID) values (901, 'T01', '甲库', 500)",
                 "insert into t_Stock (FItemID, FNumber, FName, FTypeID) values (902, 'T02', '乙库', 500)",
                 "insert into t_Stock (FItemID, FNumber, FName, FTypeID) values (903, 'T03', '丙库', 501)",
                 "insert into ICInventory (FItemID, FStockID, FQty, FBal) values (9001, 901, 10, 1)",
                 "insert into ICInventory (FItemID, FStockID, FQty, FBal) values (9001, 902, 5, 1)",
                 "insert into ICInventory (FItemID, FStockID, FQty, FBal) values (9002, 901, 1000, 1)",
                 "insert into ICInventory (FItemID, FStockID, FQty, FBal) values (9001, 903, 0, 1)",
                 "insert into POInventory (FItemID, FStockID, FStockTypeID, FQty, FBal) values (9001, 902, 501, 7, 1)",
                 "insert into POInventory (FItemID, FStockID, FStockTypeID, FQty, FBal) values (9001, 903, 501, 3, 1)",
             })
            fixture.exec(QString::fromUtf8(sql));
        openAccountSet(fixture);

        // Runs the SQL built for the connection's dialect directly, reading each row's warehouse
        // name and summed quantity in result order.
        platform::RecordsetPtr rs = framework::gConnAcct->execute(StockStatusSql(framework::gConnAcct->dialect()));
        QStringList rows;
        for (; !rs->isEof(); rs->moveNext())
            rows << QStringLiteral("%1 %2").arg(rs->value("Fstockname").toString()).arg(rs->value("sumQty").toDouble());
        QCOMPARE(rows, (QStringList{"乙库 12", "甲库 10", "丙库 3"}));

        StockChart panel;
        panel.run();
        // The chart keeps the query's order, and its first label shows the 12 of warehouse 902
        // with two decimals.
        QCOMPARE(panel.chart.columnNames, (QStringList{"乙库", "甲库", "丙库"}));
        QCOMPARE(panel.chart.label(0, 0), QStringLiteral("12.00"));
    }

    void demoSetGivesAChart()
    {
        test::StandinFixture fixture;
        QVERIFY(fixture.ok());
        openAccountSet(fixture);
        StockChart panel;
        QCOMPARE(panel.run().outcome, ChartDrawing::Drawn);
        const platform::BarChartModel &m = panel.chart;
        // The demo data must give at least two warehouses; the loop checks each value against the
        // one before it, so the order is non-increasing.
        QVERIFY(m.columnCount() >= 2);
        for (int c = 1; c < m.columnCount(); ++c)
            QVERIFY(m.value(0, c - 1) >= m.value(0, c));
    }

    void failureIsShownAndTheChartStays()
    {
        test::StandinFixture fixture;
        QVERIFY(fixture.ok());
        openAccountSet(fixture);
        StockChart panel;
        panel.run();
        const QStringList before = panel.chart.columnNames;
        // The first run drew a chart; dropping POInventory makes the next query fail.
        framework::gConnAcct->execute(QStringLiteral("drop table POInventory"));

        platform::RecordingPresenter boxes;
        // While scope lives, message boxes go to the recorder instead of the screen, so the test
        // can count and read them.
        platform::PresenterScope scope(&boxes);
        QCOMPARE(panel.run().outcome, ChartDrawing::Unchanged);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().icon, platform::MessagePresenter::Icon::Critical);
        QCOMPARE(boxes.last().text, platform::datatext::Statement);   // the missing table is named in the log
        // Unchanged leaves the chart as it was, because StockChart::run copies only a Drawn model.
        QCOMPARE(panel.chart.columnNames, before);

        framework::gConnAcct.reset();
        panel.run();   // no account connection: an error box, no crash
        // The first box came from the dropped table; this run adds the second.
        QCOMPARE(boxes.count(), 2);
    }
};

QV_TEST_MAIN(tst_StockStatus)
#include "tst_stockstatus.moc"
