// The home page's layout numbers, computed on a model of its controls in twips.
#include "homepage/pagelayout.h"
#include "platform/ui/screenmetrics.h"
#include "testmain.h"

#include <QTest>

using namespace qv::homepage;
using qv::platform::ScreenMetrics;

namespace {

// The page's controls at their design sizes (positions as the design left them, all at 0, 0).
TwipsGeometry designGeometry()
{
    // Every control starts at (0, 0) with its design size. The tests then check where the layout
    // functions move and size them.
    TwipsGeometry g;
    auto size = [&g](const QString &name, double w, double h) { g.set(name, QRectF(0, 0, w, h)); };
    size(QStringLiteral("imgLogo"), 5880, 930);
    size(QStringLiteral("imgQuorvel"), 1545, 930);
    size(QStringLiteral("imgScreth"), 330, 930);
    size(QStringLiteral("lblLeftTitle"), 720, 180);
    size(QStringLiteral("imgLine"), 30, 405);
    size(QStringLiteral("imgList"), 30, 405);
    size(QStringLiteral("lblXXKB"), 720, 180);
    size(QStringLiteral("lblRefresh"), 360, 180);
    size(QStringLiteral("imgRefresh"), 240, 240);
    size(QStringLiteral("lblCYBB"), 720, 180);
    size(QStringLiteral("VScrollRpt"), 255, 3000);
    size(QStringLiteral("imgImport"), 930, 315);
    size(QStringLiteral("imgSet"), 930, 315);
    size(QStringLiteral("imgLeftLine"), 15, 2865);
    size(QStringLiteral("imgSep"), 2595, 405);
    size(QStringLiteral("lblCWFX"), 720, 180);
    size(QStringLiteral("imgPic"), 2910, 4140);
    // Array controls get one entry per index, named with arrayName.
    for (int i = 0; i < kMasterLinks; ++i) {
        size(arrayName(QStringLiteral("imgLeft"), i), 240, 240);
        size(arrayName(QStringLiteral("lblLeft"), i), 1665, 255);
    }
    for (int i = 0; i < kStatementLinks; ++i) {
        size(arrayName(QStringLiteral("imgBottom"), i), 240, 240);
        size(arrayName(QStringLiteral("lblBottom"), i), 1755, 255);
    }
    for (int i = 0; i < kBoardTiles; ++i) {
        size(arrayName(QStringLiteral("lblTx"), i), 1080, 180);
        size(arrayName(QStringLiteral("lblXt"), i), 900, 180);
        // Grid 0 is designed shorter (1205) than grids 1 and 2 (2335).
        size(arrayName(QStringLiteral("fpGrid"), i), 3000, i == 0 ? 1205 : 2335);
    }
    return g;
}

// fS becomes the screen factor, fW the width factor and fD the DPI factor, which defaults to 1.
ScaleFactors factors(double fS, double fW, double fD = 1)
{
    ScaleFactors f;
    f.screen = fS;
    f.width = fW;
    f.dpi = fD;
    return f;
}

void compareRect(const TwipsGeometry &g, const QString &name, const QRectF &expected)
{
    const QRectF r = g.rect(name);
    // Each coordinate is compared within 1e-6, because layouts multiply by factors such as 0.78125
    // and sqrt(0.5).
    if (qAbs(r.x() - expected.x()) > 1e-6 || qAbs(r.y() - expected.y()) > 1e-6
        || qAbs(r.width() - expected.width()) > 1e-6 || qAbs(r.height() - expected.height()) > 1e-6) {
        // QFAIL returns from this helper only. The failure is still recorded, with a message
        // naming the control and both rectangles.
        QFAIL(qPrintable(QStringLiteral("%1 is (%2, %3, %4 x %5), expected (%6, %7, %8 x %9)")
                             .arg(name)
                             .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                             .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
    }
}

// 8 x 270 + 45: grid 1's eight rows and its separator.
constexpr double kBoardGridHeight = 2205; // grid 1's rows at 96 DPI

} // namespace

class tst_PageLayout : public QObject
{
    Q_OBJECT

private slots:
    void scaleFactors_data()
    {
        QTest::addColumn<int>("screenPx");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<double>("fS");
        QTest::addColumn<double>("fW");
        // The cases fit fS = screen width / 1024 below 1024 pixels (800 / 1024 = 0.78125). They
        // also fit fW = sqrt(page pixels / screen pixels), with the page counted at 15 twips a
        // pixel even at 120 DPI: 9600 / 15 = 640 of 1280 gives sqrt(0.5), and 15360 / 15 = 1024 of
        // 1280 gives sqrt(0.8).
        QTest::newRow("1280 px, page fills it") << 1280 << 96.0 << 19200.0 << 1.0 << 1.0;
        QTest::newRow("1024 px is not small") << 1024 << 96.0 << 15360.0 << 1.0 << 1.0;
        QTest::newRow("800 px screen") << 800 << 96.0 << 12000.0 << 0.78125 << 1.0;
        QTest::newRow("half the screen's width") << 1280 << 96.0 << 9600.0 << 1.0 << std::sqrt(0.5);
        QTest::newRow("120 DPI counts 15 twips a pixel") << 1280 << 120.0 << 15360.0 << 1.0 << std::sqrt(0.8);
    }
    void scaleFactors()
    {
        QFETCH(int, screenPx);
        QFETCH(double, dpi);
        QFETCH(double, pageWidth);
        ScaleFactors f;
        QFETCH(double, fS);
        QFETCH(double, fW);
        CalcScaleFactors(f, pageWidth, ScreenMetrics(dpi, dpi, screenPx, 768));
        QCOMPARE(f.screen, fS);
        // fW comes from a square root, so it is compared within a tolerance.
        QVERIFY(qAbs(f.width - fW) < 1e-12);
    }

    void scaleFactorsWithoutAScreenWidthStayAsTheyWere()
    {
        ScaleFactors f = factors(0.5, 0.7);
        // With a zero screen width, neither factor is recomputed, so the 0.5 and 0.7 set
        // beforehand survive.
        CalcScaleFactors(f, 12000, ScreenMetrics(96, 96, 0, 0));
        QCOMPARE(f.screen, 0.5);
        QCOMPARE(f.width, 0.7);
    }

    void panelsOfAFullPage()
    {
        TwipsGeometry g = designGeometry();
        double linksBottom = 0;
        // The banner strip takes the logo's 930 height and the head bar 405 below it. The columns
        // therefore start at 1335 and are 11000 - 1335 = 9665 high. The left column is the
        // picture's 2910 wide, and the 2700-wide right column ends at the page edge (19200 - 2700
        // = 16500).
        const LayoutRun run = FormResize(g, 19200, 11000, factors(1, 1), kBoardGridHeight, linksBottom, true);
        QVERIFY(run.reportPanelResized);
        QVERIFY(run.analysisPanelResized);
        compareRect(g, QStringLiteral("picBack"), {0, 0, 19200, 11000});
        compareRect(g, QStringLiteral("picTop"), {0, 0, 19200, 930});
        compareRect(g, QStringLiteral("picHead"), {0, 930, 19200, 405});
        compareRect(g, QStringLiteral("picLeft"), {0, 1335, 2910, 9665});
        compareRect(g, QStringLiteral("picRight"), {16500, 1335, 2700, 9665});
        // The board fills 16500 - 2910 = 13590 across and is 3190 high. The analysis panel sits
        // under it at 1335 + 3190 = 4525, inset 150 on the left, right and bottom.
        compareRect(g, QStringLiteral("picMid"), {2910, 1335, 13590, 3190});
        compareRect(g, QStringLiteral("picFx"), {3060, 4525, 13290, 11000 - 4525 - 150});
        // The banner: logo left, maker's logo at the right edge, filler between.
        compareRect(g, QStringLiteral("imgLogo"), {0, 0, 5880, 930});
        // The maker's logo ends at the right edge (19200 - 1545 = 17655), and the filler spans the
        // 11775 between the two logos.
        compareRect(g, QStringLiteral("imgQuorvel"), {17655, 0, 1545, 930});
        compareRect(g, QStringLiteral("imgScreth"), {5880, 0, 19200 - 5880 - 1545, 930});
    }

    void smallScreenNarrowsBothColumns()
    {
        TwipsGeometry g = designGeometry();
        double linksBottom = 0;
        ScaleFactors f;
        CalcScaleFactors(f, 12000, ScreenMetrics(96, 96, 800, 600));
        FormResize(g, 12000, 8000, f, kBoardGridHeight, linksBottom);
        // 800 pixels gives fS 0.78125, which narrows both columns: 2910 x 0.78125 = 2273.4375 and
        // 2700 x 0.78125 = 2109.375. The right column still ends at the page edge.
        QCOMPARE(g.width(QStringLiteral("picLeft")), 2273.4375);
        QCOMPARE(g.width(QStringLiteral("picRight")), 2109.375);
        QCOMPARE(g.left(QStringLiteral("picRight")), 12000 - 2109.375);
    }

    void tooShortAPageKeepsThePanelsPreviousHeights()
    {
        TwipsGeometry g = designGeometry();
        double linksBottom = 0;
        FormResize(g, 19200, 11000, factors(1, 1), kBoardGridHeight, linksBottom, true);
        const QRectF left = g.rect(QStringLiteral("picLeft"));
        const QRectF fx = g.rect(QStringLiteral("picFx"));
        // A page 1000 high is less than the 1335 the banner and head bar take, so the panels keep
        // their previous rectangles.
        FormResize(g, 16000, 1000, factors(1, 1), kBoardGridHeight, linksBottom);
        QCOMPARE(g.rect(QStringLiteral("picLeft")), left);
        QCOMPARE(g.rect(QStringLiteral("picFx")), fx);
        QCOMPARE(g.width(QStringLiteral("picBack")), 16000.0); // the moves that can be made are made
    }

    void bannerAt120Dpi()
    {
        TwipsGeometry g = designGeometry();
        double linksBottom = 0;
        // fD 0.8 scales the logo to 5880 x 0.8 = 4704 by 930 x 0.8 = 744.
        FormResize(g, 19200, 11000, factors(1, 1, 0.8), kBoardGridHeight, linksBottom, true);
        compareRect(g, QStringLiteral("imgLogo"), {0, 0, 4704, 744});
        // The strip takes the logo's height from the next layout on.
        QCOMPARE(g.height(QStringLiteral("picTop")), 930.0);
        // On the next layout, the strip and the head bar below it follow the logo's new 744
        // height.
        FormResize(g, 19200, 11000, factors(1, 1, 0.8), kBoardGridHeight, linksBottom);
        QCOMPARE(g.height(QStringLiteral("picTop")), 744.0);
        QCOMPARE(g.top(QStringLiteral("picHead")), 744.0);
    }

    void headBar()
    {
        TwipsGeometry g = designGeometry();
        g.set(QStringLiteral("picHead"), QRectF(0, 930, 12000, 405));
        // fS scales the column widths the head bar lines up with, while the labels keep their
        // design sizes. Labels and icon are centred in the 405 height: (405 - 180) / 2 = 112.5 and
        // (405 - 240) / 2 = 82.5.
        ArrangeHeader(g, 12000, factors(0.78125, 1));
        const double fS = 0.78125;
        compareRect(g, QStringLiteral("imgHead"), {0, 0, 2910 * fS, 405});
        compareRect(g, QStringLiteral("lblLeftTitle"), {480, 112.5, 720, 180});
        compareRect(g, QStringLiteral("imgLine"), {2910 * fS, 0, 30, 405});
        compareRect(g, QStringLiteral("imgXXKB"), {2910 * fS, 0, 12000 - 2910 * fS, 405});
        compareRect(g, QStringLiteral("lblXXKB"), {2910 * fS + 200 * fS, 112.5, 720, 180});
        // The refresh label sits 200 x fS left of the list line, and its icon a further 20 x fS
        // left of the label.
        const double listLeft = 12000 - 2700 * fS;
        compareRect(g, QStringLiteral("imgList"), {listLeft, 0, 30, 405});
        compareRect(g, QStringLiteral("lblRefresh"), {listLeft - 360 - 200 * fS, 112.5, 360, 180});
        compareRect(g, QStringLiteral("imgRefresh"), {listLeft - 360 - 200 * fS - 240 - 20 * fS, 82.5, 240, 240});
        compareRect(g, QStringLiteral("lblCYBB"), {listLeft + 50 * fS, 112.5, 720, 180});
    }

    void reportColumn()
    {
        TwipsGeometry g = designGeometry();
        g.set(QStringLiteral("picRight"), QRectF(16500, 1335, 2700, 9665));
        // The content area starts at x 30 and stops 550 above the column's bottom, and the scroll
        // bar ends 15 short of 2700. Import is indented 150 x fW, and settings is centred at (2700
        // - 930) / 2 = 885. Both buttons sit 400 above the bottom.
        picRight_Resize(g, factors(1, std::sqrt(0.5)));
        compareRect(g, QStringLiteral("picContent"), {30, 0, 2700, 9665 - 550});
        compareRect(g, QStringLiteral("VScrollRpt"), {2700 - 255 - 15, 0, 255, 9665 - 550});
        compareRect(g, QStringLiteral("imgImport"), {150 * std::sqrt(0.5), 9665 - 400, 930, 315});
        compareRect(g, QStringLiteral("imgSet"), {(2700 - 930) / 2.0, 9665 - 400, 930, 315});
    }

    void analysisPanelReturnsUnderTheBoardAfterTheZoom()
    {
        TwipsGeometry g = designGeometry();
        double linksBottom = 0;
        FormResize(g, 19200, 11000, factors(1, 1), kBoardGridHeight, linksBottom, true);
        const QRectF placed = g.rect(QStringLiteral("picFx"));
        g.set(QStringLiteral("picFx"), g.rect(QStringLiteral("picBack"))); // zoomed over the page
        // Takes only the geometry, yet must put the panel back at the rectangle FormResize chose.
        ArrangeAnalysisPanel(g);
        QCOMPARE(g.rect(QStringLiteral("picFx")), placed);
    }

    void leftColumnLinks()
    {
        TwipsGeometry g = designGeometry();
        double linksBottom = 0;
        // Icons step down by 340 from 120, and each label sits 30 lower than its icon. linksBottom
        // ends at the last icon's bottom: 1820 + 240 = 2060.
        ArrangeLeftPanel(g, linksBottom);
        const double tops[kMasterLinks] = {120, 460, 800, 1140, 1480, 1820};
        for (int i = 0; i < kMasterLinks; ++i) {
            compareRect(g, arrayName(QStringLiteral("imgLeft"), i), {480, tops[i], 240, 240});
            compareRect(g, arrayName(QStringLiteral("lblLeft"), i), {870, tops[i] + 30, 1665, 255});
        }
        QCOMPARE(linksBottom, 2060.0);
        // The separator strip starts 100 below the links, with its caption centred in its 405
        // height. The statement links start 120 below the strip (2160 + 405 + 120 = 2685) and are
        // again 340 apart.
        compareRect(g, QStringLiteral("imgSep"), {320, 2160, 2595, 405});
        compareRect(g, QStringLiteral("lblCWFX"), {480, 2160 + 112.5, 720, 180});
        compareRect(g, arrayName(QStringLiteral("imgBottom"), 0), {480, 2685, 240, 240});
        compareRect(g, arrayName(QStringLiteral("lblBottom"), 2), {870, 2685 + 680 + 30, 1755, 255});
    }

    void leftColumnPicture_data()
    {
        QTest::addColumn<double>("columnHeight");
        QTest::addColumn<QRectF>("picture");
        // The last statement icon ends at 3605. Each column is first 6000 high, which squeezes the
        // picture in under that icon, then resized to the row's height.
        QTest::newRow("tall column: full picture at the bottom") << 9665.0 << QRectF(0, 9665 - 4140, 2910, 4140);
        QTest::newRow("short column: squeezed under the last icon") << 5000.0 << QRectF(0, 3605, 2910, 1395);
        // 7745 - 4140 = 3605 exactly, so placing the picture at the bottom would give this same
        // rectangle.
        QTest::newRow("room for exactly the full picture: squeezed") << 7745.0 << QRectF(0, 3605, 2910, 4140);
        // The top stays at 3605, and the height stays at the 6000 - 3605 = 2395 left by the first
        // resize.
        QTest::newRow("shorter than the links: keeps its place") << 3000.0 << QRectF(0, 3605, 2910, 2395);
    }
    void leftColumnPicture()
    {
        QFETCH(double, columnHeight);
        QFETCH(QRectF, picture);
        TwipsGeometry g = designGeometry();
        double linksBottom = 0;
        ArrangeLeftPanel(g, linksBottom);
        g.set(QStringLiteral("picLeft"), QRectF(0, 1335, 2910, 6000));
        // The first resize, at 6000, makes the picture 2395 high, since 6000 - 4140 = 1860 would
        // lie above the last icon's bottom. The 3000 case checks that these values stay.
        picLeft_Resize(g, linksBottom);
        g.set(QStringLiteral("picLeft"), QRectF(0, 1335, 2910, columnHeight));
        picLeft_Resize(g, linksBottom);
        // picLeft_Resize moves linksBottom from 2060 to the last statement icon's bottom: 2685 +
        // 680 + 240 = 3605.
        QCOMPARE(linksBottom, 3605.0);
        compareRect(g, QStringLiteral("imgLeftBack"), {0, 0, 2910, columnHeight});
        compareRect(g, QStringLiteral("imgLeftLine"), {2910, 0, 15, columnHeight});
        compareRect(g, QStringLiteral("imgPic"), picture);
    }

    void informationBoard()
    {
        TwipsGeometry g = designGeometry();
        g.set(QStringLiteral("picMid"), QRectF(2910, 1335, 12000, 0));
        // A 12000-wide board holds three 3820-wide tiles with 150 margins and 120 gaps: 150 + 3 x
        // 3820 + 2 x 120 + 150 = 12000. That gives tile lefts of 150, 4090 and 8030.
        ArrangeInfoBoard(g, factors(1, 1), kBoardGridHeight);
        const double lefts[kBoardTiles] = {150, 4090, 8030};
        for (int i = 0; i < kBoardTiles; ++i) {
            compareRect(g, arrayName(QStringLiteral("picTx"), i), {lefts[i], 150, 3820, 2920});
            compareRect(g, arrayName(QStringLiteral("img"), i), {15, 0, 3790, 345});
            compareRect(g, arrayName(QStringLiteral("lblTx"), i), {90, 82.5, 1080, 180});
            compareRect(g, arrayName(QStringLiteral("lblXt"), i), {3820 - 900, 82.5, 900, 180});
            // Each grid is 120 in from the tile's sides (3820 - 240 = 3580) and starts 465 down.
            // Each keeps its design height.
            compareRect(g, arrayName(QStringLiteral("fpGrid"), i), {120, 465, 3580, i == 0 ? 1205.0 : 2335.0});
        }
        // imgEx fills the space below grid 0's shorter grid, from 465 + 1205 = 1670 and 2335 -
        // 1205 = 1130 high.
        compareRect(g, QStringLiteral("imgEx"), {120, 1670, 3580, 1130});
        // The board grows to the 2920 tile plus 150 above and 120 below: 3190.
        QCOMPARE(g.height(QStringLiteral("picMid")), 3190.0);
        // The widths come to 3550 for the two-column grids and 3530 for the three-column one, 30
        // and 50 short of the 3580 grid width.
        QCOMPARE(InfoGridColumnWidths(0, 3580, factors(1, 1)), (QList<double>{780, 2770}));
        QCOMPARE(InfoGridColumnWidths(1, 3580, factors(1, 1)), (QList<double>{780, 2770}));
        QCOMPARE(InfoGridColumnWidths(2, 3580, factors(1, 1)), (QList<double>{780, 420, 2330}));
    }

    void tooNarrowABoardKeepsItsTiles()
    {
        TwipsGeometry g = designGeometry();
        g.set(QStringLiteral("picMid"), QRectF(2910, 1335, 12000, 0));
        ArrangeInfoBoard(g, factors(1, 1), kBoardGridHeight);
        const QRectF tile = g.rect(arrayName(QStringLiteral("picTx"), 1));
        g.set(QStringLiteral("picMid"), QRectF(2910, 1335, 500, 3190));
        ArrangeInfoBoard(g, factors(1, 1), kBoardGridHeight);
        // 500 cannot hold the tiles, so their rectangles stay as the 12000 layout left them.
        QCOMPARE(g.rect(arrayName(QStringLiteral("picTx"), 1)), tile);
    }

    void firstGridColumnByWidthFactor_data()
    {
        QTest::addColumn<double>("fW");
        QTest::addColumn<double>("first");
        // fW is taken to two decimals, so 0.894 counts as 0.89. Below 0.90 the first column is
        // 390, half of 780.
        QTest::newRow("0.85") << 0.85 << 390.0;
        QTest::newRow("0.894 rounds to 0.89") << 0.894 << 390.0;
        QTest::newRow("0.9") << 0.9 << 780.0;
        QTest::newRow("0.95") << 0.95 << 780.0;
    }
    void firstGridColumnByWidthFactor()
    {
        QFETCH(double, fW);
        QFETCH(double, first);
        QCOMPARE(InfoGridColumnWidths(0, 3000, factors(1, fW)).first(), first);
    }

    void boardGridRows_data()
    {
        QTest::addColumn<double>("fD");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("separator");
        QTest::addColumn<double>("grid1Height");
        // Rows are 270 x fD and separators 45 x fD; grid 1's separator is row 5 and grid 0's is
        // row 3. At 96 DPI grid 1 sums to 2205 and the allowance adds 130. At 120 DPI both scale
        // by 0.8, to 1764 and 104.
        QTest::newRow("96 DPI") << 1.0 << 270.0 << 45.0 << 2205.0 + 130;
        QTest::newRow("120 DPI") << 0.8 << 216.0 << 36.0 << 1764.0 + 104;
    }
    void boardGridRows()
    {
        QFETCH(double, fD);
        QFETCH(double, row);
        QFETCH(double, separator);
        QFETCH(double, grid1Height);
        QCOMPARE(InfoGridRowHeight(1, 1, fD), row);
        QCOMPARE(InfoGridRowHeight(1, 5, fD), separator);
        QCOMPARE(InfoGridRowHeight(0, 3, fD), separator);
        QCOMPARE(InfoGridRowHeight(0, 5, fD), row);
        double sum = 0;
        for (int r = 1; r <= InfoGridRows(1); ++r)
            sum += InfoGridRowHeight(1, r, fD);
        // The sum plus the allowance must equal the expected height of grid 1 within 1e-9.
        QVERIFY(qAbs(sum + InfoGridAllowance(1, fD) - grid1Height) < 1e-9);
    }
};

QV_TEST_GUILESS_MAIN(tst_PageLayout)
#include "tst_pagelayout.moc"
