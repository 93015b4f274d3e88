// Where the value labels of a bar chart stand, decided from plain geometry: each over its own bar
// (under a negative one), level while every label fits the room of its bar, else all turned to read
// upwards; clear of the other labels and bars and inside the plot, the value axis lengthened as far
// as the labels need (worked out at once, not by trying ranges).
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace qv::platform {

// One bar as the label placement sees it, in the chart's coordinates.
struct BarLabelInput
{
    double left = 0.0;    // the bar's horizontal extent
    double right = 0.0;
    double value = 0.0;
    QSizeF text;          // the label's text, read level; empty: the bar has no label
};

struct BarLabelLayout
{
    bool turned = false;         // every label reads upwards (turned a quarter anticlockwise)
    QList<QRectF> rects;         // per bar, where its label stands at the range given (kept inside the
                                 // plot); null for a bar without a label
    bool fits = true;            // at the range given, every label is inside the plot as it stands
    double axisMin = 0.0;        // the smallest range over the one given at which every label fits
    double axisMax = 0.0;        // (the range given when they fit, or when no range gives them room)
};

// A value axis's range with round figures: its ends whole steps from 0, and its tick count.
struct BarAxisRange
{
    double min = 0.0;
    double max = 0.0;
    int ticks = 2;
};

// Space between a bar's end and its label, and between two labels side by side.
inline constexpr double kBarLabelSpacing = 2.0;

// Places the labels of `bars` in `plot`, whose value axis runs from axisMin (bottom) to axisMax
// (top): decides whether they read level or turned, and works out how far the axis must be
// lengthened for every label to fit.
BarLabelLayout PlaceBarLabels(const QList<BarLabelInput> &bars, const QRectF &plot, double axisMin, double axisMax);

// The axis's range with round figures over [axisMin, axisMax], at which every label, read level
// or turned as decided, still fits: ends whole steps from 0, each step 1, 2 or 5 times a power of
// 10, as short as that allows. Where no range gives the labels room, the range is only rounded.
BarAxisRange RoundBarLabelAxis(const QList<BarLabelInput> &bars, const QRectF &plot, bool turned, double axisMin,
                               double axisMax);

// Where the labels stand at a range already decided, read level or turned as decided: the rects of
// PlaceBarLabels, without deciding anything again.
QList<QRectF> PositionBarLabels(const QList<BarLabelInput> &bars, const QRectF &plot, double axisMin, double axisMax,
                                bool turned);

} // namespace qv::platform
