// The home page's thin frames and separator lines, drawn pixel by pixel as the windowing system
// draws them: rectangles exclude their right and bottom edges, a line leaves out its end point,
// a frame is one pixel wide. Every routine draws on a painter of the box that shows the frame.
#pragma once

#include "homepage/pagedesign.h"

#include <QColor>

class QPainter;
class QWidget;

namespace qv::platform {
class ScreenMetrics;
}

namespace qv::homepage {

// A rectangle as the windowing system gives it: right and bottom are outside it.
struct WinRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    WinRect inflated(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    bool operator==(const WinRect &other) const = default;
};

enum PenStyle { PenSolid = 0, PenDot = 2 };

// A one-pixel outline of the rectangle: columns left and right - 1, rows top and bottom - 1.
void DrawFrameRect(QPainter &painter, const WinRect &rect, const QColor &color);
// The window's rectangle in its parent's client coordinates (inParent), or in its own client
// coordinates shifted by 2 pixels right and down.
WinRect GetChildRect(const QWidget *window, bool inParent);
// A one-pixel line from (x1, y1) towards (x2, y2), the end point not drawn. Dotted lines run
// three pixels on, three off, from the start point.
void DrawLine(QPainter &painter, int x1, int y1, int x2, int y2, const QColor &color, int style = PenSolid);
// The frame of a box one pixel outside its edges, on a painter of the box's parent.
void DrawControlFrame(QPainter &painter, const QWidget *box);
// The left and top edge lines of a board grid, 15 twips left of and above it, on a painter of the
// grid's tile; the grid's place is given in twips.
void DrawGridFrame(QPainter &painter, double left, double top, double width, double height,
                   const platform::ScreenMetrics &screen);
// The content area's frame and the selected analysis button's frame with its white tab opening
// towards the content area, on a painter of the analysis panel.
void DrawAnalysisFrames(QPainter &painter, const QWidget *contentBox, const QWidget *selectedButton);
// The report column's dotted lines: its left edge and a separator 10 pixels above the import
// button, for a column of the given size and a button top in twips.
void DrawReportColumnLines(QPainter &painter, double columnWidth, double columnHeight, double importTop,
                           const platform::ScreenMetrics &screen);

} // namespace qv::homepage
