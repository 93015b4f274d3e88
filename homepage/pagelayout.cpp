/*
 * Lays out the home page on a map from names to rectangles rather than on widgets; each routine
 * reads places already set and moves controls by name. FormResize runs the panels in a fixed
 * order, because each later place reads earlier ones. It runs a panel's own arranging only when
 * the move changed that panel's size, or when forced. CalcScaleFactors must fill the factors
 * first; until then they are zero, which gives both columns zero width.
 */
#include "homepage/pagelayout.h"

#include "homepage/pagedesign.h"
#include "platform/ui/screenmetrics.h"

#include <cfenv>
#include <cmath>

namespace qv::homepage {

namespace {

// Moves a control to a new place keeping its size.
void place(TwipsGeometry &g, const QString &name, double left, double top)
{
    g.move(name, left, top, g.width(name), g.height(name));
}

// The report column's width S2 and the left column's width S1: their design widths scaled.
double reportColumnWidth(const ScaleFactors &f)
{
    return kReportColumn.picRight.width() * f.screen * f.width;
}

double leftColumnWidth(const ScaleFactors &f)
{
    return kLeftColumn.picLeft.width() * f.screen * f.width;
}

// Places a column of icons with their link labels 30 below each icon's top, 100 between icons.
void arrangeLinks(TwipsGeometry &g, const QString &icons, const QString &labels, int count, double firstLeft,
                  double firstTop)
{
    // Example with the design: icon 0 at (480, 120), 240 wide, puts label 0 at (870, 150); icon 1
    // then starts at 120 + 240 + 100 = 460, the design's 340 pitch.
    for (int i = 0; i < count; ++i) {
        const QString icon = arrayName(icons, i);
        const QString label = arrayName(labels, i);
        if (i == 0) {
            place(g, icon, firstLeft, firstTop);
            place(g, label, g.right(icon) + 150, g.top(icon) + 30);
        } else {
            const QString previous = arrayName(icons, i - 1);
            place(g, icon, g.left(previous), g.bottom(previous) + 100);
            place(g, label, g.left(arrayName(labels, i - 1)), g.top(icon) + 30);
        }
    }
}

// The analysis panel's place under the board: 150 from the left column and the page's bottom,
// 150 before the report column.
QRectF analysisPanelPlace(const TwipsGeometry &g)
{
    const QString mid = QStringLiteral("picMid");
    const QString left = QStringLiteral("picLeft");
    // The width is the board's less 300: the panel starts 150 right of the left column, which the
    // board abuts, so it ends 150 short of the report column.
    return QRectF(g.left(left) + g.width(left) + 150, g.top(mid) + g.height(mid), g.width(mid) - 300,
                  g.height(QStringLiteral("picBack")) - g.top(mid) - g.height(mid) - 150);
}

} // namespace

bool TwipsGeometry::move(const QString &name, double left, double top, double width, double height)
{
    // Written as !(x >= 0) so that a NaN size also fails; a failed move leaves the stored place
    // untouched.
    if (!(width >= 0) || !(height >= 0) || !std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width)
        || !std::isfinite(height))
        return false;
    // An unknown name reads as an empty rectangle, so its first move counts as a change unless it
    // is 0 by 0.
    const QRectF before = m_rects.value(name);
    m_rects.insert(name, QRectF(left, top, width, height));
    // Only the size decides: a control moved without resizing reports false.
    return before.size() != QSizeF(width, height);
}

QString arrayName(const QString &name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void CalcScaleFactors(ScaleFactors &factors, double pageScaleWidth, const platform::ScreenMetrics &screen)
{
    // The screen's width is read as a 16-bit count of pixels.
    const qint16 widthPx = qint16(screen.widthPixels());
    if (widthPx <= 0)
        return; // nothing to scale by: the factors stay as they were
    // Example: an 800-pixel screen gives fS = 800 / 1024 = 0.78125; 1024 pixels or more give 1.
    factors.screen = widthPx >= 1024 ? 1.0 : widthPx / 1024.0;
    // Example: a page 15360 twips wide on a 1280-pixel screen gives 15360 / 1280 / 15 = 0.8, and
    // fW = sqrt(0.8), about 0.894.
    const double share = pageScaleWidth / widthPx / 15.0;
    // A negative or NaN share leaves fW as it was.
    if (share >= 0)
        factors.width = std::sqrt(share);
}

LayoutRun FormResize(TwipsGeometry &g, double pageScaleWidth, double pageScaleHeight, const ScaleFactors &f,
                     double boardGridHeight, double &linksBottom, bool forceHandlers)
{
    LayoutRun run;
    const QString back = QStringLiteral("picBack");
    const QString top = QStringLiteral("picTop");
    const QString head = QStringLiteral("picHead");
    const QString left = QStringLiteral("picLeft");
    const QString right = QStringLiteral("picRight");
    const QString mid = QStringLiteral("picMid");
    const QString fx = QStringLiteral("picFx");

    g.move(back, 0, 0, pageScaleWidth, pageScaleHeight);
    // The banner is as tall as the logo's current height.
    if (g.move(top, 0, 0, g.width(back), g.height(QStringLiteral("imgLogo"))) || forceHandlers)
        ArrangeBanner(g, f);
    if (g.move(head, 0, g.bottom(top), g.width(back), kHeadBar.picHead.height()) || forceHandlers)
        ArrangeHeader(g, pageScaleWidth, f);
    if (g.move(left, 0, g.bottom(head), leftColumnWidth(f), g.height(back) - g.bottom(head)) || forceHandlers)
        picLeft_Resize(g, linksBottom);
    // Placed level with the left column and as tall as it, so the left column must be moved first.
    if (g.move(right, g.width(back) - reportColumnWidth(f), g.top(left), reportColumnWidth(f), g.height(left))
        || forceHandlers) {
        picRight_Resize(g, f);
        run.reportPanelResized = true;
    }
    // The board keeps its height here. ArrangeInfoBoard sets that height afterwards, and that
    // later change does not count towards this move's result.
    if (g.move(mid, g.width(left), g.top(left), g.width(back) - g.width(left) - g.width(right), g.height(mid))
        || forceHandlers)
        ArrangeInfoBoard(g, f, boardGridHeight);
    // Read after the board is arranged, since the panel's top and height follow the board's
    // bottom.
    const QRectF panel = analysisPanelPlace(g);
    if (g.move(fx, panel.x(), panel.y(), panel.width(), panel.height()) || forceHandlers)
        run.analysisPanelResized = true;
    return run;
}

void ArrangeBanner(TwipsGeometry &g, const ScaleFactors &f)
{
    const QString logo = QStringLiteral("imgLogo");
    const QString maker = QStringLiteral("imgQuorvel");
    const double backWidth = g.width(QStringLiteral("picBack"));
    // Scaled by fD alone: at fD 0.8 the 5880 by 930 logo becomes 4704 by 744.
    g.move(logo, 0, 0, kBanner.imgLogo.width() * f.dpi, kBanner.imgLogo.height() * f.dpi);
    g.move(maker, backWidth - g.width(maker), g.top(logo), g.width(maker), g.height(logo));
    g.move(QStringLiteral("imgScreth"), g.width(logo), g.top(logo), backWidth - g.width(logo) - g.width(maker),
           g.height(logo));
}

void ArrangeHeader(TwipsGeometry &g, double pageScaleWidth, const ScaleFactors &f)
{
    const QString bar = QStringLiteral("picHead");
    const QString head = QStringLiteral("imgHead");
    const QString title = QStringLiteral("lblLeftTitle");
    const QString board = QStringLiteral("imgXXKB");
    const QString boardTitle = QStringLiteral("lblXXKB");
    const QString list = QStringLiteral("imgList");
    const QString refresh = QStringLiteral("lblRefresh");
    const QString refreshIcon = QStringLiteral("imgRefresh");

    g.move(head, 0, 0, leftColumnWidth(f), g.height(bar));
    // Centred in the bar: with design sizes, (405 - 180) / 2 = 112.5.
    place(g, title, kHeadBar.lblLeftTitle.left(), (g.height(head) - g.height(title)) / 2);
    g.move(QStringLiteral("imgLine"), g.width(head), 0, g.width(QStringLiteral("imgLine")), g.height(head));
    g.move(board, g.width(head), 0, g.width(bar) - g.width(head), g.height(bar));
    place(g, boardTitle, g.left(board) + 200 * f.screen, g.top(title));
    // Found from the page width and the report column's scaled width, not from picRight, which
    // FormResize moves only after this runs.
    g.move(list, pageScaleWidth - reportColumnWidth(f), 0, g.width(list), g.height(board));
    // The refresh label ends 200 x fS before the list picture and its icon ends 20 x fS before the
    // label, each centred in the bar.
    place(g, refresh, g.left(list) - g.width(refresh) - 200 * f.screen, (g.height(board) - g.height(refresh)) / 2);
    place(g, refreshIcon, g.left(refresh) - g.width(refreshIcon) - 20 * f.screen,
          (g.height(board) - g.height(refreshIcon)) / 2);
    place(g, QStringLiteral("lblCYBB"), g.left(list) + 50 * f.screen, g.top(boardTitle));
}

void picRight_Resize(TwipsGeometry &g, const ScaleFactors &f)
{
    const QString column = QStringLiteral("picRight");
    const QString content = QStringLiteral("picContent");
    const QString scroll = QStringLiteral("VScrollRpt");
    const QString import = QStringLiteral("imgImport");
    const QString settings = QStringLiteral("imgSet");
    // The content stops 550 above the column's bottom, leaving the strip where the buttons sit 400
    // above it.
    g.move(content, 30, 0, g.width(column), g.height(column) - 550);
    g.move(scroll, g.width(content) - g.width(scroll) - 15, 0, g.width(scroll), g.height(content));
    place(g, import, 150 * f.width, g.height(column) - 400);
    place(g, settings, (g.width(column) - g.width(settings)) / 2, g.top(import));
}

void ArrangeAnalysisPanel(TwipsGeometry &g)
{
    // Left, Top, Width and Height are set one after the other: a negative size fails alone.
    const QString fx = QStringLiteral("picFx");
    const QRectF panel = analysisPanelPlace(g);
    g.move(fx, panel.x(), g.top(fx), g.width(fx), g.height(fx));
    g.move(fx, g.left(fx), panel.y(), g.width(fx), g.height(fx));
    g.move(fx, g.left(fx), g.top(fx), panel.width(), g.height(fx));
    g.move(fx, g.left(fx), g.top(fx), g.width(fx), panel.height());
}

void ArrangeLeftPanel(TwipsGeometry &g, double &linksBottom)
{
    const LeftColumnDesign &d = kLeftColumn;
    arrangeLinks(g, QStringLiteral("imgLeft"), QStringLiteral("lblLeft"), kMasterLinks, d.imgLeft.left(),
                 d.imgLeft.top());
    // This bottom only places the separator; picLeft_Resize later overwrites linksBottom with the
    // last statement icon's bottom.
    linksBottom = g.bottom(arrayName(QStringLiteral("imgLeft"), kMasterLinks - 1));
    const QString sep = QStringLiteral("imgSep");
    const QString caption = QStringLiteral("lblCWFX");
    // Example with the design: six icons from top 120 at a 340 pitch put the last at 1820, bottom
    // 2060, so the separator starts at 2160 and its caption at 2160 + (405 - 180) / 2 = 2272.5.
    place(g, sep, d.imgSep.left(), linksBottom + 100);
    place(g, caption, d.lblCWFX.left(), g.top(sep) + (g.height(sep) - g.height(caption)) / 2);
    // Statement links start 120 below the separator: 2160 + 405 + 120 = 2685 with the design.
    arrangeLinks(g, QStringLiteral("imgBottom"), QStringLiteral("lblBottom"), kStatementLinks, d.imgBottom.left(),
                 g.bottom(sep) + 120);
}

void picLeft_Resize(TwipsGeometry &g, double &linksBottom)
{
    const QString column = QStringLiteral("picLeft");
    const QString picture = QStringLiteral("imgPic");
    const double width = g.width(column);
    const double height = g.height(column);
    g.move(QStringLiteral("imgLeftBack"), 0, 0, width, height);
    g.move(QStringLiteral("imgLeftLine"), width, 0, g.width(QStringLiteral("imgLeftLine")), height);
    // Needs the statement icons placed, so ArrangeLeftPanel must have run first.
    linksBottom = g.bottom(arrayName(QStringLiteral("imgBottom"), kStatementLinks - 1));
    // The picture keeps its full height at the column's bottom while there is room under the last
    // statement icon; otherwise it is squeezed in under that icon. A column shorter than the links
    // gives a negative height: the move fails and the picture keeps its place. The picture lies
    // under the links (the page stacks it so), so the last caption, which reaches below its
    // icon, stays readable over it.
    const double full = kLeftColumn.imgPic.height();
    // Compared in float. Example: a column 9000 tall with the last icon ending at 3605 puts the
    // 4140-tall picture at 4860. A column 7000 tall gives 2860, under 3605, so the picture runs
    // from 3605 with height 3395.
    if (float(linksBottom) < float(height - full))
        g.move(picture, 0, height - full, width, full);
    else
        g.move(picture, 0, linksBottom, width, height - linksBottom);
}

void ArrangeInfoBoard(TwipsGeometry &g, const ScaleFactors &f, double boardGridHeight)
{
    const QString board = QStringLiteral("picMid");
    // Two 150 margins and two 120 gaps leave three equal tiles: a board 13590 wide gives (13590 -
    // 540) / 3 = 4350.
    const double tileWidth = (g.width(board) - 300 - 240) / 3;
    for (int i = 0; i < kBoardTiles; ++i) {
        const QString tile = arrayName(QStringLiteral("picTx"), i);
        const QString strip = arrayName(QStringLiteral("img"), i);
        const QString title = arrayName(QStringLiteral("lblTx"), i);
        const QString units = arrayName(QStringLiteral("lblXt"), i);
        const QString grid = arrayName(QStringLiteral("fpGrid"), i);
        const double tileLeft = i == 0 ? 150 : g.right(arrayName(QStringLiteral("picTx"), i - 1)) + 120;
        // The tile's height follows the grid height passed in: a grid 2215 tall gives 585 + 2215 +
        // 130 = 2930.
        g.move(tile, tileLeft, 150, tileWidth, 585 + boardGridHeight + 130);
        g.move(strip, 15, 0, g.width(tile) - 30, 345);
        place(g, title, 90 * f.width, (g.height(strip) - g.height(title)) / 2);
        place(g, units, g.width(tile) - g.width(units), (g.height(strip) - g.height(units)) / 2);
        g.move(grid, 120 * f.width, g.bottom(strip) + 120, g.width(tile) - 240, g.height(grid));
        if (i == 0) {
            const QString extra = QStringLiteral("imgEx");
            const double top = g.bottom(grid);
            // Only tile 0 has the extra picture, which fills from the grid's bottom to 120 above
            // the tile's bottom.
            g.move(extra, g.left(grid), top, g.width(grid), g.height(tile) - top - 120);
        }
    }
    const QString first = arrayName(QStringLiteral("picTx"), 0);
    g.move(board, g.left(board), g.top(board), g.width(board), g.height(first) + 150 + 120);
}

QList<double> InfoGridColumnWidths(int grid, double gridWidth, const ScaleFactors &f)
{
    // fW rounded to two decimals, halves to even.
    const int mode = std::fegetround();
    // The rounding mode is set to nearest for nearbyint and restored afterwards. Example: fW 0.894
    // rounds to 0.89, under 0.9, giving a first column of 390; 0.904 rounds to 0.9 and gives 780.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(f.width * 100) / 100;
    std::fesetround(mode);
    const double first = rounded < 0.9 ? 390 : 780;
    if (grid == 2)
        return {first, 420, gridWidth - first - 420 - 50};
    return {first, gridWidth - first - 30};
}

int InfoGridRows(int grid)
{
    // Any index but 0 is treated as grids 1 and 2.
    return grid == 0 ? 5 : 9;
}

int InfoGridSeparatorRow(int grid)
{
    return grid == 0 ? 3 : 5;
}

double InfoGridRowHeight(int grid, int row, double dpiFactor)
{
    // Example: grid 0 at fD 1 has four rows of 270 and one separator of 45, 1125 in all, before
    // its allowance of 80.
    return (row == InfoGridSeparatorRow(grid) ? 45 : 270) * dpiFactor;
}

double InfoGridAllowance(int grid, double dpiFactor)
{
    return (grid == 0 ? 80 : 130) * dpiFactor;
}

} // namespace qv::homepage
