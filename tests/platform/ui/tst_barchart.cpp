// The bar chart control as drawn: bars where the model puts them, the gap between the bars of a
// one-row chart, bars that touch inside a category, and a label over every bar, 0 included.
#include "platform/ui/barchart.h"
#include "platform/ui/barlabels.h"
#include "testmain.h"

#include <QAbstractBarSeries>
#include <QAbstractScrollArea>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLegend>
#include <QLegendMarker>
#include <QSignalSpy>
#include <QValueAxis>
#include <QTest>

using namespace qv::platform;

Q_DECLARE_METATYPE(qv::platform::BarChartModel)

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

// A scene rectangle (the chart's own items) in the widget's coordinates.
QRectF inWidget(const BarChart &chart, const QRectF &scene)
{
    auto *view = chart.findChild<QGraphicsView *>();
    const QRect mapped = view->mapFromScene(scene).boundingRect();
    return QRectF(QPointF(view->viewport()->mapTo(&chart, mapped.topLeft())), scene.size());
}

// What a value label must keep clear of: the axes' figures and titles and the legend.
QList<QRectF> axisAndLegendRects(const BarChart &chart)
{
    QList<QRectF> rects;
    for (QGraphicsItem *item : chart.chart()->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty())
            rects << inWidget(chart, text->sceneBoundingRect());
    }
    rects << inWidget(chart, chart.chart()->legend()->sceneBoundingRect());
    return rects;
}

// The first fault of the chart's value labels, or nothing: each label inside the plot, over its
// own bar (under a negative one), clear of the other labels, the bars, the axes' labels and the
// legend, in the labels' font and colour.
QString labelFault(const BarChart &chart)
{
    const BarChartModel &model = chart.model();
    const QRectF plot = inWidget(chart, chart.chart()->mapRectToScene(chart.chart()->plotArea()));
    const QList<QRectF> others = axisAndLegendRects(chart);
    QList<QRectF> labels;
    QList<QRectF> bars;
    for (const QList<QRectF> &row : chart.labelRects())
        labels += row;
    for (const QList<QRectF> &row : chart.barRects())
        bars += row;
    if (labels.size() != model.rowCount() * model.columnCount() || bars.size() != labels.size())
        return QStringLiteral("%1 labels, %2 bars").arg(labels.size()).arg(bars.size());
    auto show = [](const QRectF &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    for (int i = 0; i < labels.size(); ++i) {
        const QRectF label = labels[i];
        const QString which = QStringLiteral("label %1 at %2").arg(i).arg(show(label));
        if (!plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(label))
            return which + QStringLiteral(" leaves the plot ") + show(plot);
        for (int j = i + 1; j < labels.size(); ++j) {
            if (label.intersects(labels[j]))
                return which + QStringLiteral(" covers label %1 at %2").arg(j).arg(show(labels[j]));
        }
        for (int j = 0; j < bars.size(); ++j) {
            if (label.intersects(bars[j]))
                return which + QStringLiteral(" covers bar %1 at %2").arg(j).arg(show(bars[j]));
        }
        for (const QRectF &other : others) {
            if (label.intersects(other))
                return which + QStringLiteral(" covers an axis label or the legend at ") + show(other);
        }
        const bool crossesBar = label.left() < bars[i].right() && label.right() > bars[i].left();
        const bool beyondEnd = model.value(i / model.columnCount(), i % model.columnCount()) < 0
                                   ? label.top() >= bars[i].bottom()
                                   : label.bottom() <= bars[i].top();
        if (!crossesBar || !beyondEnd)
            return which + QStringLiteral(" is not at its bar ") + show(bars[i]);
    }
    for (QGraphicsItem *item : chart.chart()->childItems()) {
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item)) {
            if (text->font().pointSize() != 9 || text->brush().color() != QColor(34, 43, 144))
                return QStringLiteral("label %1 in another font or colour").arg(text->text());
        }
    }
    return QString();
}

// Figures of the size and count the analyses show, as the model the renderer makes.
BarChartModel figures(int rows, const QStringList &columns, const QList<double> &values, double gap)
{
    BarChartModel m;
    m.resize(rows, int(columns.size()));
    m.columnNames = columns;
    for (int i = 0; i < values.size(); ++i) {
        m.values[i / columns.size()][i % columns.size()] = values[i];
        m.labels[i / columns.size()][i % columns.size()] = QLocale(QLocale::English).toString(values[i], 'f', 2);
    }
    for (int r = 0; r < rows; ++r)
        m.rowNames[r] = rows > 1 ? QStringLiteral("客户%1").arg(r + 1) : QString();
    m.barGap = gap;
    m.valueAxisTitle = QStringLiteral("金额");
    return m;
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
    // other side by side, so they are turned; every label stays in the chart.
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

    // Crowded charts at the sizes the home page gives its chart on a 1024x768 and an 800x600
    // screen: every figure stays inside the plot, clear of the other figures, of the bars and of
    // the axes' labels and the legend.
    void crowdedFiguresKeepClear_data()
    {
        const QStringList goods{"USB充电线 Type-C 1m", "LED灯泡 E27 9W", "电饭煲 4L 智能", "不锈钢保温杯 500ml",
                                "无线鼠标 2.4G 静音"};
        const QList<double> profit{60061.45, 35312.84, 34433.75, 32603.95, 29486.30};
        const QList<double> invoiced{18683.66, 9120.40, 8807.15, 4310.00, 1296.88};
        const QStringList stores{"总仓", "一号仓", "二号仓", "三号仓", "门店仓", "退货仓", "样品仓"};
        const QList<double> stock{18420, 9634, 7311, 5202, 3180, 1200, 96};
        const QList<double> receipts{245813.69, 12172.83, 73041.56, 11914.05, -1649.03, -1650.00};
        QTest::addColumn<QSize>("size");
        QTest::addColumn<BarChartModel>("model");
        for (const QSize size : {QSize(463, 354), QSize(463, 337), QSize(321, 186)}) {
            const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable("profit" + at)) << size << figures(1, goods, profit, 0.5);
            QTest::newRow(qPrintable("invoiced" + at)) << size << figures(1, goods, invoiced, 0.5);
            QTest::newRow(qPrintable("stock" + at)) << size << figures(1, stores, stock, 0.5);
            QTest::newRow(qPrintable("receipts" + at)) << size << figures(3, {"应收", "实收"}, receipts, 0.0);
        }
        QTest::newRow("profit, zoomed") << QSize(1359, 666) << figures(1, goods, profit, 0.5);
    }
    void crowdedFiguresKeepClear()
    {
        QFETCH(QSize, size);
        QFETCH(BarChartModel, model);
        BarChart chart;
        chart.resize(size);
        chart.setModel(model);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_VERIFY(!chart.barRects().isEmpty());
        // Waits out a new layout of the chart when the labels lengthened its value axis.
        QTRY_COMPARE(labelFault(chart), QString());
        // Another content on the chart as shown, as a new query gives it, and back.
        const BarChartModel other = model.rowCount() > 1 ? figures(1, {"总仓", "一号仓", "二号仓"}, {18420, 9634, 7311}, 0.5)
                                                        : figures(3, {"应收", "实收"}, {245813.69, 12172.83, 73041.56, 11914.05, -1649.03, -1650.00}, 0.0);
        chart.setModel(other);
        QTRY_COMPARE(labelFault(chart), QString());
        chart.setModel(model);
        QTRY_COMPARE(labelFault(chart), QString());
    }


    // Small charts whose plot, at the range their labels want, wants another range (the value
    // axis's figures take another width): each settles after a few layouts instead of laying itself
    // out again for ever. Where the bars leave their labels room, the labels keep clear; bars
    // narrower than a label's height leave none, and the labels then only stay in the plot.
    void layoutSettles_data()
    {
        const QList<double> values{0.59, 1.25, -1.9, -0.97, -0.85};
        QTest::addColumn<QSize>("size");
        QTest::addColumn<BarChartModel>("model");
        QTest::addColumn<bool>("room");
        QTest::newRow("goods, 200x120")
            << QSize(200, 120)
            << figures(1, {"USB充电线 Type-C 1m", "LED灯泡 E27 9W", "电饭煲 4L 智能", "不锈钢保温杯 500ml", "无线鼠标 2.4G 静音"},
                       values, 0.5)
            << true;
        QTest::newRow("bars touching, 190x120")
            << QSize(190, 120) << figures(1, {"甲", "乙", "丙", "丁", "戊"}, values, 0.0) << false;
    }
    void layoutSettles()
    {
        QFETCH(QSize, size);
        QFETCH(BarChartModel, model);
        QFETCH(bool, room);
        BarChart chart;
        chart.resize(size);
        chart.setModel(model);
        QSignalSpy layouts(chart.chart(), &QChart::plotAreaChanged);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        auto runEvents = [](int rounds) {
            for (int round = 0; round < rounds; ++round) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };
        runEvents(20);
        const qsizetype settled = layouts.count();
        QVERIFY2(settled <= 4, qPrintable(QString::number(settled)));
        runEvents(100);
        QCOMPARE(layouts.count(), settled);
        if (room) {
            QCOMPARE(labelFault(chart), QString());
        } else {
            const QRectF plot = inWidget(chart, chart.chart()->mapRectToScene(chart.chart()->plotArea()));
            for (const QList<QRectF> &row : chart.labelRects()) {
                for (const QRectF &label : row)
                    QVERIFY(plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(label));
            }
        }
    }

    // The labels' placement depends on the chart's size and content alone, not on the sizes it had
    // before: the plot's width that the placement starts from is not the one an earlier placement's
    // axis figures left behind. As the home page shows its first analysis when built and when made
    // anew.
    void placementDependsOnlyOnSizeAndContent()
    {
        const BarChartModel model =
            figures(1, {"感应小夜灯 USB充电", "蓝牙耳机 入耳式", "电热水壶 1.7L"}, {381.15, 137.50, 100.96}, 0.5);
        const auto placedAfter = [&](const QList<QSize> &sizes) {
            BarChart chart;
            chart.resize(sizes.constFirst());
            chart.setModel(model);
            chart.show();
            if (!QTest::qWaitForWindowExposed(&chart))
                return QString();
            QSignalSpy layouts(chart.chart(), &QChart::plotAreaChanged);
            for (const QSize &size : sizes) {
                chart.resize(size);
                // Until the chart is laid out no more: ten rounds of events without a new plot.
                for (int round = 0, quiet = 0; quiet < 10 && round < 1000; ++round) {
                    const qsizetype before = layouts.count();
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::processEvents();
                    quiet = layouts.count() == before ? quiet + 1 : 0;
                }
            }
            const auto *axis = qobject_cast<QValueAxis *>(chart.chart()->axes(Qt::Vertical).value(0));
            qreal rotation = 0;
            for (QGraphicsItem *item : chart.chart()->childItems()) {
                if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                    rotation = text->rotation();
            }
            return QStringLiteral("%1..%2, turned %3, %4").arg(axis->min()).arg(axis->max()).arg(rotation).arg(labelFault(chart));
        };
        const QString direct = placedAfter({QSize(93, 95), QSize(321, 167)});
        QCOMPARE(placedAfter({QSize(93, 95), QSize(321, 186), QSize(321, 167)}), direct);
        QCOMPARE(placedAfter({QSize(321, 167)}), direct);
    }

    // The placement from plain geometry: level while each label fits its bar's room (halfway to the
    // neighbouring bars), else turned; the axis lengthened just as far as the labels need; labels
    // kept inside a plot too low for any range to give them room.
    void labelsPlacedFromGeometry()
    {
        const QRectF plot(50, 10, 300, 200);
        auto bars = [](const QList<double> &values, double width, double pitch, const QSizeF &text) {
            QList<BarLabelInput> list;
            for (int i = 0; i < values.size(); ++i)
                list.append({60 + i * pitch, 60 + i * pitch + width, values[i], text});
            return list;
        };
        auto yOf = [&plot](double value, double min, double max) {
            return plot.bottom() - (value - min) / (max - min) * plot.height();
        };
        auto apart = [](const QList<QRectF> &rects) {
            for (int i = 0; i < rects.size(); ++i)
                for (int j = i + 1; j < rects.size(); ++j)
                    if (rects[i].intersects(rects[j]))
                        return false;
            return true;
        };

        // Room enough: level, centred, just over the bar; the axis as it was.
        QList<BarLabelInput> input = bars({100, 90, 0}, 40, 60, QSizeF(50, 14));
        BarLabelLayout layout = PlaceBarLabels(input, plot, 0, 200);
        QVERIFY(!layout.turned && layout.fits);
        QCOMPARE(layout.axisMax, 200.0);
        for (int i = 0; i < input.size(); ++i) {
            QCOMPARE(layout.rects[i].size(), QSizeF(50, 14));
            QCOMPARE(layout.rects[i].center().x(), (input[i].left + input[i].right) / 2);
            QCOMPARE(layout.rects[i].bottom(), yOf(input[i].value, 0, 200) - kBarLabelSpacing);
        }
        // Bars that touch (the two of a category) leave each label its bar's width.
        QVERIFY(!PlaceBarLabels(bars({10, 20}, 40, 40, QSizeF(35, 14)), plot, 0, 200).turned);
        QVERIFY(PlaceBarLabels(bars({10, 20}, 40, 40, QSizeF(39, 14)), plot, 0, 200).turned);

        // Wider than their rooms: all turned, over their bars; the top one needs a longer axis,
        // at which every label fits, the highest just under the plot's top.
        input = bars({200, 150, 30}, 40, 60, QSizeF(61, 14));
        layout = PlaceBarLabels(input, plot, 0, 200);
        QVERIFY(layout.turned && !layout.fits);
        QVERIFY(layout.axisMax > 200 && layout.axisMin == 0);
        QVERIFY(layout.rects[0].top() >= plot.top());   // kept inside meanwhile
        layout = PlaceBarLabels(input, plot, 0, layout.axisMax);
        QVERIFY(layout.turned && layout.fits);
        QVERIFY(apart(layout.rects));
        QCOMPARE(layout.rects[0].size(), QSizeF(14, 61));
        QVERIFY(qAbs(layout.rects[0].top() - plot.top()) < 0.01);
        QCOMPARE(layout.rects[1].center().x(), 140.0);

        // Negative bars: their labels under them, the axis lengthened downwards.
        input = bars({-300, -150}, 40, 60, QSizeF(50, 14));
        layout = PlaceBarLabels(input, plot, -300, 0);
        QVERIFY(!layout.fits && layout.axisMin < -300 && layout.axisMax == 0);
        layout = PlaceBarLabels(input, plot, layout.axisMin, 0);
        QVERIFY(layout.fits);
        QCOMPARE(layout.rects[1].top(), yOf(-150, layout.axisMin, 0) + kBarLabelSpacing);
        QVERIFY(layout.rects[0].bottom() <= plot.bottom() + 0.01);

        // A plot too low for a turned label and its spacing: no range helps; the labels stay
        // inside the plot, over the bars.
        const QRectF low(50, 10, 300, 62);
        layout = PlaceBarLabels(bars({100, 90}, 40, 60, QSizeF(61, 14)), low, 0, 100);
        QVERIFY(!layout.fits);
        QCOMPARE(layout.axisMax, 100.0);
        QVERIFY(apart(layout.rects));
        for (const QRectF &rect : std::as_const(layout.rects))
            QVERIFY(low.contains(rect));
    }

    // Round figures keep the labels' room: rounding the top out to a whole step would take room from
    // the labels under the negative bar, so the ends are whole steps that hold both sides; the axis
    // keeps a few ticks of 1, 2 or 5 times a power of 10.
    void roundFiguresKeepTheLabelsRoom_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("both sides") << QList<double>{245813.69, -1649.03};
        QTest::newRow("upwards only") << QList<double>{245813.69, 12172.83};
        QTest::newRow("downwards only") << QList<double>{-1.9, -0.97};
    }
    void roundFiguresKeepTheLabelsRoom()
    {
        QFETCH(QList<double>, values);
        const QRectF plot(80, 10, 170, 148);
        QList<BarLabelInput> bars;
        for (int i = 0; i < values.size(); ++i)
            bars.append({100.0 + 60 * i, 122.0 + 60 * i, values[i], QSizeF(64, 14)});   // turned: 64 high
        const double low = std::min(0.0, *std::min_element(values.begin(), values.end()));
        const double high = std::max(0.0, *std::max_element(values.begin(), values.end()));
        const BarLabelLayout wanted = PlaceBarLabels(bars, plot, low, high);
        QVERIFY(wanted.turned && !wanted.fits);
        const BarAxisRange axis = RoundBarLabelAxis(bars, plot, true, wanted.axisMin, wanted.axisMax);
        QVERIFY(axis.min <= low && axis.max >= high);
        QVERIFY(axis.ticks >= 2 && axis.ticks <= 6);
        const double step = (axis.max - axis.min) / (axis.ticks - 1);
        const double figure = step / std::pow(10.0, std::floor(std::log10(step)));
        QVERIFY2(qFuzzyCompare(figure, 1.0) || qFuzzyCompare(figure, 2.0) || qFuzzyCompare(figure, 5.0),
                 qPrintable(QString::number(step)));
        QCOMPARE(axis.min / step, std::round(axis.min / step));
        QVERIFY(PlaceBarLabels(bars, plot, axis.min, axis.max).fits);
        if (low < 0 && high > 0) {   // the fixture shows the fault: the ends rounded out apart lose the room
            const double min = std::floor(wanted.axisMin / step) * step;
            const double max = std::ceil(wanted.axisMax / step) * step;
            QVERIFY(!PlaceBarLabels(bars, plot, min, max).fits);
        } else {
            QCOMPARE(low < 0 ? axis.max : axis.min, 0.0);
        }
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
