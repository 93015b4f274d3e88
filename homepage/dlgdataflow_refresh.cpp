// The information board's auto-refresh: the stored period, the timer, the refresh link and the
// settings dialog.
#include "homepage/dlgdataflow.h"

#include "analysis/arap.h"
#include "analysis/orderexecution.h"
#include "homepage/frmrefresh.h"
#include "homepage/refreshinterval.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/spreadgrid.h"

#include <QApplication>

namespace qv::homepage {

using namespace qv::analysis;

void dlgDataFlow::LoadRefreshSetting()
{
    mRefreshTicker->ApplySetting(ReadRefreshSetting());
}

void dlgDataFlow::tmrRefresh_Timer()
{
    mRefreshTicker->Tick();
}

void dlgDataFlow::RefreshInfoBoard()
{
    // Never entered twice: a loader's message box lets the timer and the link through.
    mRefreshTicker->Refresh();
}

void dlgDataFlow::LoadBoardGrids()
{
    // A loader's box lets other work run: the page stays until the refresh is done.
    BusyScope busy(this);
    // Each loader reports its own failure; none looks at another's outcome. A database that went
    // away fails all four with the same text, shown once.
    platform::ActionMessageScope oneAction;
    WriteGridCells(fpGrid[0], LoadArApBoard(mAnalysis));
    WriteGridCells(fpGrid[1], LoadPurchaseOrderTotals(mAnalysis, AnalysisFilter(), false));
    WriteGridCells(fpGrid[1], LoadSaleOrderTotals(mAnalysis, AnalysisFilter(), false));
    WriteGridCells(fpGrid[2], LoadStockMoveBoard());
}

void dlgDataFlow::lblRefresh_Click()
{
    BusyScope busy(this);
    RefreshInfoBoard();
    QCoreApplication::processEvents();
}

qint32 dlgDataFlow::RefreshTime() const
{
    return mRefreshTicker->period();
}

void dlgDataFlow::setRefreshTime(qint32 value)
{
    mRefreshTicker->setPeriod(value);
}

qint32 dlgDataFlow::RefreshTimeIncreament() const
{
    return mRefreshTicker->count();
}

void dlgDataFlow::setRefreshTimeIncreament(qint32 value)
{
    mRefreshTicker->setCount(value);
}

void dlgDataFlow::ShowRefreshDialog()
{
    // The page stays while the dialog is up; the dialog holds the timer only through a guard.
    BusyScope busy(this);
    frmRefresh dialog(mRefreshTicker, window());
    dialog.exec();
}

} // namespace qv::homepage
