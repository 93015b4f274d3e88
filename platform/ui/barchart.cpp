#include "platform/ui/barchart.h"

namespace qv::platform {

BarChart::BarChart(QWidget *parent) : QWidget(parent) {}
BarChart::~BarChart() = default;

} // namespace qv::platform
