// Bar chart control: a chart model (categories, series, colours, titles, value labels) kept apart
// from its drawing, so what a chart shows can be checked without a display. Drawn with QtCharts;
// the value labels (any text, on every bar, a bar of 0 included, placed by PlaceBarLabels), the
// gap between the bars of a one-row chart and the category names in lines as wide as their
// category are drawn here, as QtCharts has no setting for them (it cuts a long name short).
#pragma once

#include "platform/ui/barchartmodel.h"

#include <QList>
#include <QRectF>
#include <QWidget>

class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QAbstractBarSeries;
class QBarCategoryAxis;
class QValueAxis;

namespace qv::platform {

struct BarLabelInput;

class BarChart : public QWidget
{
    Q_OBJECT
public:
    explicit BarChart(QWidget *parent = nullptr);
    ~BarChart() override;

    const BarChartModel &model() const { return m_model; }
    // Shows a new content (the chart is rebuilt at once).
    void setModel(const BarChartModel &model);
    // Renames the categories only (their count stays the model's).
    void setRowNames(const QStringList &names);

    // Where each bar and its label stand in the widget's coordinates, [row][column], for tests and
    // for placing the labels; empty before the chart has a size.
    QList<QList<QRectF>> barRects() const;
    QList<QList<QRectF>> labelRects() const;
    QChart *chart() const { return m_chart; }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void placeLabels();
    void placeNow();
    void positionLabels();
    bool fitCategoryNames();
    QList<BarLabelInput> labelInputs(QList<QGraphicsSimpleTextItem *> &items) const;
    bool oneRowWithGaps() const;
    QList<QList<QRectF>> barRectsInChart() const;

    BarChartModel m_model;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QAbstractBarSeries *m_series = nullptr;
    QBarCategoryAxis *m_categoryAxis = nullptr;
    QStringList m_categoryNames;   // the categories' names before they are fitted to their width
    QValueAxis *m_valueAxis = nullptr;
    double m_valuesMin = 0.0;   // the values' own range, before the labels' room
    double m_valuesMax = 1.0;
    // The labels (and the category names' lines) are placed once for each size of the chart and
    // each content; a layout of the chart at the same size (one that the value axis's new range
    // causes) only moves them.
    struct Placement
    {
        QSizeF size;
        int content = -1;
        bool operator==(const Placement &) const = default;
    };
    int m_content = 0;          // counts the contents shown
    Placement m_placedFor;
    bool m_turned = false;      // the labels read upwards
    bool m_placing = false;
    bool m_placementQueued = false;
    QList<QList<QGraphicsSimpleTextItem *>> m_labels;
};

} // namespace qv::platform
