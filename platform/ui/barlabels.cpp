#include "platform/ui/barlabels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

namespace qv::platform {

namespace {

struct Room
{
    double left = 0.0;
    double right = 0.0;
};

// The horizontal room of each bar: from halfway to its left neighbour to halfway to its right one
// (the plot's edges at the ends). Labels kept in their rooms cannot meet, nor cover another bar.
QList<Room> roomsOf(const QList<BarLabelInput> &bars, const QRectF &plot)
{
    QList<int> order(bars.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&bars](int a, int b) {
        return bars[a].left + bars[a].right < bars[b].left + bars[b].right;
    });
    QList<Room> rooms(bars.size());
    for (int k = 0; k < order.size(); ++k) {
        const BarLabelInput &bar = bars[order[k]];
        rooms[order[k]].left = k == 0 ? plot.left() : (bars[order[k - 1]].right + bar.left) / 2;
        rooms[order[k]].right = k + 1 == order.size() ? plot.right() : (bar.right + bars[order[k + 1]].left) / 2;
    }
    return rooms;
}

bool hasLabel(const BarLabelInput &bar) { return !bar.text.isEmpty(); }

QSizeF boxOf(const BarLabelInput &bar, bool turned)
{
    return turned ? bar.text.transposed() : bar.text;
}

// Whether every label, centred on its bar, stays inside its bar's room.
bool fitRooms(const QList<BarLabelInput> &bars, const QList<Room> &rooms, bool turned)
{
    for (int i = 0; i < bars.size(); ++i) {
        if (!hasLabel(bars[i]))
            continue;
        const double centre = (bars[i].left + bars[i].right) / 2;
        const double half = boxOf(bars[i], turned).width() / 2;
        if (centre - half < rooms[i].left + kBarLabelSpacing / 2 || centre + half > rooms[i].right - kBarLabelSpacing / 2)
            return false;
    }
    return true;
}

double yOf(double value, const QRectF &plot, double axisMin, double axisMax)
{
    return plot.bottom() - (value - axisMin) / (axisMax - axisMin) * plot.height();
}

// Each label next to the end of its bar, beyond it (up for a bar of 0 or more, down for a negative
// one); one that would still cover a label placed before it moves on past that label.
QList<QRectF> placeAt(const QList<BarLabelInput> &bars, const QRectF &plot, double axisMin, double axisMax, bool turned)
{
    QList<int> order(bars.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&bars](int a, int b) { return bars[a].left < bars[b].left; });
    QList<QRectF> rects(bars.size());
    QList<QRectF> placed;
    for (int i : std::as_const(order)) {
        const BarLabelInput &bar = bars[i];
        if (!hasLabel(bar))
            continue;
        const QSizeF box = boxOf(bar, turned);
        const bool down = bar.value < 0;
        const double end = yOf(bar.value, plot, axisMin, axisMax);
        const double left = std::clamp((bar.left + bar.right - box.width()) / 2, plot.left(),
                                       std::max(plot.left(), plot.right() - box.width()));
        QRectF rect(QPointF(left, down ? end + kBarLabelSpacing : end - kBarLabelSpacing - box.height()), box);
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRectF &other : std::as_const(placed)) {
                if (rect.intersects(other)) {
                    rect.moveTop(down ? other.bottom() + kBarLabelSpacing : other.top() - kBarLabelSpacing - box.height());
                    moved = true;
                }
            }
        }
        placed << rect;
        rects[i] = rect;
    }
    return rects;
}

bool insideVertically(const QList<QRectF> &rects, const QRectF &plot)
{
    constexpr double fuzz = 0.01;
    return std::all_of(rects.begin(), rects.end(), [&plot](const QRectF &r) {
        return r.isNull() || (r.top() >= plot.top() - fuzz && r.bottom() <= plot.bottom() + fuzz);
    });
}

void keepInside(QList<QRectF> &rects, const QRectF &plot)
{
    for (QRectF &rect : rects) {
        if (!rect.isNull())
            rect.moveTop(std::clamp(rect.top(), plot.top(), std::max(plot.top(), plot.bottom() - rect.height())));
    }
}

// What one label asks of the range: its bar's value, and the share of the plot's height that the
// label takes beyond the bar's end (its height and the spacing, in pixels, over the plot's).
struct Need
{
    double value;
    double share;
};

// The labels' needs upwards (bars of 0 or more) and downwards (negative bars). The range's own
// ends are needs of no share, so that every range worked out from them holds them.
struct Needs
{
    QList<Need> up;
    QList<Need> down;
    double upMost = 0.0;     // the largest share of each side
    double downMost = 0.0;
    // Whether a range exists at which every label fits: the two sides' labels together are lower
    // than the plot.
    bool canFit() const { return upMost + downMost < 1.0; }
};

Needs needsOf(const QList<BarLabelInput> &bars, const QRectF &plot, double axisMin, double axisMax, bool turned)
{
    Needs needs;
    needs.up << Need{axisMax, 0.0};
    needs.down << Need{axisMin, 0.0};
    for (const BarLabelInput &bar : bars) {
        if (!hasLabel(bar))
            continue;
        const Need need{bar.value, (kBarLabelSpacing + boxOf(bar, turned).height()) / plot.height()};
        if (bar.value < 0) {
            needs.down << need;
            needs.downMost = std::max(needs.downMost, need.share);
        } else {
            needs.up << need;
            needs.upMost = std::max(needs.upMost, need.share);
        }
    }
    return needs;
}

// The smallest range over the given one at which every label fits. A label taking the share a of
// the plot above a bar of value v fits when max >= v + a * span, one under a negative bar when
// min <= v - a * span (span = max - min). Subtracting, each pair of an upward need u and a
// downward one d asks span >= (u.value - d.value) / (1 - u.share - d.share): the largest of these
// is the span, and the ends follow from it.
std::pair<double, double> rangeFor(const Needs &needs)
{
    double span = 0.0;
    for (const Need &up : needs.up) {
        for (const Need &down : needs.down)
            span = std::max(span, (up.value - down.value) / (1.0 - up.share - down.share));
    }
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();
    for (const Need &up : needs.up)
        max = std::max(max, up.value + up.share * span);
    for (const Need &down : needs.down)
        min = std::min(min, down.value - down.share * span);
    return {min, max};
}

// The smallest step at which an axis of `steps` steps, `down` of them under 0, holds every label:
// over 0, a need (v, a) asks (steps - down) * step >= v + a * steps * step, under it likewise.
// Nothing when a side's labels leave no room for its bars.
std::optional<double> smallestStep(const Needs &needs, int steps, int down)
{
    double step = 0.0;
    for (const Need &need : needs.up) {
        const double room = (steps - down) - need.share * steps;
        if (need.value <= 0 && need.share <= 0)
            continue;
        if (room <= 0)
            return std::nullopt;
        step = std::max(step, need.value / room);
    }
    for (const Need &need : needs.down) {
        const double room = down - need.share * steps;
        if (need.value >= 0 && need.share <= 0)
            continue;
        if (room <= 0)
            return std::nullopt;
        step = std::max(step, -need.value / room);
    }
    if (!(step > 0))
        return std::nullopt;
    return step;
}

// The least of 1, 2 and 5 times a power of 10 not below x (x > 0).
double roundStepUp(double x)
{
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    for (const double figure : {1.0, 2.0, 5.0}) {
        if (figure * power >= x * (1.0 - 1e-9))
            return figure * power;
    }
    return 10.0 * power;
}

} // namespace

BarLabelLayout PlaceBarLabels(const QList<BarLabelInput> &bars, const QRectF &plot, double axisMin, double axisMax)
{
    BarLabelLayout layout;
    layout.axisMin = axisMin;
    layout.axisMax = axisMax;
    layout.rects = QList<QRectF>(bars.size());
    if (plot.isEmpty() || !(axisMax > axisMin))
        return layout;

    layout.turned = !fitRooms(bars, roomsOf(bars, plot), false);
    layout.rects = placeAt(bars, plot, axisMin, axisMax, layout.turned);
    layout.fits = insideVertically(layout.rects, plot);
    if (!layout.fits) {
        const Needs needs = needsOf(bars, plot, axisMin, axisMax, layout.turned);
        if (needs.canFit())
            std::tie(layout.axisMin, layout.axisMax) = rangeFor(needs);
    }
    // At the range given, a label that would leave the plot stays inside it.
    keepInside(layout.rects, plot);
    return layout;
}

QList<QRectF> PositionBarLabels(const QList<BarLabelInput> &bars, const QRectF &plot, double axisMin, double axisMax,
                                bool turned)
{
    if (plot.isEmpty() || !(axisMax > axisMin))
        return QList<QRectF>(bars.size());
    QList<QRectF> rects = placeAt(bars, plot, axisMin, axisMax, turned);
    keepInside(rects, plot);
    return rects;
}

BarAxisRange RoundBarLabelAxis(const QList<BarLabelInput> &bars, const QRectF &plot, bool turned, double axisMin,
                               double axisMax)
{
    Needs needs = needsOf(bars, plot, axisMin, axisMax, turned);
    if (plot.isEmpty() || !needs.canFit()) {
        // No range gives the labels room: the range is only rounded.
        for (QList<Need> *side : {&needs.up, &needs.down}) {
            for (Need &need : *side)
                need.share = 0.0;
        }
        needs.upMost = needs.downMost = 0.0;
    }
    // For each count of steps and place of 0, the smallest step that holds every label, rounded up
    // (a longer step only gives the bars' ends more room); the shortest axis wins, and of equally
    // long ones the one nearest to four steps. Up to five steps, so that the figures read apart,
    // or the fewest past them where the labels take so much of the plot that five cannot place 0
    // between them; past 1 / (1 - upMost - downMost) steps a whole step always lies between the
    // two sides' labels.
    constexpr int kUsualSteps = 4;
    const int most = std::max(kUsualSteps + 1, int(1.0 / (1.0 - needs.upMost - needs.downMost)) + 1);
    BarAxisRange best{axisMin, axisMax, 2};
    double bestSpan = std::numeric_limits<double>::infinity();
    for (int steps = 1; steps <= most && (steps <= kUsualSteps + 1 || std::isinf(bestSpan)); ++steps) {
        for (int down = 0; down <= steps; ++down) {
            const std::optional<double> step = smallestStep(needs, steps, down);
            if (!step)
                continue;
            const double rounded = roundStepUp(*step);
            const double span = rounded * steps;
            const bool shorter = span < bestSpan * (1.0 - 1e-9);
            const bool asLong = !shorter && span <= bestSpan * (1.0 + 1e-9);
            if (shorter || (asLong && std::abs(steps - kUsualSteps) < std::abs(best.ticks - 1 - kUsualSteps))) {
                best = {-down * rounded + 0.0, (steps - down) * rounded, steps + 1};
                bestSpan = span;
            }
        }
    }
    return best;
}

} // namespace qv::platform
