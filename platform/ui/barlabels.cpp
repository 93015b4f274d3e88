#include "platform/ui/barlabels.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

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

struct Range
{
    double min;
    double max;
};

double yOf(double value, const QRectF &plot, const Range &range)
{
    return plot.bottom() - (value - range.min) / (range.max - range.min) * plot.height();
}

// Each label next to the end of its bar, beyond it (up for a bar of 0 or more, down for a negative
// one); one that would still cover a label placed before it moves on past that label.
QList<QRectF> placeAt(const QList<BarLabelInput> &bars, const QRectF &plot, const Range &range, bool turned)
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
        const double end = yOf(bar.value, plot, range);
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

// The range at which each label, as far beyond its bar's end as now, ends inside the plot: a label
// k pixels beyond a bar of value v fits under the top when (max - v) / (max - min) * height >= k,
// over the bottom likewise. The two ends depend on each other; they settle when the labels' room
// at both ends takes less than the plot's height. Nothing when no range gives the room.
std::optional<Range> rangeFor(const QList<BarLabelInput> &bars, const QList<QRectF> &rects, const QRectF &plot,
                              const Range &range)
{
    const double height = plot.height();
    struct Need
    {
        double value;
        double room;
        bool down;
    };
    QList<Need> needs;
    double roomUp = 0.0;
    double roomDown = 0.0;
    for (int i = 0; i < bars.size(); ++i) {
        if (rects[i].isNull())
            continue;
        const double end = yOf(bars[i].value, plot, range);
        const bool down = bars[i].value < 0;
        const double room = down ? rects[i].bottom() - end : end - rects[i].top();
        needs.append({bars[i].value, room, down});
        (down ? roomDown : roomUp) = std::max(down ? roomDown : roomUp, room);
    }
    if (roomUp + roomDown >= height)
        return std::nullopt;
    Range wanted = range;
    for (int round = 0; round < 200; ++round) {
        Range next = range;
        for (const Need &need : std::as_const(needs)) {
            if (need.down)
                next.min = std::min(next.min, (need.value * height - need.room * wanted.max) / (height - need.room));
            else
                next.max = std::max(next.max, (need.value * height - need.room * wanted.min) / (height - need.room));
        }
        const bool settled = std::abs(next.min - wanted.min) <= 1e-9 * std::max(1.0, std::abs(wanted.min))
                             && std::abs(next.max - wanted.max) <= 1e-9 * std::max(1.0, std::abs(wanted.max));
        wanted = next;
        if (settled)
            break;
    }
    return wanted;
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
    const Range given{axisMin, axisMax};
    QList<QRectF> rects = placeAt(bars, plot, given, layout.turned);
    layout.fits = insideVertically(rects, plot);

    // Lengthening the axis brings the bars' ends nearer the zero line; labels that moved past
    // others may then stand differently, so the range is worked out again from where they stand.
    Range range = given;
    QList<QRectF> trial = rects;
    for (int round = 0; round < 8 && !insideVertically(trial, plot); ++round) {
        const std::optional<Range> wanted = rangeFor(bars, trial, plot, range);
        if (!wanted || (wanted->min == range.min && wanted->max == range.max))
            break;
        range = *wanted;
        trial = placeAt(bars, plot, range, layout.turned);
    }
    if (insideVertically(trial, plot)) {
        layout.axisMin = range.min;
        layout.axisMax = range.max;
    }

    // At the range given, a label that would leave the plot stays inside it.
    for (QRectF &rect : rects) {
        if (!rect.isNull())
            rect.moveTop(std::clamp(rect.top(), plot.top(), std::max(plot.top(), plot.bottom() - rect.height())));
    }
    layout.rects = rects;
    return layout;
}

} // namespace qv::platform
