/*
 * Keeps the model's lists in step with its row and column counts and reads it forgivingly: an
 * index off the grid reads as a bar of 0 with no label, and a series without its own colour takes
 * one from a fixed palette of eight.
 */
#include "platform/ui/barchartmodel.h"

namespace qv::platform {

void BarChartModel::resize(int rows, int columns)
{
    // A negative count is taken as 0, so resize(-1, 3) empties the rows but keeps three columns.
    rows = qMax(0, rows);
    columns = qMax(0, columns);
    while (rowNames.size() > rows)
        rowNames.removeLast();
    while (rowNames.size() < rows)
        rowNames.append(QString());
    while (columnNames.size() > columns)
        columnNames.removeLast();
    while (columnNames.size() < columns)
        columnNames.append(QString());
    // Added entries are nullopt, so colorOf falls back to defaultColor for them.
    columnColors.resize(columns);
    values.resize(rows);
    labels.resize(rows);
    for (int r = 0; r < rows; ++r) {
        // Every row, kept or new, is cut or padded to the column count; new cells are 0.0 with an
        // empty label.
        values[r].resize(columns);
        labels[r].resize(columns);
    }
}

double BarChartModel::value(int row, int column) const
{
    if (row < 0 || row >= values.size() || column < 0 || column >= values.at(row).size())
        return 0.0;
    return values.at(row).at(column);
}

QString BarChartModel::label(int row, int column) const
{
    if (row < 0 || row >= labels.size() || column < 0 || column >= labels.at(row).size())
        return QString();
    return labels.at(row).at(column);
}

QColor BarChartModel::defaultColor(int column)
{
    // The chart's own series colours, as a chart control has them before any is set.
    static const QColor palette[] = {QColor(0, 0, 255),   QColor(0, 128, 0),   QColor(255, 0, 0),
                                     QColor(255, 255, 0), QColor(255, 128, 0), QColor(128, 0, 128),
                                     QColor(0, 160, 160), QColor(128, 128, 0)};
    // The palette repeats every eight series: column 9 gets the colour of column 1, and a negative
    // column the first colour.
    return palette[qMax(0, column) % int(std::size(palette))];
}

QColor BarChartModel::colorOf(int column) const
{
    if (column >= 0 && column < columnColors.size() && columnColors.at(column))
        return *columnColors.at(column);
    return defaultColor(column);
}

} // namespace qv::platform
