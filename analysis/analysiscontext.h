// What the business-analysis routines share with the home page, and what they give back to it:
// the filter values the page reads from its lists, the date bounds and the chart's whole row names
// that the routines keep, and the chart content or grid cells that the page then shows. No widget
// passes here: the page reads its lists and applies the results to its controls.
#pragma once

#include "analysis/dateranges.h"
#include "platform/ui/barchartmodel.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace qv::analysis {

// The selected entry of the currency list: its item data (the currency id) and its text.
struct Currency
{
    QVariant id;
    QString name;
};

// The filter bar's values as the page reads them from its lists when a query starts; -1 where a
// list has no selection.
struct AnalysisFilter
{
    int timePreset = -1;               // the time list's index, a preset of the date table
    int documentKind = -1;             // the second list's index (gross profit: 0 出库单, 1 发票)
    std::optional<Currency> currency;  // the second list's selected entry (receipts and payments)
    int dimension = -1;                // the object list's index
};

// One figure for a grid: column and row (from 1) and the value written with the grid's set-text.
struct GridCell
{
    int col = 0;
    int row = 0;
    double value = 0;
    bool operator==(const GridCell &) const = default;
};
using GridCells = QList<GridCell>;

// What a chart analysis gives back for the panel's chart.
struct ChartDrawing
{
    enum Outcome {
        Unchanged, // no result came back, or the run was overtaken: the chart stays as it is
        NoData,    // an empty result: the chart hides and "无显示数据" shows
        Drawn,     // the chart shows `model`
    };
    Outcome outcome = Unchanged;
    platform::BarChartModel model;
    int kind = -1; // the analysis drawn (Drawn only)
};

struct AnalysisContext
{
    int mCurrentAnalysis = 0;               // the selected analysis, also the chart kind
    bool mChartZoomed = false;              // the panel covers the whole page
    DateRanges dates;                       // the time presets' bounds (CalcDateRanges)
    QStringList mChartLabels;               // the whole names of the receipts-and-payments chart's rows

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
