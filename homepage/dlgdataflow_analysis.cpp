// The business-analysis panel: choosing an analysis, its filter bar and lists, running it, the
// chart's zoom and the panel's inner layout.
#include "homepage/dlgdataflow.h"

#include "analysis/analysiskind.h"
#include "analysis/arap.h"
#include "analysis/chartrenderer.h"
#include "analysis/filterbar.h"
#include "analysis/orderexecution.h"
#include "analysis/panellayout.h"
#include "analysis/profitanalysis.h"
#include "analysis/stockstatus.h"
#include "framework/shared.h"
#include "homepage/imagebuttons.h"
#include "homepage/layoutstep.h"
#include "homepage/pagedesign.h"
#include "homepage/twips.h"
#include "platform/com/comerror.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/barchart.h"
#include "platform/ui/picturestore.h"
#include "platform/ui/spreadgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace qv::homepage {

using namespace qv::analysis;

namespace {

const QString kZoomInTip = QStringLiteral("双击放大");
const QString kZoomOutTip = QStringLiteral("双击缩小");

// The width the style gives a closed box whose longest item shows whole: frame, arrow and the
// label's margins around the text, as QComboBox's own size hint reckons them.
int widthShowingEveryItem(const QComboBox *combo)
{
    int text = 0;
    for (int i = 0; i < combo->count(); ++i)
        text = std::max(text, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    return combo->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, combo->fontMetrics().height()), combo)
        .width();
}

// A filter list is as wide as its longest item needs in the page's font, and never narrower than
// laid out: the desktop's font can be wider than the one the layout was drawn for, and a cut-off
// "人民币" reads as another currency.
void fitToItems(QComboBox *combo)
{
    static const char *const kLaidOutWidth = "laidOutWidth";
    if (!combo->property(kLaidOutWidth).isValid())
        combo->setProperty(kLaidOutWidth, combo->width());
    const int width = std::max(combo->property(kLaidOutWidth).toInt(), widthShowingEveryItem(combo));
    if (width != combo->width())
        combo->resize(width, combo->height());
}

// Refills a list with fixed items and selects the first.
void fillList(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void setBackground(QWidget *panel, const QColor &colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

QString errorDescription(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const platform::ComError *>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

QRectF rectTw(const QWidget *w)
{
    return QRectF(twLeft(w), twTop(w), twWidth(w), twHeight(w));
}

// Moves a control to its laid-out place; a control that cannot be moved keeps its place.
void applyTw(QWidget *w, const QRectF &r)
{
    try {
        moveTw(w, r.left(), r.top(), r.width(), r.height());
    } catch (const std::exception &) {
        // Passed over: the layout goes on with the next control.
    }
}

} // namespace

void dlgDataFlow::lblWork_Click(int index)
{
    if (!isAnalysis(index))
        return;
    QLabel *caption = lblWork[index];
    // The selection's boxes and its yield let other work run: the page stays until it is done.
    BusyScope busy(this);
    // The checks and the query before the chart each report their own failure; a database that
    // went away fails them all with the same text, shown once.
    platform::ActionMessageScope oneAction;
    try {
        mCurrentAnalysis = index;
        mSelectingAnalysis = true;
        caption->setCursor(Qt::WaitCursor);
        const QColor selected = palette().color(QPalette::Base); // the system's window background
        for (int j = 0; j < int(picWork.size()); ++j) {
            setBackground(picWork[j], j == index ? selected : QColor(kPanelColor));
            picWork[j]->repaint();
            lblWork[j]->show();
            lblWork[j]->raise();
        }
        picFx->repaint(); // frames the selected button
        SetupFilterBar(index);
        RunAnalysis(index);
        mSelectingAnalysis = false;
        caption->setCursor(platform::loadResCursor(QStringLiteral("Hand")));
    } catch (const std::exception &e) {
        caption->setCursor(platform::loadResCursor(QStringLiteral("Hand")));
        mSelectingAnalysis = false;
        framework::ShowMsg(errorDescription(e), false);
    }
}

void dlgDataFlow::picWork_Click(int index)
{
    lblWork_Click(index);
}

void dlgDataFlow::RunAnalysis(int index)
{
    // A selection or query made while the pending events are processed (or while a query waits)
    // overtakes this run: it then neither queries nor draws.
    AnalysisRun run(mAnalysis);
    QPointer<dlgDataFlow> alive(this);
    {
        platform::ActionMessageScope::Yield otherWork;
        QCoreApplication::processEvents();
    }
    if (!alive || run.overtaken())
        return;
    const AnalysisFilter bar = ReadFilterBar();
    switch (index) {
    case ProfitAnalysis:
        ShowChartDrawing(RunProfitAnalysis(mAnalysis, bar, MSChart->model()));
        break;
    case ArApAnalysis:
        ShowChartDrawing(RunArApAnalysis(mAnalysis, bar, MSChart->model()));
        break;
    case StockStatusAnalysis:
        ShowChartDrawing(RunStockAnalysis(mAnalysis, MSChart->model()));
        break;
    case OrderExecutionAnalysis:
        WriteGridCells(fpSpread, LoadPurchaseOrderTotals(mAnalysis, bar, true));
        if (!run.overtaken())
            WriteGridCells(fpSpread, LoadSaleOrderTotals(mAnalysis, bar, true));
        break;
    case StockLimitAnalysis:
        ShowChartDrawing(RunStockLimitAnalysis(mAnalysis, bar, MSChart->model()));
        break;
    default:
        break;
    }
}

void dlgDataFlow::SetupFilterBar(int index)
{
    // Refilling a list selects an item, which notifies the list's handler: no run from there.
    const bool wasSelecting = mSelectingAnalysis;
    mSelectingAnalysis = true;
    const auto restore = qScopeGuard([&] { mSelectingAnalysis = wasSelecting; });

    const FilterBarSetup bar = FilterBarFor(index);
    for (int j = 0; j < int(picWork.size()); ++j)
        setBackground(picWork[j], j == index ? kPageColor : kPanelColor);
    ShowAnalysisView(bar.showChart ? AnalysisView::Selected : AnalysisView::Grid);

    lblSJ->setVisible(bar.showTime);
    cboSJ->setVisible(bar.showTime);
    if (bar.showTime)
        FillTimeCombo();
    lblDJ->setVisible(bar.showSecond);
    cboDJ->setVisible(bar.showSecond);
    if (bar.showSecond) {
        lblDJ->setText(bar.secondCaption);
        if (bar.secondIsCurrency)
            FillCurrencyCombo();
        else
            fillList(cboDJ, bar.secondItems);
    }
    lblDX->setVisible(bar.showObject);
    cboDX->setVisible(bar.showObject);
    if (bar.showObject)
        fillList(cboDX, bar.objectItems);
    for (QComboBox *combo : {cboSJ, cboDJ, cboDX})
        fitToItems(combo);
    picFx_Resize(); // the bar is laid out again from the right for the lists' widths
}

void dlgDataFlow::FillTimeCombo()
{
    fillList(cboSJ, TimePresetItems());
    cboSJ->setCurrentIndex(kTodayPreset);
}

void dlgDataFlow::FillCurrencyCombo()
{
    cboDJ->clear();
    for (const Currency &currency : CurrencyItems())
        cboDJ->addItem(currency.name, currency.id);
    if (cboDJ->count() > 0)
        cboDJ->setCurrentIndex(0);
}

AnalysisFilter dlgDataFlow::ReadFilterBar() const
{
    AnalysisFilter bar;
    bar.timePreset = cboSJ->currentIndex();
    bar.documentKind = cboDJ->currentIndex();
    if (bar.documentKind >= 0)
        bar.currency = Currency{cboDJ->itemData(bar.documentKind), cboDJ->itemText(bar.documentKind)};
    bar.dimension = cboDX->currentIndex();
    return bar;
}

void dlgDataFlow::ShowAnalysisView(AnalysisView view)
{
    switch (view) {
    case AnalysisView::Grid:
        picNopic->show();
        fpSpread->show();
        MSChart->hide();
        lblNoData->hide();
        break;
    case AnalysisView::Selected:
        picNopic->show();
        fpSpread->hide();
        lblNoData->show();
        // The chart stays with its own analysis: another one's drawing is not shown under this
        // button, and the chart shows again only with a new drawing.
        if (mChartAnalysis != mCurrentAnalysis)
            MSChart->hide();
        break;
    case AnalysisView::NoData:
        // The chart hides; "无显示数据" behind it shows. The chart's content stays.
        MSChart->hide();
        picNopic->show();
        picNopic->raise();
        break;
    case AnalysisView::Chart:
        // A new drawing comes up afresh over the no-data picture.
        MSChart->hide();
        MSChart->show();
        MSChart->raise();
        break;
    }
}

void dlgDataFlow::ShowChartDrawing(const ChartDrawing &drawing)
{
    switch (drawing.outcome) {
    case ChartDrawing::Unchanged:
        break;
    case ChartDrawing::NoData:
        ShowAnalysisView(AnalysisView::NoData);
        break;
    case ChartDrawing::Drawn:
        MSChart->setEnabled(true);
        MSChart->setModel(drawing.model);
        mChartAnalysis = drawing.kind;
        ShowAnalysisView(AnalysisView::Chart);
        break;
    }
}

void dlgDataFlow::WriteGridCells(platform::SpreadGrid *grid, const GridCells &cells)
{
    for (const GridCell &cell : cells)
        grid->SetText(cell.col, cell.row, cell.value);
}

void dlgDataFlow::cboSJ_Click()
{
    if (!mSelectingAnalysis)
        imgSearch_Click();
}

void dlgDataFlow::cboDJ_Click()
{
    if (!mSelectingAnalysis)
        imgSearch_Click();
}

void dlgDataFlow::cboDX_Click()
{
    if (!mSelectingAnalysis)
        imgSearch_Click();
}

void dlgDataFlow::imgSearch_Click()
{
    BusyScope busy(this);
    ReleaseButtonCapture(imgSearch, mButtonCaptured);
    platform::ActionMessageScope oneAction;   // as for a selection
    setCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] { unsetCursor(); });
    RunAnalysis(mCurrentAnalysis);
}

void dlgDataFlow::MSChart_DblClick()
{
    // Each step on its own: one that fails leaves the others to run.
    if (!mChartZoomed) {
        try {
            moveTw(picFx, 0, 0, twWidth(picBack), twHeight(picBack));
        } catch (const std::exception &) {
        }
        picFx->raise();
        MSChart->setToolTip(kZoomOutTip);
        mChartZoomed = true;
    } else {
        try {
            ArrangeAnalysisPanel();
        } catch (const std::exception &) {
        }
        MSChart->setToolTip(kZoomInTip);
        mChartZoomed = false;
    }
    platform::BarChartModel chart = MSChart->model();
    if (SetChartRowLabels(mAnalysis, chart))
        MSChart->setRowNames(chart.rowNames);
}

void dlgDataFlow::fpSpread_DblClick()
{
    MSChart_DblClick();
}

void dlgDataFlow::picNopic_DblClick()
{
    MSChart_DblClick();
}

void dlgDataFlow::picFx_Resize()
{
    PanelGeometry g;
    g.imgHx = rectTw(imgHx);
    g.lblJYFX = rectTw(lblJYFX);
    g.imgSearch = rectTw(imgSearch);
    g.cboSJ = rectTw(cboSJ);
    g.cboDJ = rectTw(cboDJ);
    g.cboDX = rectTw(cboDX);
    g.lblSJ = rectTw(lblSJ);
    g.lblDJ = rectTw(lblDJ);
    g.lblDX = rectTw(lblDX);
    for (int i = 0; i < int(picWork.size()); ++i) {
        g.picWork[i] = rectTw(picWork[i]);
        g.lblWork[i] = rectTw(lblWork[i]);
    }
    g.picNopic = rectTw(picNopic);
    g.lblNoData = rectTw(lblNoData);
    g.MSChart = rectTw(MSChart);
    g.fpSpread = rectTw(fpSpread);
    if (fpSpread->maxCols() >= 1)
        g.fpSpreadColWidth = fpSpread->ColWidth(1);
    LayOutAnalysisPanel(g, twWidth(picFx), twHeight(picFx), mWidthFactor);

    applyTw(imgHx, g.imgHx);
    applyTw(lblJYFX, g.lblJYFX);
    applyTw(imgSearch, g.imgSearch);
    applyTw(cboDX, g.cboDX);
    applyTw(lblDX, g.lblDX);
    applyTw(cboDJ, g.cboDJ);
    applyTw(lblDJ, g.lblDJ);
    applyTw(cboSJ, g.cboSJ);
    applyTw(lblSJ, g.lblSJ);
    const QCursor hand = platform::loadResCursor(QStringLiteral("Hand"));
    for (int i = 0; i < int(picWork.size()); ++i) {
        applyTw(picWork[i], g.picWork[i]);
        applyTw(lblWork[i], g.lblWork[i]);
        lblWork[i]->setCursor(hand);
    }
    applyTw(picNopic, g.picNopic);
    applyTw(lblNoData, g.lblNoData);
    applyTw(MSChart, g.MSChart);
    applyTw(fpSpread, g.fpSpread);
    // A column width the grid refuses leaves that column as it was; the others are still set.
    for (int col = 1; col <= fpSpread->maxCols(); ++col)
        step([&] { fpSpread->SetColWidth(col, g.fpSpreadColWidth); });
}

} // namespace qv::homepage
