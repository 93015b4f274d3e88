// The inside of the business-analysis panel laid out in twips, as a pure function of the panel's
// size, the page's width factor and the controls' current places: the header strip with its title,
// the filter bar from right to left, the five analysis buttons down the left side, and the content
// area with the chart, the order-execution grid and the no-data label.
#pragma once

#include "analysis/analysiskind.h"

#include <QRectF>

#include <array>

namespace qv::analysis {

struct PanelGeometry
{
    // Places in twips: in the panel, except lblWork (in its button) and the three controls of the
    // content area (in picNopic). The layout reads the sizes it does not set from here.
    QRectF imgHx;
    QRectF lblJYFX{0, 0, 780, 180};
    QRectF imgSearch{0, 0, 945, 315};
    QRectF cboSJ{0, 0, 1095, 300};
    QRectF cboDJ{0, 0, 915, 300};
    QRectF cboDX{0, 0, 975, 300};
    QRectF lblSJ{0, 0, 405, 255};
    QRectF lblDJ{0, 0, 360, 180};
    QRectF lblDX{0, 0, 360, 180};
    std::array<QRectF, kAnalysisCount> picWork{};
    std::array<QRectF, kAnalysisCount> lblWork{};   // design widths follow the captions; 180 high
    QRectF picNopic;
    QRectF lblNoData{0, 0, 900, 180};
    QRectF MSChart;
    QRectF fpSpread;
    double fpSpreadColWidth = 0;       // each of the grid's columns
};

// Lays out the panel of width w and height h. A step that would give a control a negative size is
// passed over (the control keeps its place) and the following steps still run.
void LayOutAnalysisPanel(PanelGeometry &g, double w, double h, double widthFactor);

} // namespace qv::analysis
