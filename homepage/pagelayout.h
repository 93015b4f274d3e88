// The home page's layout in twips, as pure functions: the scale factors, the frame of panels, the
// banner, the head bar, the report column, the left column and the information board. They work
// on a model of the controls' places (TwipsGeometry) that the page applies to its widgets.
#pragma once

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace qv::platform {
class ScreenMetrics;
}

namespace qv::homepage {

// The page's three layout factors: fS (small screens), fW (the page's share of the screen's width)
// and fD (96 / DPI). Zero until first computed.
struct ScaleFactors
{
    double screen = 0; // mScreenFactor
    double width = 0;  // mWidthFactor
    double dpi = 0;    // mDpiFactor
};

// Left, Top, Width and Height of the page's controls in twips, relative to their parents, by
// name; a member of a control array is named "name(i)".
class TwipsGeometry
{
public:
    bool contains(const QString &name) const { return m_rects.contains(name); }
    QRectF rect(const QString &name) const { return m_rects.value(name); }
    double left(const QString &name) const { return rect(name).x(); }
    double top(const QString &name) const { return rect(name).y(); }
    double width(const QString &name) const { return rect(name).width(); }
    double height(const QString &name) const { return rect(name).height(); }
    double right(const QString &name) const { return left(name) + width(name); }   // Left + Width
    double bottom(const QString &name) const { return top(name) + height(name); }  // Top + Height

    // The design place of a control.
    void set(const QString &name, const QRectF &rect) { m_rects.insert(name, rect); }
    // Moves a control as the layout does. A negative width or height fails the move and the control
    // keeps its place and size. True when its size changed (its own resize handling then runs).
    bool move(const QString &name, double left, double top, double width, double height);
    QStringList names() const { return m_rects.keys(); }

private:
    QHash<QString, QRectF> m_rects;
};

QString arrayName(const QString &name, int index);

// fS and fW for a page whose inner width is pageScaleWidth twips on the given screen.
void CalcScaleFactors(ScaleFactors &factors, double pageScaleWidth, const platform::ScreenMetrics &screen);

// What a layout pass ran besides the moves: the page finishes these on its widgets.
struct LayoutRun
{
    bool reportPanelResized = false;   // picRight_Resize ran: the report list's scroll bar is set up again
    bool analysisPanelResized = false; // picFx changed size: its inner layout runs
};

// The seven panels in their order, each panel's own handling run when its size changes (or on
// every panel when forceHandlers is set, as for the first layout after the page is built).
LayoutRun FormResize(TwipsGeometry &g, double pageScaleWidth, double pageScaleHeight, const ScaleFactors &f,
                     double boardGridHeight, double &linksBottom, bool forceHandlers = false);
void ArrangeBanner(TwipsGeometry &g, const ScaleFactors &f);
void ArrangeHeader(TwipsGeometry &g, double pageScaleWidth, const ScaleFactors &f);
void picRight_Resize(TwipsGeometry &g, const ScaleFactors &f);
// Puts the analysis panel back under the board (ends the zoom).
void ArrangeAnalysisPanel(TwipsGeometry &g);

// Left column: the links' places (once, at the first build) and the column's own resize handling.
void ArrangeLeftPanel(TwipsGeometry &g, double &linksBottom);
void picLeft_Resize(TwipsGeometry &g, double &linksBottom);

// Information board: the tiles, their strips, captions and grids, and the board's height.
void ArrangeInfoBoard(TwipsGeometry &g, const ScaleFactors &f, double boardGridHeight);
// Column widths of board grid i (0..2) for a grid of that width: columns 1.. in order.
QList<double> InfoGridColumnWidths(int grid, double gridWidth, const ScaleFactors &f);

// Board grids: the row count, the separator row and the height of each row in twips.
int InfoGridRows(int grid);
int InfoGridSeparatorRow(int grid);
double InfoGridRowHeight(int grid, int row, double dpiFactor);
// Extra height below the rows: 80 x fD for grid 0, 130 x fD for grids 1 and 2.
double InfoGridAllowance(int grid, double dpiFactor);

// Control counts of the page's arrays.
constexpr int kMasterLinks = 6;
constexpr int kStatementLinks = 3;
constexpr int kBoardTiles = 3;

} // namespace qv::homepage
