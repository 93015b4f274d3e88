// The home page's business-analysis panel on a demo account set: the filter bar per analysis, a
// selection running once, the zoom, the stock-status chart, an overtaken run; and the information
// board's auto-refresh wiring.
#include "demopagefixture.h"
#include "dlgdataflowtest.h"

#include "analysis/chartrenderer.h"
#include "homepage/frmrefresh.h"
#include "homepage/refreshinterval.h"
#include "homepage/twips.h"
#include "framework/mdimain.h"
#include "platform/ui/barchart.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/spreadgrid.h"
#include "testmain.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QTest>

using namespace qv;
using namespace qv::test;
using homepage::dlgDataFlow;
using homepage::dlgDataFlowTest;

namespace {

QColor background(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

QStringList items(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Every item of the list would show whole in its closed box.
QString itemCutOff(const QComboBox *combo)
{
    // The style's own width for a box showing the text (frame, arrow and the label's margins).
    QStyleOptionComboBox option;
    option.initFrom(combo);
    for (int i = 0; i < combo->count(); ++i) {
        const QSize text(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), combo->fontMetrics().height());
        if (combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width() > combo->width())
            return combo->itemText(i);
    }
    return QString();
}

// The filter bar's lists show any of their items whole, and its controls stay apart, right of the
// panel's title.
void verifyFilterBarReadable(dlgDataFlow *page)
{
    dlgDataFlowTest ui = inside(page);
    QWidget *bar[] = {ui.lblSJ, ui.cboSJ, ui.lblDJ, ui.cboDJ, ui.lblDX, ui.cboDX, ui.imgSearch};
    for (QComboBox *combo : {ui.cboSJ, ui.cboDJ, ui.cboDX})
        if (combo->isVisibleTo(ui.picFx))
            QVERIFY2(itemCutOff(combo).isEmpty(), qPrintable(combo->objectName() + ": " + itemCutOff(combo)));
    for (size_t i = 0; i < std::size(bar); ++i) {
        if (!bar[i]->isVisibleTo(ui.picFx))
            continue;
        QVERIFY2(bar[i]->x() > ui.lblJYFX->geometry().right(), qPrintable(bar[i]->objectName()));
        for (size_t j = i + 1; j < std::size(bar); ++j)
            if (bar[j]->isVisibleTo(ui.picFx))
                QVERIFY2(bar[i]->geometry().right() < bar[j]->x(),
                         qPrintable(bar[i]->objectName() + " reaches " + bar[j]->objectName()));
    }
}

} // namespace

class tst_AnalysisPanel : public QObject
{
    Q_OBJECT

private slots:
    void filterBarPerAnalysis_data();
    void filterBarPerAnalysis();
    void filterListsFitALargerFont();
    void selectionRunsOnceAndListsRerun();
    void stockStatusChartOnDemoSet();
    void otherAnalysisNeverShowsOldChart();
    void overtakenRunDrawsNothing();
    void zoomTogglesAndRelabels();
    void customerNamesShowAsGiven_data();
    void customerNamesShowAsGiven();
    void panelLaidOutInside();
    void refreshFromStoredSetting_data();
    void refreshFromStoredSetting();
    void refreshDialogAppliesToPage();
};

void tst_AnalysisPanel::filterBarPerAnalysis_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("time");
    QTest::addColumn<QString>("second");        // "" hidden, "currency" the currency list
    QTest::addColumn<QStringList>("objects");   // empty: hidden
    QTest::newRow("profit") << 0 << false << true << "单据" << QStringList{"物料", "客户", "部门", "业务员"};
    QTest::newRow("receipts") << 1 << false << true << "币别" << QStringList{"客户", "供应商"};
    QTest::newRow("stock status") << 2 << false << false << "" << QStringList{};
    QTest::newRow("orders") << 3 << true << true << "" << QStringList{};
    QTest::newRow("overstock") << 4 << false << false << "" << QStringList{"超储", "短缺"};
}

void tst_AnalysisPanel::filterBarPerAnalysis()
{
    QFETCH(int, index);
    QFETCH(bool, grid);
    QFETCH(bool, time);
    QFETCH(QString, second);
    QFETCH(QStringList, objects);
    DemoPageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    // The time list is changed first: the selection puts it back to "本日".
    click(ui.lblWork[3]);
    ui.cboSJ->setCurrentIndex(5);

    click(ui.lblWork[index]);
    QCOMPARE(ui.mCurrentAnalysis, index);
    QVERIFY(!ui.mSelectingAnalysis);
    QCOMPARE(ui.lblWork[index]->cursor().shape(), Qt::BitmapCursor); // the hand again
    for (int j = 0; j < 5; ++j)
        QCOMPARE(background(ui.picWork[j]), j == index ? QColor(255, 255, 255) : QColor(228, 242, 255));

    QCOMPARE(ui.fpSpread->isVisibleTo(ui.picFx), grid);
    QCOMPARE(ui.lblNoData->isVisibleTo(ui.picFx), !grid);
    QVERIFY(ui.imgSearch->isVisibleTo(ui.picFx));
    QCOMPARE(ui.cboSJ->isVisibleTo(ui.picFx), time);
    QCOMPARE(ui.lblSJ->isVisibleTo(ui.picFx), time);
    if (time)
        QCOMPARE(ui.cboSJ->currentText(), QStringLiteral("本日"));
    QCOMPARE(ui.cboDJ->isVisibleTo(ui.picFx), !second.isEmpty());
    QCOMPARE(ui.lblDJ->isVisibleTo(ui.picFx), !second.isEmpty());
    if (!second.isEmpty())
        QCOMPARE(ui.lblDJ->text(), second);
    if (index == 0)
        QCOMPARE(items(ui.cboDJ), (QStringList{"出库单", "发票"}));
    if (index == 1) {
        // The demo set's currencies, their ids as item data, the first selected.
        QVERIFY(ui.cboDJ->count() > 0);
        QCOMPARE(ui.cboDJ->currentIndex(), 0);
        QCOMPARE(ui.cboDJ->itemData(0).metaType().id(), QMetaType::Int);
        QVERIFY(ui.cboDJ->itemData(0).toInt() > 0);
    }
    QCOMPARE(ui.cboDX->isVisibleTo(ui.picFx), !objects.isEmpty());
    if (!objects.isEmpty()) {
        QCOMPARE(items(ui.cboDX), objects);
        QCOMPARE(ui.cboDX->currentIndex(), 0);
    }
    verifyFilterBarReadable(page);
}

void tst_AnalysisPanel::filterListsFitALargerFont()
{
    // A desktop whose font is larger than the one the bar was laid out for ("人民币" was cut off).
    const QFont before = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.25);
    QApplication::setFont(larger);
    DemoPageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    for (int index : {1, 0, 4, 3}) {
        click(inside(page).lblWork[index]);
        QCOMPARE(inside(page).mCurrentAnalysis, index);
        verifyFilterBarReadable(page);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("analysis %1").arg(index)));
    }
}

void tst_AnalysisPanel::selectionRunsOnceAndListsRerun()
{
    DemoPageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    click(ui.lblWork[2]);
    EventCounter draws(ui.MSChart, QEvent::Show);
    EventCounter pageCursor(page, QEvent::CursorChange);

    // Re-selecting draws once.
    click(ui.lblWork[2]);
    QCOMPARE(draws.count, 1);
    // The query button runs the selected analysis again, under the hourglass.
    click(ui.imgSearch);
    QCOMPARE(draws.count, 2);
    QCOMPARE(pageCursor.shapes, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));

    // Selecting an analysis with lists refills them without a run from the lists' notifications
    // (a run from a list goes through the query and sets the page's hourglass).
    pageCursor.shapes.clear();
    click(ui.lblWork[0]);
    click(ui.lblWork[0]);
    QCOMPARE(pageCursor.shapes, QList<Qt::CursorShape>{});
    // A list the user changes runs the analysis at once, under the hourglass; so does each list.
    ui.cboSJ->setCurrentIndex(3);
    ui.cboDJ->setCurrentIndex(1);
    ui.cboDX->setCurrentIndex(2);
    QCOMPARE(pageCursor.shapes.count(Qt::WaitCursor), 3);
    QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
}

void tst_AnalysisPanel::stockStatusChartOnDemoSet()
{
    DemoPageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    const int boxes = f.messages.count();
    click(ui.lblWork[2]);
    QCOMPARE(f.messages.count(), boxes);
    QVERIFY(ui.MSChart->isVisible());
    const platform::BarChartModel &m = ui.MSChart->model();
    QCOMPARE(m.rowCount(), 1);
    QVERIFY(m.columnCount() >= 2);
    QVERIFY(m.columnCount() <= 7);
    QCOMPARE(m.valueAxisTitle, QStringLiteral("数量"));
    QCOMPARE(m.categoryAxisTitle, QStringLiteral("仓库"));
    for (int c = 0; c < m.columnCount(); ++c) {
        QVERIFY(!m.columnNames.at(c).isEmpty());
        if (c > 0)
            QVERIFY(m.values[0][c] <= m.values[0][c - 1]); // largest stock first
    }
}

void tst_AnalysisPanel::otherAnalysisNeverShowsOldChart()
{
    DemoPageFixture f;
    f.exec(f.acctPath, {"UPDATE t_ICItem SET FLowLimit = 0, FHighLimit = 0"}); // no item over or under its limits
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    click(ui.lblWork[2]);
    QVERIFY(ui.MSChart->isVisible());
    const QStringList stockColumns = ui.MSChart->model().columnNames;

    // Another analysis that draws nothing shows "无显示数据", not the stock chart under its button.
    click(ui.lblWork[4]);
    QVERIFY(!ui.MSChart->isVisible());
    QVERIFY(ui.lblNoData->isVisible());
    // The order grid hides the chart; back on the stock status, its chart shows again.
    click(ui.lblWork[3]);
    QVERIFY(!ui.MSChart->isVisible());
    QVERIFY(ui.fpSpread->isVisible());
    click(ui.lblWork[2]);
    QVERIFY(ui.MSChart->isVisible());
    QVERIFY(!ui.fpSpread->isVisible());
    QCOMPARE(ui.MSChart->model().columnNames, stockColumns);
}

void tst_AnalysisPanel::overtakenRunDrawsNothing()
{
    DemoPageFixture f;
    f.exec(f.acctPath, {"UPDATE t_ICItem SET FLowLimit = 0, FHighLimit = 0"}); // analysis 4 finds nothing
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    EventCounter draws(ui.MSChart, QEvent::Show);
    // A click on analysis 4 waiting in the queue comes through while the stock status starts.
    QMetaObject::invokeMethod(page, [page] { click(inside(page).lblWork[4]); }, Qt::QueuedConnection);
    click(ui.lblWork[2]);
    QCOMPARE(ui.mCurrentAnalysis, 4);
    QCOMPARE(draws.count, 0);
    QVERIFY(!ui.MSChart->isVisible());
    QCOMPARE(ui.MSChart->model().columnCount(), 0);
    QCOMPARE(ui.analysisContext().runDepth, 0);
    QVERIFY(!ui.mSelectingAnalysis);

    // The next run is not held back.
    click(ui.lblWork[2]);
    QCOMPARE(draws.count, 1);
    QVERIFY(ui.MSChart->isVisible());
}

void tst_AnalysisPanel::zoomTogglesAndRelabels()
{
    DemoPageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    click(ui.lblWork[1]);
    // A receipts chart with one long and one short customer name.
    auto rs = platform::Recordset::fromRows({"FCustName", "FAmountFor", "FReceiveAmountFor"},
                                            {{"宁波曜岚商贸有限公司", 10, 5}, {"甲公司", 3, 1}});
    ui.ShowChartDrawing(analysis::DrawAnalysisChart(ui.analysisContext(), rs.get(), 1, 0, ui.MSChart->model()));
    QCOMPARE(ui.MSChart->model().rowNames, (QStringList{"宁波曜..", "甲公司"}));
    QCOMPARE(ui.MSChart->toolTip(), QStringLiteral("双击放大"));

    // Double-clicking the chart covers the page.
    auto *view = ui.MSChart->findChild<QChartView *>();
    QVERIFY(view);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(ui.mChartZoomed);
    QCOMPARE(ui.picFx->geometry(), QRect(QPoint(0, 0), ui.picBack->size()));
    QCOMPARE(ui.MSChart->toolTip(), QStringLiteral("双击缩小"));
    QCOMPARE(ui.MSChart->model().rowNames, (QStringList{"宁波曜岚商贸有限公司", "甲公司"}));

    // Re-selecting keeps the zoom; the empty content area and the order grid toggle it too.
    click(ui.lblWork[3]);
    QVERIFY(ui.mChartZoomed);
    QCOMPARE(ui.MSChart->toolTip(), QStringLiteral("双击缩小"));
    ui.fpSpread->cellDoubleClicked(1, 1);
    QVERIFY(!ui.mChartZoomed);
    QCOMPARE(ui.MSChart->toolTip(), QStringLiteral("双击放大"));
    QTest::mouseDClick(ui.picNopic, Qt::LeftButton, {}, QPoint(ui.picNopic->width() - 2, 2));
    QVERIFY(ui.mChartZoomed);
    QTest::mouseDClick(ui.lblNoData, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!ui.mChartZoomed);
}

// The receipts chart's customer names as the page shows them, whole or shortened to their first
// three characters and "..", at the page's sizes on an 800x600 and a 1024x768 screen, with the
// panel enlarged or not: each name shown as given, in its own category, none cut by the axis.
void tst_AnalysisPanel::customerNamesShowAsGiven_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<QStringList>("names");
    const QStringList whole{"杭州滨江青橙电子商务有限公司", "宁波曜岚商贸有限公司", "甲公司"};
    const QStringList shortened{"杭州滨..", "宁波曜..", "甲公司"};
    QTest::newRow("800x600") << QSize(800, 600) << false << shortened;
    QTest::newRow("800x600, enlarged") << QSize(800, 600) << true << whole;
    QTest::newRow("1024x768") << QSize(1024, 768) << false << shortened;
    QTest::newRow("1024x768, enlarged") << QSize(1024, 768) << true << whole;
}

void tst_AnalysisPanel::customerNamesShowAsGiven()
{
    QFETCH(QSize, screen);
    QFETCH(bool, zoomed);
    QFETCH(QStringList, names);
    platform::ScreenMetrics::setCurrent(platform::ScreenMetrics(96, 96, screen.width(), screen.height()));
    const auto reset = qScopeGuard([] { platform::ScreenMetrics::resetCurrent(); });
    DemoPageFixture f;
    framework::MDIMain::instance()->resize(screen);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    click(ui.lblWork[1]);
    auto rs = platform::Recordset::fromRows({"FCustName", "FAmountFor", "FReceiveAmountFor"},
                                            {{"杭州滨江青橙电子商务有限公司", 245813.69, 12172.83},
                                             {"宁波曜岚商贸有限公司", 73041.56, 11914.05},
                                             {"甲公司", -1649.03, -1650.0}});
    ui.ShowChartDrawing(analysis::DrawAnalysisChart(ui.analysisContext(), rs.get(), 1, 0, ui.MSChart->model()));
    if (zoomed)
        QTest::mouseDClick(ui.MSChart->findChild<QChartView *>()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(ui.mChartZoomed, zoomed);
    QCOMPARE(ui.MSChart->model().rowNames, names);

    // The names as the axis shows them, each in the category of its bars.
    QChart *chart = ui.MSChart->chart();
    auto shownNames = [chart] {
        QMap<QString, QRectF> shown;
        for (QGraphicsItem *item : chart->scene()->items()) {
            auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            if (text && text->isVisible())
                shown.insert(text->toPlainText().remove(QLatin1Char('\n')), text->sceneBoundingRect());
        }
        return shown;
    };
    QTRY_VERIFY(shownNames().contains(names.first()));
    const QMap<QString, QRectF> shown = shownNames();
    const QRectF plot = chart->plotArea();
    const double category = plot.width() / names.size();
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(shown.contains(names[i]), qPrintable(QStringList(shown.keys()).join(" | ")));
        const QRectF rect = shown.value(names[i]);
        QVERIFY2(rect.left() >= plot.left() + i * category && rect.right() <= plot.left() + (i + 1) * category,
                 qPrintable(names[i]));
        QVERIFY(rect.top() >= plot.bottom() && rect.bottom() <= chart->rect().bottom());
    }
    if (const QString dir = qEnvironmentVariable("QV_GRAB_DIR"); !dir.isEmpty())
        ui.MSChart->grab().save(QStringLiteral("%1/receipts-%2.png").arg(dir, QTest::currentDataTag()).replace(' ', '-'));
}

void tst_AnalysisPanel::panelLaidOutInside()
{
    DemoPageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    ui.mWidthFactor = 1;
    homepage::moveTw(ui.picFx, 0, 0, 9000, 5000);
    ui.picFx_Resize();
    QCOMPARE(homepage::twWidth(ui.imgHx), 8970.0);
    QCOMPARE(homepage::twLeft(ui.imgSearch), 7905.0);
    // The list is at least as wide as laid out (975), wider where its items need it.
    QVERIFY(homepage::twWidth(ui.cboDX) >= 975.0);
    QCOMPARE(homepage::twLeft(ui.cboDX), 7905.0 - 50 - homepage::twWidth(ui.cboDX));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(homepage::twTop(ui.picWork[i]), 545.0 + i * 360);
        QCOMPARE(ui.lblWork[i]->cursor().shape(), Qt::BitmapCursor);
    }
    const double nopicWidth = 9000 - (60 + 2070 + 15) - 120;
    QCOMPARE(homepage::twWidth(ui.picNopic), nopicWidth);
    QCOMPARE(homepage::twHeight(ui.fpSpread), 1695.0);
    QCOMPARE(ui.fpSpread->ColWidth(1), nopicWidth / 3 - 15);
    QCOMPARE(homepage::twWidth(ui.MSChart), nopicWidth - 240);
    // Too narrow for the content area: it keeps its size, the buttons are still placed.
    homepage::moveTw(ui.picFx, 0, 0, 2000, 5000);
    ui.picFx_Resize();
    QCOMPARE(homepage::twWidth(ui.picNopic), nopicWidth);
    QCOMPARE(homepage::twWidth(ui.imgHx), 1970.0);

    QCOMPARE(ui.lblJYFX->text(), QStringLiteral("经营分析"));
    QVERIFY(ui.lblJYFX->font().bold());
    QCOMPARE(ui.lblJYFX->font().pointSize(), 9);
    QCOMPARE(ui.lblJYFX->palette().color(QPalette::WindowText), QColor(74, 93, 143));
    QCOMPARE(ui.lblNoData->palette().color(QPalette::WindowText), QColor(90, 138, 205));
}

void tst_AnalysisPanel::refreshFromStoredSetting_data()
{
    QTest::addColumn<QString>("stored");  // "" none
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("period");
    QTest::newRow("none") << "" << false << 0;
    QTest::newRow("five minutes") << "5" << true << 300;
    QTest::newRow("one and a half") << "1.5" << true << 90;
    QTest::newRow("zero minutes") << "00" << true << 0;
    QTest::newRow("beyond the tick count") << "99999999999" << false << 0;
}

void tst_AnalysisPanel::refreshFromStoredSetting()
{
    QFETCH(QString, stored);
    QFETCH(bool, on);
    QFETCH(int, period);
    DemoPageFixture f;
    if (!stored.isEmpty())
        homepage::SaveRefreshSetting(stored);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    QCOMPARE(ui.tmrRefresh->isActive(), on);
    QCOMPARE(ui.tmrRefresh->interval(), 1000);
    QCOMPARE(page->RefreshTime(), period);
    QCOMPARE(page->RefreshTimeIncreament(), 0);
    if (!on)
        return;
    // Ticks count up to the period; the manual refresh leaves the count alone. The page's own
    // timer is held so that only these ticks count, however slowly the test runs.
    ui.tmrRefresh->stop();
    page->setRefreshTime(3);
    ui.tmrRefresh_Timer();
    ui.tmrRefresh_Timer();
    QCOMPARE(page->RefreshTimeIncreament(), 2);
    click(ui.lblRefresh);
    QCOMPARE(page->RefreshTimeIncreament(), 2);
    ui.tmrRefresh_Timer();
    QCOMPARE(page->RefreshTimeIncreament(), 0);
}

void tst_AnalysisPanel::refreshDialogAppliesToPage()
{
    DemoPageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    QVERIFY(!inside(page).tmrRefresh->isActive());
    page->setRefreshTimeIncreament(7);
    // The main window opens the dialog by name; the user sets two minutes.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<homepage::frmRefresh *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QRadioButton *>("optRef")->click();
        dialog->findChild<QLineEdit *>("txtValue")->setText(" 2 ");
        dialog->findChild<QPushButton *>("cmdOK")->click();
    });
    platform::dispatch::call(page, QStringLiteral("ShowRefreshDialog"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(inside(page).tmrRefresh->isActive());
    QCOMPARE(platform::dispatch::get(page, QStringLiteral("RefreshTime")).toInt(), 120);
    QCOMPARE(platform::dispatch::get(page, QStringLiteral("RefreshTimeIncreament")).toInt(), 0);
    QCOMPARE(homepage::ReadRefreshSetting(), QStringLiteral("2"));
}

QV_TEST_MAIN(tst_AnalysisPanel)
#include "tst_analysispanel.moc"
