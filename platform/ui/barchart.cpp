#include "platform/ui/barchart.h"

#include "platform/ui/barlabels.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHelpEvent>
#include <QLegend>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStackedBarSeries>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace qv::platform {

namespace {

// The category axis drops a null name and refuses two equal ones, and each name dropped takes a
// bar off the chart: empty names become invisible marks, and equal ones get more of them.
QStringList distinctNames(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names) {
        QString candidate = name.isEmpty() ? QString(QChar(0x200B)) : name;
        while (result.contains(candidate))
            candidate += QChar(0x200B);
        result << candidate;
    }
    return result;
}

// A category's name as the axis shows it: in lines no wider than `width` in the axis's font, broken
// where a line may break (between any two Chinese characters, at the spaces of other text, never
// before a full stop). The axis reads its names as rich text.
QString wrappedName(const QString &name, const QFont &font, qreal width)
{
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << name.mid(line.textStart(), line.textLength()).trimmed().toHtmlEscaped();
    }
    layout.endLayout();
    return lines.join(QStringLiteral("<br>"));
}

QFont pointFont(int points, bool bold = false)
{
    QFont font;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// As many decimals as the axis's step between ticks needs (at most 3), so no two ticks read alike:
// a step of 0.5 between 0 and 2 would otherwise read "0 1 1 2".
QString tickLabelFormat(const QValueAxis &axis)
{
    const int ticks = axis.tickCount();
    const double step = ticks > 1 ? (axis.max() - axis.min()) / (ticks - 1) : 0.0;
    int decimals = 0;
    if (step > 0) {
        while (decimals < 3) {
            const double scaled = step * std::pow(10.0, decimals);
            if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
                break;
            ++decimals;
        }
    }
    return QStringLiteral("%.%1f").arg(decimals);
}

// A value axis's range with round figures at its ticks, as the axis rounds the range it is given.
BarAxisRange niceRange(double low, double high)
{
    QValueAxis scratch;
    scratch.setRange(low, high);
    scratch.applyNiceNumbers();
    return {scratch.min(), scratch.max(), scratch.tickCount()};
}

void applyRange(QValueAxis &axis, const BarAxisRange &range)
{
    if (axis.min() != range.min || axis.max() != range.max)
        axis.setRange(range.min, range.max);
    if (axis.tickCount() != range.ticks)
        axis.setTickCount(range.ticks);
    axis.setLabelFormat(tickLabelFormat(axis));
}

} // namespace

BarChart::BarChart(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundRoundness(0);
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeLabels(); });
    rebuild();
}

BarChart::~BarChart() = default;

void BarChart::setModel(const BarChartModel &model)
{
    m_model = model;
    m_model.resize(model.rowCount(), model.columnCount());
    rebuild();
}

void BarChart::setRowNames(const QStringList &names)
{
    for (int r = 0; r < m_model.rowCount() && r < names.size(); ++r)
        m_model.rowNames[r] = names.at(r);
    rebuild();
}

bool BarChart::oneRowWithGaps() const
{
    return m_model.rowCount() == 1 && m_model.columnCount() > 1 && m_model.barGap > 0;
}

void BarChart::rebuild()
{
    for (const auto &row : std::as_const(m_labels))
        qDeleteAll(row);
    m_labels.clear();
    m_chart->removeAllSeries(); // deletes the series and their sets
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis), delete axis;
    m_series = nullptr;
    m_categoryAxis = nullptr;
    m_valueAxis = nullptr;

    const int rows = m_model.rowCount();
    const int columns = m_model.columnCount();
    QStringList categories;
    if (oneRowWithGaps()) {
        // One bar per category, each series in its own category and stacked on zeros elsewhere:
        // the space between categories is the gap between the bars, which a bar series of one
        // category cannot have.
        auto *series = new QStackedBarSeries;
        for (int c = 0; c < columns; ++c) {
            auto *set = new QBarSet(m_model.columnNames.at(c));
            for (int k = 0; k < columns; ++k)
                set->append(k == c ? m_model.value(0, c) : 0.0);
            series->append(set);
        }
        series->setBarWidth(1.0 / (1.0 + m_model.barGap));
        m_series = series;
        for (int c = 0; c < columns; ++c)
            categories << (c == columns / 2 ? m_model.rowNames.at(0) : QString());
    } else {
        auto *series = new QBarSeries;
        for (int c = 0; c < columns; ++c) {
            auto *set = new QBarSet(m_model.columnNames.at(c));
            for (int r = 0; r < rows; ++r)
                set->append(m_model.value(r, c));
            series->append(set);
        }
        series->setBarWidth(0.8);
        m_series = series;
        categories = m_model.rowNames;
    }
    const QList<QBarSet *> sets = m_series->barSets();
    for (int c = 0; c < sets.size(); ++c) {
        sets[c]->setColor(m_model.colorOf(c));
        sets[c]->setBorderColor(m_model.colorOf(c).darker(130));
    }
    m_chart->addSeries(m_series);

    auto *categoryAxis = new QBarCategoryAxis;
    // The names are shown whole, in lines as wide as their category (fitCategoryNames).
    categoryAxis->setTruncateLabels(false);
    m_categoryNames = categories;
    for (QString &name : categories)
        name = name.toHtmlEscaped();
    categoryAxis->append(distinctNames(categories));
    m_categoryAxis = categoryAxis;
    categoryAxis->setTitleText(m_model.categoryAxisTitleVisible ? m_model.categoryAxisTitle : QString());
    categoryAxis->setTitleFont(pointFont(m_model.axisTitlePointSize));
    categoryAxis->setGridLinePen(QPen(m_model.gridColor, 1, Qt::SolidLine));
    categoryAxis->setGridLineVisible(true);
    m_chart->addAxis(categoryAxis, Qt::AlignBottom);
    m_series->attachAxis(categoryAxis);

    double low = 0.0;
    double high = 0.0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            low = qMin(low, m_model.value(r, c));
            high = qMax(high, m_model.value(r, c));
        }
    }
    if (high == low)
        high = low + 1.0;
    // The labels' room over (and under) the bars is added when they are placed.
    m_valuesMin = low;
    m_valuesMax = high;
    auto *valueAxis = new QValueAxis;
    applyRange(*valueAxis, niceRange(low, high));
    valueAxis->setTitleText(m_model.valueAxisTitle);
    valueAxis->setTitleFont(pointFont(m_model.axisTitlePointSize));
    valueAxis->setGridLinePen(QPen(m_model.gridColor, 1, m_model.valueGridDotted ? Qt::DotLine : Qt::SolidLine));
    m_chart->addAxis(valueAxis, Qt::AlignLeft);
    m_series->attachAxis(valueAxis);
    m_valueAxis = valueAxis;

    m_chart->legend()->setVisible(m_model.legendVisible);
    m_chart->legend()->setAlignment(Qt::AlignRight);

    m_labels.resize(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto *item = new QGraphicsSimpleTextItem(m_model.label(r, c), m_chart);
            item->setFont(pointFont(m_model.labelPointSize));
            item->setBrush(m_model.labelColor);
            item->setZValue(10);
            m_labels[r].append(item);
        }
    }
    // A new content: its axes and names lay the chart out before its labels are placed.
    ++m_content;
    m_chart->layout()->activate();
    placeNow();
}

QList<QList<QRectF>> BarChart::barRects() const
{
    QList<QList<QRectF>> rects = barRectsInChart();
    auto toWidget = [this](const QPointF &chartPoint) {
        const QPointF scene = m_chart->mapToScene(chartPoint);
        return QPointF(m_view->viewport()->mapTo(this, m_view->mapFromScene(scene)));
    };
    for (QList<QRectF> &row : rects) {
        for (QRectF &rect : row)
            rect = QRectF(toWidget(rect.topLeft()), toWidget(rect.bottomRight())).normalized();
    }
    return rects;
}

QList<QList<QRectF>> BarChart::barRectsInChart() const
{
    QList<QList<QRectF>> rects;
    if (!m_series || m_chart->plotArea().isEmpty())
        return rects;
    const int rows = m_model.rowCount();
    const int columns = m_model.columnCount();
    const bool gaps = oneRowWithGaps();
    const double width = m_series->barWidth();
    for (int r = 0; r < rows; ++r) {
        QList<QRectF> row;
        for (int c = 0; c < columns; ++c) {
            double left;
            double right;
            if (gaps) {
                left = c - width / 2;
                right = c + width / 2;
            } else {
                const double each = width / qMax(1, columns);
                left = r - width / 2 + c * each;
                right = left + each;
            }
            const double value = m_model.value(r, c);
            const QPointF a = m_chart->mapToPosition(QPointF(left, 0.0), m_series);
            const QPointF b = m_chart->mapToPosition(QPointF(right, value), m_series);
            row.append(QRectF(a, b).normalized());
        }
        rects.append(row);
    }
    return rects;
}

QList<QList<QRectF>> BarChart::labelRects() const
{
    QList<QList<QRectF>> rects;
    for (const auto &row : m_labels) {
        QList<QRectF> out;
        for (QGraphicsSimpleTextItem *item : row) {
            const QRectF scene = item->sceneBoundingRect();
            const QPoint topLeft = m_view->viewport()->mapTo(this, m_view->mapFromScene(scene.topLeft()));
            out.append(QRectF(QPointF(topLeft), scene.size()));
        }
        rects.append(out);
    }
    return rects;
}

QList<BarLabelInput> BarChart::labelInputs(QList<QGraphicsSimpleTextItem *> &items) const
{
    QList<BarLabelInput> inputs;
    const QList<QList<QRectF>> bars = barRectsInChart();
    for (int r = 0; r < m_labels.size() && r < bars.size(); ++r) {
        for (int c = 0; c < m_labels.at(r).size() && c < bars.at(r).size(); ++c) {
            QGraphicsSimpleTextItem *item = m_labels[r][c];
            const QSizeF text = item->text().isEmpty() ? QSizeF() : item->boundingRect().size();
            inputs.append({bars[r][c].left(), bars[r][c].right(), m_model.value(r, c), text});
            items.append(item);
        }
    }
    return inputs;
}

void BarChart::placeLabels()
{
    // The layout that reports a new plot cannot be re-entered: a new size is placed from the event
    // loop, where placing may lay the chart out again at once. Meanwhile the labels follow the bars.
    if (m_placing || !m_valueAxis)
        return;
    if (Placement{m_chart->size(), m_content} != m_placedFor && !m_placementQueued) {
        m_placementQueued = true;
        QMetaObject::invokeMethod(this, &BarChart::placeNow, Qt::QueuedConnection);
    }
    positionLabels();
}

void BarChart::placeNow()
{
    m_placementQueued = false;
    const Placement placement{m_chart->size(), m_content};
    if (m_placing || !m_valueAxis || placement == m_placedFor)
        return;
    const QScopedValueRollback<bool> placing(m_placing, true);
    // The plot's width depends on the value axis's figures: the placement starts from the values'
    // own range, not from what an earlier size left, so that it depends on this size and content
    // alone.
    applyRange(*m_valueAxis, niceRange(m_valuesMin, m_valuesMax));
    m_chart->layout()->activate();
    // Once for each size and content: whether the labels read level or turned, and the axis's
    // range over the values' own, lengthened as far as the labels need and given round figures.
    // The new figures may take or give the plot some width: the placement is made again, for the
    // plot they leave, a fixed number of times.
    constexpr int kPasses = 3;
    for (int pass = 0; pass < kPasses; ++pass) {
        // The names first: their lines take the plot's height that the labels are placed in.
        if (fitCategoryNames())
            m_chart->layout()->activate();
        const QRectF plot = m_chart->plotArea();
        QList<QGraphicsSimpleTextItem *> items;
        const QList<BarLabelInput> inputs = labelInputs(items);
        if (plot.isEmpty() || inputs.isEmpty())
            return;
        m_placedFor = placement;
        const BarLabelLayout layout = PlaceBarLabels(inputs, plot, m_valuesMin, m_valuesMax);
        m_turned = layout.turned;
        applyRange(*m_valueAxis, RoundBarLabelAxis(inputs, plot, m_turned, layout.axisMin, layout.axisMax));
        // The axis's new figures lay the chart out now rather than later; that layout only moves
        // the labels to their bars.
        m_chart->layout()->activate();
        if (m_chart->plotArea() == plot)
            break;
    }
    positionLabels();
}

bool BarChart::fitCategoryNames()
{
    const QRectF plot = m_chart->plotArea();
    if (!m_categoryAxis || plot.isEmpty() || m_categoryNames.isEmpty())
        return false;
    // A little less than the category's width keeps neighbouring names apart.
    constexpr qreal kNameSpacing = 6.0;
    const qreal width = std::max<qreal>(1.0, plot.width() / m_categoryNames.size() - kNameSpacing);
    QStringList shown;
    for (const QString &name : std::as_const(m_categoryNames))
        shown << wrappedName(name, m_categoryAxis->labelsFont(), width);
    shown = distinctNames(shown);
    if (shown == m_categoryAxis->categories())
        return false;
    m_categoryAxis->setCategories(shown);
    return true;
}

void BarChart::positionLabels()
{
    const QRectF plot = m_chart->plotArea();
    QList<QGraphicsSimpleTextItem *> items;
    const QList<BarLabelInput> inputs = labelInputs(items);
    const QList<QRectF> rects = PositionBarLabels(inputs, plot, m_valueAxis->min(), m_valueAxis->max(), m_turned);
    for (int i = 0; i < items.size(); ++i) {
        const QRectF &rect = rects.at(i);
        if (rect.isNull())
            continue;
        // A turned label reads upwards: the text's start is the room's bottom-left corner.
        items[i]->setRotation(m_turned ? -90.0 : 0.0);
        items[i]->setPos(m_turned ? rect.bottomLeft() : rect.topLeft());
    }
}

void BarChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    event->accept();
}

bool BarChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            emit doubleClicked();
            return true;
        }
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            if (toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), toolTip(), this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qv::platform

#include "moc_barchart.cpp"
