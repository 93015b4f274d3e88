// The analysis chart: what each kind of result puts into the chart, the no-data case, the
// category names of the receipts-and-payments chart, and runs overtaken by a later one.
#include "analysis/chartrenderer.h"

#include "platform/com/comerror.h"
#include "testmain.h"

#include <QTest>

using namespace qv;
using namespace qv::analysis;
using platform::Recordset;
using platform::RecordsetPtr;

namespace {

// A double-typed QVariant that holds no value. It plays a database Null, which the overstock case
// expects to give an empty label and a value of 0, unlike a plain invalid QVariant.
const QVariant kNull = QVariant(QMetaType::fromType<double>());

// The chart's content as the panel keeps it: each drawing replaces it.
struct ChartPanel
{
    AnalysisContext ctx;
    platform::BarChartModel chart;
    // Only a Drawn outcome replaces the kept model. NoData and Unchanged leave the previous chart
    // in place, and the no-data and overtaken cases below depend on that.
    ChartDrawing draw(Recordset *rs, qint16 kind, qint16 dimension)
    {
        const ChartDrawing drawing = DrawAnalysisChart(ctx, rs, kind, dimension, chart);
        if (drawing.outcome == ChartDrawing::Drawn)
            chart = drawing.model;
        return drawing;
    }
};

// Quantities fall from 1000 × count on the first row to 1000 on the last. With count 9 the first
// store holds 9000 and is the largest; count 0 gives an empty record set.
RecordsetPtr stockRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows << QVariantList{QStringLiteral("仓库%1").arg(i + 1), 1000.0 * (count - i)};
    return Recordset::fromRows({"Fstockname", "sumQty"}, rows);
}

} // namespace

class tst_ChartRenderer : public QObject
{
    Q_OBJECT
private slots:
    void stockStatusShowsTheFirstSevenAsOneCategory()
    {
        ChartPanel p;
        p.ctx.mCurrentAnalysis = 2;
        RecordsetPtr rs = stockRows(9);
        // Leaving the cursor on the last row shows that drawing rewinds before it reads.
        rs->moveLast();
        const ChartDrawing drawing = p.draw(rs.get(), 2, 0);   // from the first row, wherever the set stands
        QCOMPARE(drawing.outcome, ChartDrawing::Drawn);
        QCOMPARE(drawing.kind, 2);
        const platform::BarChartModel &m = p.chart;
        // Nine rows give one unnamed category of seven bars, one per store from the first row on:
        // 仓库1 to 仓库7, with the last two rows dropped.
        QCOMPARE(m.rowNames, QStringList{QString()});
        QCOMPARE(m.columnCount(), 7);
        QCOMPARE(m.columnNames.first(), QStringLiteral("仓库1"));
        QCOMPARE(m.columnNames.last(), QStringLiteral("仓库7"));
        // A store name ending in 小计 loses that ending, so "小计" becomes an empty name and "甲库小计"
        // becomes "甲库". BuildChartModel is called directly here, with a default context and no
        // record of labels.
        RecordsetPtr subtotal = Recordset::fromRows({"Fstockname", "sumQty"}, {{"小计", 1.0}, {"甲库小计", 2.0}});
        QCOMPARE(BuildChartModel({}, *subtotal, 2, 0, nullptr).columnNames, (QStringList{"", "甲库"}));
        // The first store's 1000 × 9 = 9000 is drawn as it stands and labelled in the "#,##0.00"
        // form.
        QCOMPARE(m.value(0, 0), 9000.0);
        QCOMPARE(m.label(0, 0), QStringLiteral("9,000.00"));
        QCOMPARE(m.valueAxisTitle, QStringLiteral("数量"));
        QCOMPARE(m.categoryAxisTitle, QStringLiteral("仓库"));
        QCOMPARE(m.barGap, 0.5);
        // The first five bars take these fixed colours. Bars 5 and 6 have no entry of their own,
        // yet colorOf still gives all seven bars distinct colours.
        const QList<QColor> expected{QColor(254, 203, 0), QColor(90, 138, 205), QColor(3, 37, 105),
                                     QColor(208, 0, 0), QColor(71, 194, 0)};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(m.colorOf(c), expected.at(c));
        QVERIFY(!m.columnColors.at(5) && !m.columnColors.at(6));   // the chart's own colours
        QSet<QRgb> colours;
        for (int c = 0; c < 7; ++c)
            colours.insert(m.colorOf(c).rgb());
        QCOMPARE(colours.size(), 7);
    }

    void receiptsAndPaymentsShowThreeCategoriesOfTwoBars_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("customers") << 0 << QStringList{"应收", "实收"};
        QTest::newRow("suppliers") << 1 << QStringList{"应付", "实付"};
    }
    // Ten rows feed only three categories. Row i has amount 100·i, received 50·i and paid 60·i, so
    // row 2 gives 200, then 100 for customers (dimension 0) or 120 for suppliers (dimension 1).
    void receiptsAndPaymentsShowThreeCategoriesOfTwoBars()
    {
        QFETCH(int, dimension);
        QFETCH(QStringList, series);
        ChartPanel p;
        p.ctx.mCurrentAnalysis = 1;
        QList<QVariantList> rows;
        for (int i = 0; i < 10; ++i)
            rows << QVariantList{QStringLiteral("宁波第%1贸易有限公司").arg(i), QStringLiteral("客户%1").arg(i),
                                 100.0 * i, 50.0 * i, 60.0 * i};
        // Both name columns of row 1 start with 小计. The expected "五字" shows that prefix removed
        // whichever column the dimension reads.
        rows[1][0] = rows[1][1] = QStringLiteral("小计五字");
        RecordsetPtr rs = Recordset::fromRows({"FCustName", "FSupplyName", "FAmountFor", "FReceiveAmountFor",
                                               "FPayAmountFor"}, rows);
        p.draw(rs.get(), 1, qint16(dimension));
        const platform::BarChartModel &m = p.chart;
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.columnNames, series);
        QCOMPARE(m.barGap, 0.0);
        QCOMPARE(m.categoryAxisTitle, QString());
        QCOMPARE(m.valueAxisTitle, QStringLiteral("金额"));
        QCOMPARE(m.colorOf(0), QColor(254, 203, 0));
        QCOMPARE(m.colorOf(1), QColor(90, 138, 205));
        QCOMPARE(m.value(2, 0), 200.0);
        QCOMPARE(m.value(2, 1), dimension == 0 ? 100.0 : 120.0);
        QCOMPARE(m.label(0, 1), QStringLiteral("0.00"));   // a bar of 0 has its label too
        if (dimension == 0) {
            // mChartLabels keeps whole names, while rowNames shortens any name longer than five
            // characters to its first three plus "..".
            QCOMPARE(p.ctx.mChartLabels, (QStringList{"宁波第0贸易有限公司", "五字", "宁波第2贸易有限公司"}));
            QCOMPARE(m.rowNames, (QStringList{"宁波第..", "五字", "宁波第.."}));
        } else {
            QCOMPARE(p.ctx.mChartLabels, (QStringList{"客户0", "五字", "客户2"}));
        }
    }

    void zoomShowsWholeNames()
    {
        // A six-character name is shortened and a five-character one is not. Once mChartZoomed is
        // set, SetChartRowLabels reports true and restores the whole names; for analysis 2 it
        // reports false and leaves them.
        ChartPanel p;
        p.ctx.mCurrentAnalysis = 1;
        RecordsetPtr rs = Recordset::fromRows({"FCustName", "FAmountFor", "FReceiveAmountFor"},
                                              {{"六个字的客户", 1.0, 1.0}, {"五个字客户", 2.0, 2.0}});
        p.draw(rs.get(), 1, 0);
        QCOMPARE(p.chart.rowNames, (QStringList{"六个字..", "五个字客户"}));
        p.ctx.mChartZoomed = true;
        QVERIFY(SetChartRowLabels(p.ctx, p.chart));
        QCOMPARE(p.chart.rowNames, (QStringList{"六个字的客户", "五个字客户"}));
        // Other analyses leave the names alone.
        p.ctx.mCurrentAnalysis = 2;
        p.ctx.mChartZoomed = false;
        QVERIFY(!SetChartRowLabels(p.ctx, p.chart));
        QCOMPARE(p.chart.rowNames, (QStringList{"六个字的客户", "五个字客户"}));
    }

    void profitNamesByDimension_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // The material name drops only the text 小计 from FName and joins fmodel after a space, so
        // "螺丝(小计)" and "M3" give "螺丝() M3". The other dimensions drop "(小计)" whole, and dimension
        // -1 is drawn as material.
        QTest::newRow("material keeps the parentheses") << 0 << "螺丝() M3" << "物料";
        QTest::newRow("nothing selected is material") << -1 << "螺丝() M3" << "物料";
        QTest::newRow("customer") << 1 << "华东客户" << "客户";
        QTest::newRow("department") << 2 << "销售部" << "部门";
        QTest::newRow("salesman") << 3 << "张三" << "业务员";
    }
    void profitNamesByDimension()
    {
        QFETCH(int, dimension);
        QFETCH(QString, name);
        QFETCH(QString, title);
        ChartPanel p;
        RecordsetPtr rs = Recordset::fromRows(
            {"FName", "fmodel", "FProp01Name", "FProp07Name", "FProp08Name", "FProfit"},
            {{"螺丝(小计)", "M3", "华东客户(小计)", "销售部(小计)", "张三(小计)", 1234.565}});
        p.draw(rs.get(), 0, qint16(dimension));
        const platform::BarChartModel &m = p.chart;
        QCOMPARE(m.columnNames, QStringList{name});
        QCOMPARE(m.categoryAxisTitle, title);
        QCOMPARE(m.valueAxisTitle, QStringLiteral("金额"));
        // 1234.565 is labelled 1,234.57 because the half hundredth rounds up.
        QCOMPARE(m.label(0, 0), QStringLiteral("1,234.57"));
    }

    void overstockTakesFiveAndNullHasNoLabel()
    {
        ChartPanel p;
        QList<QVariantList> rows;
        // Six rows, each with fmodel Null. Row i's difference is -5·i, except row 2, whose
        // difference is Null.
        for (int i = 0; i < 6; ++i)
            rows << QVariantList{QStringLiteral("物料%1").arg(i), kNull, i == 2 ? kNull : QVariant(-5.0 * i)};
        RecordsetPtr rs = Recordset::fromRows({"FName", "fmodel", "FBUUnitDiff"}, rows);
        p.draw(rs.get(), 4, 0);
        const platform::BarChartModel &m = p.chart;
        // Only five of the six rows become bars. A Null model still leaves the separating space,
        // giving "物料1 ".
        QCOMPARE(m.columnCount(), 5);
        QCOMPARE(m.columnNames.at(1), QStringLiteral("物料1 "));
        QCOMPARE(m.categoryAxisTitle, QStringLiteral("物料"));
        QCOMPARE(m.label(0, 1), QStringLiteral("-5.00"));
        QCOMPARE(m.label(0, 2), QString());   // a Null value is an empty text: no bar, no label
        QCOMPARE(m.value(0, 2), 0.0);
    }

    void emptyResultHidesTheChartAndKeepsItsContent()
    {
        ChartPanel p;
        p.ctx.mCurrentAnalysis = 2;
        RecordsetPtr rs = stockRows(3);
        p.draw(rs.get(), 2, 0);
        // A copy is kept because p.chart is about to be drawn again.
        const platform::BarChartModel before = p.chart;
        RecordsetPtr empty = stockRows(0);
        // An empty record set reports NoData, and the earlier columns stay.
        QCOMPARE(p.draw(empty.get(), 2, 0).outcome, ChartDrawing::NoData);
        QCOMPARE(p.chart.columnNames, before.columnNames);
        // A missing record set changes nothing.
        QCOMPARE(p.draw(nullptr, 2, 0).outcome, ChartDrawing::Unchanged);
    }

    void missingFieldLeavesTheOldValue()
    {
        ChartPanel p;
        RecordsetPtr rs = stockRows(2);
        p.draw(rs.get(), 2, 0);
        // noQty has names but no sumQty field. The drawing still succeeds: it takes the new names
        // and keeps the old first value, 2000 from stockRows(2).
        RecordsetPtr noQty = Recordset::fromRows({"Fstockname"}, {{"甲库"}, {"乙库"}});
        QCOMPARE(p.draw(noQty.get(), 2, 0).outcome, ChartDrawing::Drawn);
        const platform::BarChartModel &m = p.chart;
        QCOMPARE(m.columnNames, (QStringList{"甲库", "乙库"}));
        QCOMPARE(m.value(0, 0), 2000.0);
    }

    void unknownKindGoesToTheCaller()
    {
        ChartPanel p;
        RecordsetPtr rs = stockRows(2);
        // Kind 3 has no chart case. The ComError it raises passes through draw to the caller.
        QVERIFY_THROWS_EXCEPTION(qv::platform::ComError, p.draw(rs.get(), 3, 0));
    }

    void overtakenRunDrawsNothing()
    {
        ChartPanel p;
        RecordsetPtr stock = stockRows(2);
        // A second AnalysisRun made on the same context while the first is alive marks the first
        // as overtaken. The second stays current for its whole lifetime.
        AnalysisRun first(p.ctx);
        {
            AnalysisRun second(p.ctx);   // a click came through the first run's wait
            QVERIFY(!second.overtaken());
            p.ctx.mCurrentAnalysis = 2;
            p.draw(stock.get(), 2, 0);
        }
        QVERIFY(first.overtaken());
        // With the first run overtaken, drawing these profit rows reports Unchanged. The stock
        // chart drawn under the second run remains.
        RecordsetPtr profit = Recordset::fromRows({"FName", "fmodel", "FProfit"}, {{"螺丝", "M3", 5.0}});
        // the first run's data under the new kind
        QCOMPARE(p.draw(profit.get(), 2, 0).outcome, ChartDrawing::Unchanged);
        QCOMPARE(p.chart.columnNames, (QStringList{"仓库1", "仓库2"}));
    }
};

QV_TEST_MAIN(tst_ChartRenderer)
#include "tst_chartrenderer.moc"
