// The bar chart control as drawn: bars where the model puts them, the gap between the bars of a
// one-row chart, bars that touch inside a category, and a label over every bar, 0 included.
#include "platform/ui/barchart.h"
#include "testmain.h"

#include <QAbstractBarSeries>
#include <QAbstractScrollArea>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QSignalSpy>
#include <QValueAxis>
#include <QTest>

using namespace qv::platform;

namespace {

BarChartModel oneRow()
{
    BarChartModel m;
    m.resize(1, 3);
    m.columnNames = {"甲库", "乙库", "丙库"};
    m.values[0] = {1234.5, 0.0, 300.0};
    m.labels[0] = {"1,234.50", "0.00", "300.00"};
    m.columnColors[0] = QColor(254, 203, 0);
    m.valueAxisTitle = "数量";
    m.categoryAxisTitle = "仓库";
    return m;
}

QStringList labelTexts(const BarChart &chart)
{
    QStringList texts;
    for (QGraphicsItem *item : chart.chart()->childItems()) {
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            texts << text->text();
    }
    return texts;
}

} // namespace

class tst_BarChart : public QObject
{
    Q_OBJECT
private slots:
    void oneRowBarsStandHalfABarApart()
    {
        BarChart chart;
        chart.resize(700, 400);
        chart.setModel(oneRow());
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_VERIFY(!chart.barRects().isEmpty());
        const QList<QRectF> bars = chart.barRects().first();
        QCOMPARE(bars.size(), 3);
        const double width = bars[0].width();
        QVERIFY(width > 10);
        for (int c = 1; c < 3; ++c)
            QVERIFY2(qAbs((bars[c].left() - bars[c - 1].right()) - width / 2) < 1.5,
                     qPrintable(QStringLiteral("gap %1, bar %2").arg(bars[c].left() - bars[c - 1].right()).arg(width)));
        QVERIFY(bars[0].height() > bars[2].height());
        QVERIFY(bars[1].height() < 1.0);

        // A label over every bar, the bar of 0 included, centred on it.
        QCOMPARE(labelTexts(chart), (QStringList{"1,234.50", "0.00", "300.00"}));
        const QList<QRectF> labels = chart.labelRects().first();
        for (int c = 0; c < 3; ++c) {
            QVERIFY(qAbs(labels[c].center().x() - bars[c].center().x()) < 1.5);
            QVERIFY(labels[c].bottom() <= bars[c].top() + 1);
        }

        // Series carry the legend's names and the model's colours; the others the chart's own.
        auto *series = qobject_cast<QAbstractBarSeries *>(chart.chart()->series().first());
        QCOMPARE(series->barSets().size(), 3);
        QCOMPARE(series->barSets()[1]->label(), QStringLiteral("乙库"));
        QCOMPARE(series->barSets()[0]->color(), QColor(254, 203, 0));
        QCOMPARE(series->barSets()[2]->color(), BarChartModel::defaultColor(2));
        QCOMPARE(chart.chart()->legend()->markers().size(), 3);
        // One category per bar although none has a name: no bar falls off the axis.
        auto *axis = qobject_cast<QBarCategoryAxis *>(chart.chart()->axes(Qt::Horizontal).first());
        QVERIFY(axis);
        QCOMPARE(axis->count(), 3);
    }

    void barsOfACategoryTouchWithoutGap()
    {
        BarChartModel m;
        m.resize(3, 2);
        m.rowNames = {"客户甲", "客户乙", "客户甲"}; // equal names are allowed
        m.columnNames = {"应收", "实收"};
        m.values = {{100, 50}, {80, 0}, {20, 20}};
        m.labels = {{"100.00", "50.00"}, {"80.00", "0.00"}, {"20.00", "20.00"}};
        m.barGap = 0;
        BarChart chart;
        chart.resize(700, 400);
        chart.setModel(m);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_COMPARE(chart.barRects().size(), 3);
        const auto bars = chart.barRects();
        for (int r = 0; r < 3; ++r)
            QVERIFY(qAbs(bars[r][1].left() - bars[r][0].right()) < 1.0);
        QVERIFY(bars[1][0].left() > bars[0][1].right() + 5);   // categories stand apart
        QCOMPARE(labelTexts(chart).size(), 6);
    }

    // Neighbouring bars of about the same height in a narrow chart: their figures would cover each
    // other side by side, so the later one stands above the earlier; every label stays in the chart.
    void figuresOfNeighbouringBarsStayApart()
    {
        BarChartModel m;
        m.resize(3, 2);
        m.rowNames = {"绍兴越城商贸", "慈溪市百货", "宁波海曙商行"};
        m.columnNames = {"应收", "实收"};
        m.values = {{294.29, 2425.09}, {2051.85, 2051.85}, {-1649.03, -1650.00}};
        m.labels = {{"294.29", "2,425.09"}, {"2,051.85", "2,051.85"}, {"-1,649.03", "-1,650.00"}};
        m.barGap = 0;
        BarChart chart;
        chart.resize(380, 300);
        chart.setModel(m);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_COMPARE(chart.labelRects().size(), 3);
        QList<QRectF> labels;
        for (const QList<QRectF> &row : chart.labelRects())
            labels += row;
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY2(QRectF(chart.rect()).contains(labels[i]), qPrintable(QString::number(i)));
            for (int j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels[i].intersects(labels[j]), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        }
        // Still over its own bar, and a negative bar's figure under it.
        const auto bars = chart.barRects();
        QVERIFY(qAbs(chart.labelRects()[1][1].center().x() - bars[1][1].center().x()) < 1.5);
        QVERIFY(chart.labelRects()[2][1].top() >= bars[2][1].bottom());
    }

    // The stock chart clears its row name: a bar per store, all of them on the plot.
    void everyBarStandsOnThePlot_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("rowName");
        QTest::newRow("one bar") << 1 << QString();
        QTest::newRow("six bars, no row name") << 6 << QString();
        QTest::newRow("seven bars, empty row name") << 7 << QStringLiteral("");
        QTest::newRow("five bars, a row name") << 5 << QStringLiteral("本月");
    }
    void everyBarStandsOnThePlot()
    {
        QFETCH(int, columns);
        QFETCH(QString, rowName);
        BarChartModel m;
        m.resize(1, columns);
        m.rowNames[0] = rowName;
        for (int c = 0; c < columns; ++c)
            m.values[0][c] = 100.0 * (c + 1);
        BarChart chart;
        chart.resize(700, 400);
        chart.setModel(m);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_VERIFY(!chart.barRects().isEmpty());
        const QRectF plot = chart.chart()->plotArea();
        auto *view = chart.findChild<QAbstractScrollArea *>();
        const double plotLeft = view->viewport()->mapTo(&chart, QPoint(int(plot.left()), 0)).x();
        const double plotRight = plotLeft + plot.width();
        const QList<QRectF> bars = chart.barRects().first();
        QCOMPARE(bars.size(), columns);
        for (const QRectF &bar : bars) {
            QVERIFY2(bar.left() >= plotLeft - 1 && bar.right() <= plotRight + 1,
                     qPrintable(QStringLiteral("bar %1..%2, plot %3..%4")
                                    .arg(bar.left()).arg(bar.right()).arg(plotLeft).arg(plotRight)));
        }
    }

    // The value axis never shows two ticks that read alike, whatever the range of the figures.
    void ticksReadApart_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("all zero") << QList<double>{0.0, 0.0};
        QTest::newRow("below two") << QList<double>{1.5, 0.2};
        QTest::newRow("small fractions") << QList<double>{0.03, 0.01};
        QTest::newRow("thousands") << QList<double>{1854.0, 96.0};
        QTest::newRow("negative") << QList<double>{-5.0, 2.0};
    }
    void ticksReadApart()
    {
        QFETCH(QList<double>, values);
        BarChartModel m;
        m.resize(1, int(values.size()));
        for (int c = 0; c < values.size(); ++c)
            m.values[0][c] = values[c];
        BarChart chart;
        chart.setModel(m);
        auto *axis = qobject_cast<QValueAxis *>(chart.chart()->axes(Qt::Vertical).first());
        QVERIFY(axis);
        QStringList ticks;
        const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
        for (int i = 0; i < axis->tickCount(); ++i)
            ticks << QString::asprintf(axis->labelFormat().toLatin1().constData(), axis->min() + i * step);
        QCOMPARE(QSet<QString>(ticks.begin(), ticks.end()).size(), ticks.size());
    }

    void renamesCategoriesAndReportsDoubleClicks()
    {
        BarChartModel m;
        m.resize(2, 2);
        m.rowNames = {"宁波..", "杭州.."};
        BarChart chart;
        chart.setModel(m);
        chart.setRowNames({"宁波第一贸易公司"});
        QCOMPARE(chart.model().rowNames, (QStringList{"宁波第一贸易公司", "杭州.."}));
        QSignalSpy spy(&chart, &BarChart::doubleClicked);
        chart.resize(300, 200);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QWidget *viewport = chart.findChild<QAbstractScrollArea *>()->viewport();
        QTest::mouseDClick(viewport, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }
};

QV_TEST_MAIN(tst_BarChart)
#include "tst_barchart.moc"
