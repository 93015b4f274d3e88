// What the business-analysis routines read and write on the home page: the filter lists, the
// chart, the order-execution grid and the information board's grids. The page owns the controls
// and hands this view of them to the routines.
#pragma once

#include "analysis/dateranges.h"

#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QWidget;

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
    QWidget *picNopic = nullptr;            // the content area holding the chart, grid and label
    platform::SpreadGrid *fpSpread = nullptr;          // order-execution grid
    std::array<platform::SpreadGrid *, 3> fpGrid{};    // the information board's three grids
    int mCurrentAnalysis = 0;               // 0..4, also the chart kind
    bool mChartZoomed = false;              // the panel covers the whole page
    DateRanges dates;                       // the time presets' bounds (CalcDateRanges)
    QStringList mChartLabels;               // the whole names of the receipts-and-payments chart's rows
    int chartAnalysis = -1;                 // the analysis whose result the chart holds (-1 none)

    // Analyses run one inside another when a click comes through a wait: the newest one wins and
    // those it overtook neither query nor draw any more.
    int runDepth = 0;
    int staleDepth = 0;                     // runs at this depth or below were overtaken
    bool runOvertaken() const { return runDepth > 0 && runDepth <= staleDepth; }
};

// One analysis run for its lifetime; a run started while another is under way overtakes it.
class AnalysisRun
{
public:
    explicit AnalysisRun(AnalysisContext &ctx) : m_ctx(ctx)
    {
        if (m_ctx.runDepth > 0)
            m_ctx.staleDepth = m_ctx.runDepth;
        ++m_ctx.runDepth;
    }
    ~AnalysisRun()
    {
        if (--m_ctx.runDepth == 0)
            m_ctx.staleDepth = 0;
    }
    AnalysisRun(const AnalysisRun &) = delete;
    AnalysisRun &operator=(const AnalysisRun &) = delete;
    bool overtaken() const { return m_ctx.runOvertaken(); }

private:
    AnalysisContext &m_ctx;
};

} // namespace qv::analysis
