/*
 * Draws the home page's frames a pixel at a time. DrawFrameRect fills four one-pixel strips, and
 * DrawLine walks Bresenham's line with one-pixel fills. GetChildRect gives rectangles in the
 * parent's coordinates, which are widened by one pixel so the outline sits just outside a box.
 * Places given in twips go through ScreenMetrics before a line is drawn.
 */
#include "homepage/pageframes.h"

#include "platform/ui/screenmetrics.h"

#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace qv::homepage {

namespace {

void setPixel(QPainter &painter, int x, int y, const QColor &color)
{
    painter.fillRect(x, y, 1, 1, color);
}

} // namespace

void DrawFrameRect(QPainter &painter, const WinRect &rect, const QColor &color)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // An empty or inverted rectangle draws nothing.
    if (width <= 0 || height <= 0)
        return;
    // Example: {10, 10, 14, 13} gives rows 10 and 12 and columns 10 and 13; the corner pixels are
    // filled twice.
    painter.fillRect(rect.left, rect.top, width, 1, color);
    painter.fillRect(rect.left, rect.bottom - 1, width, 1, color);
    painter.fillRect(rect.left, rect.top, 1, height, color);
    painter.fillRect(rect.right - 1, rect.top, 1, height, color);
}

WinRect GetChildRect(const QWidget *window, bool inParent)
{
    if (!window)
        return {};
    if (inParent) {
        const QRect r = window->geometry(); // already in the parent's client coordinates
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    return {2, 2, window->width() + 2, window->height() + 2};
}

void DrawLine(QPainter &painter, int x1, int y1, int x2, int y2, const QColor &color, int style)
{
    // Bresenham's walk from the start point, stopping before the end point.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    // The loop stops on reaching the end point before drawing it, so equal start and end points
    // draw nothing.
    for (int step = 0; x != x2 || y != y2; ++step) {
        // Dotted: steps 0 to 2 are drawn, 3 to 5 are skipped, 6 to 8 are drawn again, counted from
        // the start point.
        if (style != PenDot || (step / 3) % 2 == 0)
            setPixel(painter, x, y, color);
        const int twice = 2 * error;
        // On a diagonal stride both branches run, so x and y move in the same step.
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void DrawControlFrame(QPainter &painter, const QWidget *box)
{
    if (!box)
        return;
    DrawFrameRect(painter, GetChildRect(box, true).inflated(1), kFrameColor);
}

void DrawGridFrame(QPainter &painter, double left, double top, double width, double height,
                   const platform::ScreenMetrics &screen)
{
    // Each coordinate becomes pixels on its own, as the controls' twips do.
    const int x = screen.twipsToPixelsX(left - 15);
    DrawLine(painter, x, screen.twipsToPixelsY(top), x, screen.twipsToPixelsY(top + height), kFrameColor);
    const int y = screen.twipsToPixelsY(top - 15);
    DrawLine(painter, x, y, screen.twipsToPixelsX(left + width), y, kFrameColor);
}

void DrawAnalysisFrames(QPainter &painter, const QWidget *contentBox, const QWidget *selectedButton)
{
    if (contentBox)
        DrawFrameRect(painter, GetChildRect(contentBox, true).inflated(1), kFrameColor);
    if (!selectedButton)
        return;
    const WinRect button = GetChildRect(selectedButton, true).inflated(1);
    DrawFrameRect(painter, button, kFrameColor);
    // The tab opening: the frame's right edge painted over in white but for its corner pixels.
    DrawLine(painter, button.right - 1, button.top + 1, button.right - 1, button.bottom - 1, kPageColor);
}

void DrawReportColumnLines(QPainter &painter, double columnWidth, double columnHeight, double importTop,
                           const platform::ScreenMetrics &screen)
{
    // Example: a 2700-twip column at 15 twips per pixel is 180 pixels wide.
    const int w = int(std::lround(columnWidth / screen.twipsPerPixelX()));
    const int h = int(std::lround(columnHeight / screen.twipsPerPixelY()));
    DrawLine(painter, 0, 0, 0, h, kRightLineColor, PenDot);
    const int y = int(std::lround(importTop / screen.twipsPerPixelY())) - 10;
    DrawLine(painter, 0, y, w, y, kRightLineColor, PenDot);
}

} // namespace qv::homepage
