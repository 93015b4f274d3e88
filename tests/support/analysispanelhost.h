// The analysis panel's lists and the board's grids on bare widgets, wired into an analysis context
// as the home page hands them to the analyses: for tests and benchmarks of the analyses without the page.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/ui/barchart.h"
#include "platform/ui/spreadgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace qv::test {

struct AnalysisPanelHost
{
    QWidget host;
    QComboBox sj{&host};   // the time list, its thirteen presets named by their index
    QComboBox dj{&host};
    QComboBox dx{&host};
    analysis::AnalysisContext ctx;

    AnalysisPanelHost()
    {
        for (int i = 0; i < 13; ++i)
            sj.addItem(QString::number(i));
        ctx.cboSJ = &sj;
        ctx.cboDJ = &dj;
        ctx.cboDX = &dx;
        ctx.MSChart = new platform::BarChart(&host);
        ctx.lblNoData = new QLabel(&host);
        ctx.picNopic = &host;
        ctx.fpSpread = new platform::SpreadGrid(&host);
        ctx.fpSpread->setMaxCols(3);
        ctx.fpSpread->setMaxRows(6);
        for (auto &grid : ctx.fpGrid) {
            grid = new platform::SpreadGrid(&host);
            grid->setMaxCols(3);
            grid->setMaxRows(9);
        }
    }
};

} // namespace qv::test
