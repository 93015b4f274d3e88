// What a bar chart shows, apart from its drawing: a grid of rows (categories on the category
// axis) by columns (series, each with a colour and a name in the legend), the value of every bar
// and its label text, axis titles, grid lines, the gap between the bars of one category and the
// legend. Plain data, so a chart's content can be checked without a display.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::platform {

struct BarChartModel
{
    // Grid. Row and column indexes are 0-based here; values and labels are [row][column].
    QStringList rowNames;      // category names; the count is the row count
    QStringList columnNames;   // series names; the count is the column count
    QList<QList<double>> values;
    QList<QList<QString>> labels;   // value label of each bar; empty = no label

    QList<std::optional<QColor>> columnColors;   // per series; nullopt = the chart's own colour

    QString valueAxisTitle;
    QString categoryAxisTitle;
    bool categoryAxisTitleVisible = true;
    int axisTitlePointSize = 9;

    QColor gridColor = QColor(192, 200, 202);
    bool valueGridDotted = true;     // the value axis's grid lines dotted, the category axis's solid

    // Gap between the bars of one category, in bar widths (0: the bars touch). Drawn for a chart
    // of one row; a chart of several rows keeps the bars of a category together.
    double barGap = 0.5;

    bool legendVisible = true;
    int labelPointSize = 9;
    QColor labelColor = QColor(34, 43, 144);

    int rowCount() const { return int(rowNames.size()); }
    int columnCount() const { return int(columnNames.size()); }

    // Resizes the grid, keeping what fits: new bars are 0 without a label, new names empty,
    // new series take the chart's own colour.
    void resize(int rows, int columns);
    double value(int row, int column) const;
    QString label(int row, int column) const;
    // The colour a series is drawn with: its own, or the chart's default for its number.
    QColor colorOf(int column) const;
    static QColor defaultColor(int column);
};

} // namespace qv::platform
