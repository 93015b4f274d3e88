// The analysis panel's lists, chart and grids and the board's grids on bare widgets, with the
// analysis context, handled as the home page handles them: the filter values read from the lists,
// the analyses' drawings and cells applied to the chart and grids. For tests and benchmarks of the
// analyses without the page.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/ui/barchart.h"
#include "platform/ui/spreadgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <array>

namespace qv::test {

struct AnalysisPanelHost
{
    QWidget host;
    QComboBox sj{&host};   // the time list, its thirteen presets named by their index
    QComboBox dj{&host};
    QComboBox dx{&host};
    platform::BarChart *chart = new platform::BarChart(&host);
    platform::SpreadGrid *fpSpread = new platform::SpreadGrid(&host);
    std::array<platform::SpreadGrid *, 3> fpGrid{};
    analysis::AnalysisContext ctx;

    AnalysisPanelHost()
    {
        for (int i = 0; i < 13; ++i)
            sj.addItem(QString::number(i));
        fpSpread->setMaxCols(3);
        fpSpread->setMaxRows(6);
        for (auto &grid : fpGrid) {
            grid = new platform::SpreadGrid(&host);
            grid->setMaxCols(3);
            grid->setMaxRows(9);
        }
    }

    // The lists' values as the page reads them.
    analysis::AnalysisFilter filter() const
    {
        analysis::AnalysisFilter bar;
        bar.timePreset = sj.currentIndex();
        bar.documentKind = dj.currentIndex();
        if (bar.documentKind >= 0)
            bar.currency = analysis::Currency{dj.itemData(bar.documentKind), dj.itemText(bar.documentKind)};
        bar.dimension = dx.currentIndex();
        return bar;
    }
    // A chart analysis' result on the chart, as the page shows it.
    void show(const analysis::ChartDrawing &drawing)
    {
        if (drawing.outcome == analysis::ChartDrawing::NoData)
            chart->hide();
        if (drawing.outcome != analysis::ChartDrawing::Drawn)
            return;
        chart->setModel(drawing.model);
        chart->show();
    }
    static void write(platform::SpreadGrid *grid, const analysis::GridCells &cells)
    {
        for (const analysis::GridCell &cell : cells)
            grid->SetText(cell.col, cell.row, cell.value);
    }
};

} // namespace qv::test
