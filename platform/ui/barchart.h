// Bar chart control: a chart model (categories, series, colours, titles, value labels) kept apart
// from its drawing, so what a chart shows can be checked without a display.
#pragma once

#include <QWidget>

namespace qv::platform {

class BarChart : public QWidget
{
    Q_OBJECT
public:
    explicit BarChart(QWidget *parent = nullptr);
    ~BarChart() override;
};

} // namespace qv::platform
