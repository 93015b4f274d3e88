// The laid-out home page on real widgets: at a table of window and screen sizes every panel stays
// inside the window, the banner and head bar span it, the board's grids show their captions
// without header bars or scroll bars, and the report column shows its list and both buttons; the
// frames and lines show, the links and image buttons follow the pointer, and the industry's banner
// replaces the product banner. Set QV_GRAB_DIR to a folder to keep a picture of the page at each size.
#include "demopagefixture.h"
#include "dlgdataflowtest.h"

#include "framework/globals.h"
#include "framework/mdimain.h"
#include "homepage/dlgdataflow.h"
#include "homepage/elidedlabel.h"
#include "homepage/imagebuttons.h"
#include "homepage/twips.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/spreadgrid.h"
#include "testmain.h"

#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>

using namespace qv;
using namespace qv::test;
using homepage::dlgDataFlow;
using homepage::dlgDataFlowTest;
using platform::ScreenMetrics;
using platform::SpreadGrid;

namespace {

// The widget's rectangle in the coordinates of one of its ancestors.
QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QString describe(const QWidget *widget, const QRect &rect, const QRect &within)
{
    return QStringLiteral("%1 at %2,%3 %4x%5 not inside %6x%7")
        .arg(widget->objectName())
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(within.width())
        .arg(within.height());
}

// Fails unless the widget lies inside the ancestor's area, with a size of its own.
#define VERIFY_INSIDE(widget, ancestor)                                                                \
    do {                                                                                               \
        const QRect r_ = rectIn(widget, ancestor);                                                     \
        QVERIFY2(!r_.isEmpty() && (ancestor)->rect().contains(r_), qPrintable(describe(widget, r_, (ancestor)->rect()))); \
    } while (false)

// The cell's text is shown whole: it fits its column (spans included) with the item's margins.
bool cellTextFits(const SpreadGrid *grid, int col, int row)
{
    const QTableWidgetItem *item = grid->item(row - 1, col - 1);
    if (!item || item->text().isEmpty())
        return true;
    int width = 0;
    for (int c = col - 1; c < col - 1 + grid->columnSpan(row - 1, col - 1); ++c)
        width += grid->columnWidth(c);
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    return QFontMetrics(item->font()).horizontalAdvance(item->text()) + margins <= width;
}

// A mouse move over the widget at the given point, in its own pixels.
void moveOver(QWidget *widget, QPoint at = QPoint(3, 3))
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The pointer leaving the widget.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The longest run of pixels of the colour in any one row of the picture.
int longestRun(const QImage &image, const QColor &colour)
{
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = QColor(image.pixel(x, y)) == colour ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

class tst_HomePageLayout : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ScreenMetrics::resetCurrent(); }
    void pageFitsTheWindow_data();
    void pageFitsTheWindow();
    void resizedWhileInactiveLaidOutOnActivation();
    void restoredPageIsLaidOutForItsWindow();
    void framesAndLinesPainted();
    void linksAndButtonsFollowThePointer();
    void hotLinksShowTheirUnderline_data();
    void hotLinksShowTheirUnderline();
    void industryBanner_data();
    void industryBanner();
};

void tst_HomePageLayout::pageFitsTheWindow_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::newRow("1024x768") << QSize(1024, 768) << QSize(1024, 768);
    QTest::newRow("1280x800") << QSize(1280, 800) << QSize(1280, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("800x600 screen") << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("small window on a wide screen") << QSize(1920, 1080) << QSize(900, 620);
    QTest::newRow("below the main window's minimum") << QSize(1920, 1080) << QSize(640, 480);
}

void tst_HomePageLayout::pageFitsTheWindow()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    ScreenMetrics::setCurrent(ScreenMetrics(96, 96, screen.width(), screen.height()));
    HomePageFixture f;
    for (int i = 0; i < 6; ++i)
        f.addElement(0, 2, i, QStringLiteral("常用报表%1").arg(i), 3, true, i);
    f.addElement(0, 2, 6, QStringLiteral("采购订单执行情况明细表（按供应商）"), 3, true, 6);
    f.openLocal();
    framework::MDIMain *main = framework::MDIMain::instance();
    main->resize(window);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page && framework::gHomePageReady);
    dlgDataFlowTest ui = inside(page);
    // Laid out for the window's size at the first build and again on every resize after it.
    main->resize(window + QSize(40, 30));
    main->resize(window);
    QTRY_COMPARE(ui.picBack->size(), page->contentsRect().size());
    QWidget *back = ui.picBack;

    for (QWidget *panel : {ui.picTop, ui.picHead, ui.picLeft, ui.picMid, ui.picFx, ui.picRight})
        VERIFY_INSIDE(panel, back);
    // Side by side under the head bar, the analysis panel under the board.
    QCOMPARE(ui.picHead->y(), ui.picTop->geometry().bottom() + 1);
    QCOMPARE(ui.picLeft->y(), ui.picHead->geometry().bottom() + 1);
    QVERIFY(ui.picMid->x() >= ui.picLeft->geometry().right());
    QVERIFY(ui.picRight->x() >= ui.picMid->geometry().right());
    QVERIFY(ui.picFx->y() >= ui.picMid->geometry().bottom());
    QVERIFY(ui.picFx->geometry().right() < ui.picRight->x());

    // The banner and the head bar across the whole width.
    QCOMPARE(ui.picTop->width(), back->width());
    QCOMPARE(ui.picTop->height(), ui.imgLogo->height());
    QCOMPARE(rectIn(ui.imgQuorvel, back).right(), back->rect().right());
    QCOMPARE(ui.imgScreth->x(), ui.imgLogo->geometry().right() + 1);
    QVERIFY(!ui.imgLogo->pixmap().isNull());
    for (QWidget *control : {ui.lblLeftTitle, ui.lblXXKB, ui.imgRefresh, ui.lblRefresh, ui.lblCYBB})
        VERIFY_INSIDE(control, ui.picHead);
    QVERIFY(ui.lblRefresh->geometry().right() < ui.imgList->x());

    // The board: three tiles, each with its grid showing its captions and nothing else.
    for (int i = 0; i < 3; ++i) {
        VERIFY_INSIDE(ui.picTx[i], ui.picMid);
        SpreadGrid *grid = ui.fpGrid[i];
        VERIFY_INSIDE(grid, ui.picTx[i]);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
        QVERIFY(!grid->verticalScrollBar()->isVisible());
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            columns += grid->columnWidth(c);
        QVERIFY2(columns <= grid->viewport()->width(), qPrintable(grid->objectName()));
        for (int row = 1; row <= grid->maxRows(); ++row)
            for (int col = 1; col < grid->maxCols(); ++col)
                QVERIFY2(cellTextFits(grid, col, row),
                         qPrintable(QStringLiteral("%1 cell %2,%3 \"%4\"")
                                        .arg(grid->objectName())
                                        .arg(col)
                                        .arg(row)
                                        .arg(grid->cellText(col, row))));
    }

    // The report column: the list's first label and the two buttons, apart.
    QLabel *first = ui.lblSub.at(0);
    QVERIFY(first->isVisibleTo(page));
    QCOMPARE(first->text(), QStringLiteral("常用报表0"));
    QVERIFY(rectIn(first, ui.picRight).left() >= 0);
    QVERIFY(rectIn(first, ui.picRight).bottom() < ui.imgImport->y());
    // A name too long for the column's visible width ends in "…" there rather than being cut off.
    for (QLabel *label : std::as_const(ui.lblSub)) {
        if (!label->isVisibleTo(page))
            continue;
        auto *link = qobject_cast<homepage::ElidedLabel *>(label);
        QVERIFY(link);
        const QString shown = link->shownText();
        const int room = label->parentWidget()->width() - label->x();
        QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= room, qPrintable(shown));
        QVERIFY2(shown == label->text() || shown.endsWith(QChar(0x2026)), qPrintable(shown));
    }
    VERIFY_INSIDE(ui.imgImport, ui.picRight);
    VERIFY_INSIDE(ui.imgSet, ui.picRight);
    QVERIFY(!ui.imgImport->geometry().intersects(ui.imgSet->geometry()));
    QVERIFY(!ui.imgImport->pixmap().isNull());

    if (const QString dir = qEnvironmentVariable("QV_GRAB_DIR"); !dir.isEmpty())
        page->grab().save(QStringLiteral("%1/homepage-%2.png").arg(dir, QTest::currentDataTag()).replace(' ', '-'));
}

void tst_HomePageLayout::resizedWhileInactiveLaidOutOnActivation()
{
    ScreenMetrics::setCurrent(ScreenMetrics(96, 96, 1280, 800));
    HomePageFixture f;
    framework::MDIMain *main = framework::MDIMain::instance();
    main->resize(1024, 700);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    auto *other = new QWidget;
    QMdiSubWindow *child = main->mdiArea()->addSubWindow(other);
    child->show();
    main->mdiArea()->setActiveSubWindow(child);
    QTRY_VERIFY(!framework::gHomePageActive);

    main->resize(1280, 800);
    QTest::qWait(50);
    child->close();
    main->mdiArea()->setActiveSubWindow(page);
    QTRY_VERIFY(framework::gHomePageActive);
    QTRY_COMPARE(ui.picBack->size(), page->contentsRect().size());
    QCOMPARE(rectIn(ui.picRight, ui.picBack).right(), ui.picBack->rect().right());
    QCOMPARE(ui.picTop->width(), ui.picBack->width());
}

// Restored by its own button, the page is a window of the work area's size whose panels lie
// inside its inner area, below its title bar.
void tst_HomePageLayout::restoredPageIsLaidOutForItsWindow()
{
    ScreenMetrics::setCurrent(ScreenMetrics(96, 96, 1024, 768));
    HomePageFixture f;
    framework::MDIMain *main = framework::MDIMain::instance();
    main->resize(1024, 740);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    const QSize workArea = main->mdiArea()->viewport()->size();
    page->showNormal();
    QCOMPARE(page->size(), workArea);
    QTRY_COMPARE(ui.picBack->size(), page->contentsRect().size());
    for (QWidget *panel : {ui.picTop, ui.picHead, ui.picLeft, ui.picMid, ui.picFx, ui.picRight})
        VERIFY_INSIDE(panel, ui.picBack);
    VERIFY_INSIDE(ui.imgImport, ui.picRight);
}

void tst_HomePageLayout::framesAndLinesPainted()
{
    ScreenMetrics::setCurrent(ScreenMetrics(96, 96, 1280, 800));
    HomePageFixture f;
    framework::MDIMain::instance()->resize(1280, 800);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    QTRY_COMPARE(ui.picBack->size(), page->contentsRect().size());
    const QImage shot = ui.picBack->grab().toImage();
    const auto colourAt = [&](const QWidget *widget, QPoint at) {
        return QColor(shot.pixel(widget->mapTo(ui.picBack, at)));
    };
    const QColor frame(165, 193, 216);
    // One pixel outside the analysis panel, a tile and the selected analysis button.
    QCOMPARE(colourAt(ui.picFx, QPoint(-1, 20)), frame);
    QCOMPARE(colourAt(ui.picFx, QPoint(20, ui.picFx->height())), frame);
    QCOMPARE(colourAt(ui.picTx[1], QPoint(ui.picTx[1]->width(), 30)), frame);
    QCOMPARE(colourAt(ui.picWork[0], QPoint(5, -1)), frame);
    // The tile's grid has its left edge one pixel before it.
    QCOMPARE(colourAt(ui.fpGrid[2], QPoint(-1, 3)), frame);
    // The report column's dotted left edge and the separator 10 pixels above the import button.
    const QColor dotted(192, 192, 224);
    QCOMPARE(colourAt(ui.picRight, QPoint(0, 0)), dotted);
    QCOMPARE(colourAt(ui.picRight, QPoint(0, ui.imgImport->y() - 10)), dotted);
    QCOMPARE(colourAt(ui.picRight, QPoint(6, ui.imgImport->y() - 10)), dotted);
}

void tst_HomePageLayout::linksAndButtonsFollowThePointer()
{
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    // A link stays hot until the pointer reaches another link of either group: leaving it, as the
    // pointer does on its way to the column, changes nothing.
    moveOver(ui.lblLeft[3]);
    QVERIFY(homepage::isLinkHot(ui.lblLeft[3]));
    leave(ui.lblLeft[3]);
    moveOver(ui.picLeft);
    QVERIFY(homepage::isLinkHot(ui.lblLeft[3]));
    moveOver(ui.lblBottom[0]);
    QVERIFY(homepage::isLinkHot(ui.lblBottom[0]));
    QVERIFY(!homepage::isLinkHot(ui.lblLeft[3]));
    leave(ui.lblBottom[0]);
    QVERIFY(homepage::isLinkHot(ui.lblBottom[0]));
    // The refresh link is hot over itself, stays so when left, and is plain again over the
    // board's head strip.
    moveOver(ui.lblRefresh);
    QVERIFY(homepage::isLinkHot(ui.lblRefresh));
    leave(ui.lblRefresh);
    QVERIFY(homepage::isLinkHot(ui.lblRefresh));
    moveOver(ui.imgXXKB);
    QVERIFY(!homepage::isLinkHot(ui.lblRefresh));
    QCOMPARE(ui.lblRefresh->palette().color(QPalette::WindowText), homepage::kCaptionColor);

    // The image buttons show their design state, the hot picture under the pointer and their
    // resting state again when it moves off.
    for (QLabel *button : {ui.imgImport, ui.imgSet, ui.imgSearch})
        QCOMPARE(homepage::shownButtonState(button), int(homepage::ButtonFocused));
    moveOver(ui.imgSet);
    QCOMPARE(homepage::shownButtonState(ui.imgSet), int(homepage::ButtonHot));
    QVERIFY(ui.mButtonCaptured);
    moveOver(ui.imgSet, QPoint(-5, 3));
    QCOMPARE(homepage::shownButtonState(ui.imgSet), int(homepage::ButtonFocused));
    QVERIFY(!ui.mButtonCaptured);
}

// A hot link is drawn underlined: a line of its hot colour under its whole caption.
void tst_HomePageLayout::hotLinksShowTheirUnderline_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("refresh link") << "lblRefresh";
    QTest::newRow("master-data link") << "lblLeft(0)";
    QTest::newRow("statement link") << "lblBottom(2)";
}

void tst_HomePageLayout::hotLinksShowTheirUnderline()
{
    QFETCH(QString, link);
    ScreenMetrics::setCurrent(ScreenMetrics(96, 96, 1024, 768));
    HomePageFixture f;
    framework::MDIMain::instance()->resize(1024, 740);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    auto *label = page->findChild<QLabel *>(link);
    QVERIFY(label);
    moveOver(label);
    QVERIFY(homepage::isLinkHot(label));
    const int captionWidth = label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY2(longestRun(label->grab().toImage(), homepage::kLinkHotColor) >= captionWidth,
             qPrintable(QStringLiteral("%1 %2x%3, caption %4 px wide")
                            .arg(link)
                            .arg(label->width())
                            .arg(label->height())
                            .arg(captionWidth)));
}

void tst_HomePageLayout::industryBanner_data()
{
    QTest::addColumn<QString>("industry");
    QTest::addColumn<bool>("file");
    QTest::addColumn<QSize>("logo");
    QTest::newRow("industry with its banner") << "3" << true << QSize(40, 20);
    QTest::newRow("industry without a banner file") << "3" << false << QSize(392, 62);
    QTest::newRow("no industry") << "0" << true << QSize(392, 62);
}

void tst_HomePageLayout::industryBanner()
{
    QFETCH(QString, industry);
    QFETCH(bool, file);
    QFETCH(QSize, logo);
    DemoPageFixture f; // a whole account set: the board and the first analysis find their data
    const QString com = f.config.path() + QStringLiteral("/system/QAVCOM/");
    QVERIFY(QDir().mkpath(com + QStringLiteral("bmp")));
    QFile ini(com + QStringLiteral("QAVBaseScheme.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[industry]\r\nindustryID=" + industry.toLatin1() + "\r\n");
    ini.close();
    if (file) {
        QImage banner(40, 20, QImage::Format_RGB32);
        banner.fill(Qt::darkCyan);
        QVERIFY(banner.save(com + QStringLiteral("bmp/main_zolt_3.bmp")));
    }
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    QCOMPARE(inside(page).imgLogo->pixmap().size(), logo);
    QCOMPARE(f.messages.count(), 0);
}

QV_TEST_MAIN(tst_HomePageLayout)
#include "tst_homepagelayout.moc"
