// What the business-analysis routines read and write on the home page: the filter lists, the
// chart, the order-execution grid and the information board's grids. The page owns the controls
// and hands this view of them to the routines.
#pragma once

#include <array>

class QComboBox;
class QLabel;

namespace qv::platform {
class BarChart;
class SpreadGrid;
}

namespace qv::analysis {

struct AnalysisContext
{
    QComboBox *cboSJ = nullptr;             // time range preset (list index = preset number)
    QComboBox *cboDJ = nullptr;             // document basis, or the currency list
    QComboBox *cboDX = nullptr;             // object (dimension) of the analysis
    platform::BarChart *MSChart = nullptr;  // the analysis chart
    QLabel *lblNoData = nullptr;            // "无显示数据", shown while the chart is hidden
    platform::SpreadGrid *fpSpread = nullptr;          // order-execution grid
    std::array<platform::SpreadGrid *, 3> fpGrid{};    // the information board's three grids
    int mCurrentAnalysis = 0;               // 0..4, also the chart kind
    bool mChartZoomed = false;              // the panel covers the whole page
};

} // namespace qv::analysis
