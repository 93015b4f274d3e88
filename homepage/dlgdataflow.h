// The home page "主界面": the main window's first child window, with the banner, the left column
// of master-data and statement links, the information board, the business-analysis panel and the
// report list, all inside the container picBack. Its routines are spread over several sources:
// window and lists here, layout, painting, auto-refresh and the analysis panel in their own files.
#pragma once

#include "analysis/analysiscontext.h"
#include "analysis/analysiskind.h"
#include "framework/connections.h"
#include "framework/homepagehost.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QPainter;
class QScrollBar;
class QTimer;

namespace qv::platform {
class BarChart;
class CommandBar;
class SpreadGrid;
}

namespace qv::homepage {

class ImageButtonTracker;
class RefreshTicker;
class TwipsGeometry;
struct ScaleFactors;

class dlgDataFlow : public framework::HomePage
{
    Q_OBJECT
    Q_PROPERTY(qint32 RefreshTime READ RefreshTime WRITE setRefreshTime)
    Q_PROPERTY(qint32 RefreshTimeIncreament READ RefreshTimeIncreament WRITE setRefreshTimeIncreament)
public:
    explicit dlgDataFlow(QWidget *parent = nullptr);
    ~dlgDataFlow() override;

    // ---- public members used by the main window and its dialogs ----
    bool m_bInitialized = false;
    bool m_DoFuncFinished = true;
    void setInitialized(bool initialized) override { m_bInitialized = initialized; }
    void setDoFuncFinished(bool finished) override { m_DoFuncFinished = finished; }
    // The suite's standard reports and the owner's listed reports (record sets).
    framework::RecordsetPtr GetRptList();
    framework::RecordsetPtr GetRptListZolt();
    void imgImport_Click() override;
    void SetReport() override;
    qint32 RefreshTime() const;
    void setRefreshTime(qint32 value);
    qint32 RefreshTimeIncreament() const;
    void setRefreshTimeIncreament(qint32 value);
    // The auto-refresh settings dialog; the main window calls it by name.
    Q_INVOKABLE void ShowRefreshDialog();

    QObject *toolBar() const override;

    // Window events the main window passes on.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;

private:
    // The tests reach the page's controls, state and routines through this one class.
    friend class dlgDataFlowTest;

    platform::CommandBar *Bar() const { return m_bar; }
    // What the analysis routines keep between runs (dates, the chart's row names, runs under way).
    analysis::AnalysisContext &analysisContext() { return mAnalysis; }

    // ---- controls (parents as nested here) ----
    QWidget *picBack = nullptr;
    // banner
    QWidget *picTop = nullptr;
    QLabel *imgLogo = nullptr, *imgScreth = nullptr, *imgQuorvel = nullptr;
    // head bar
    QWidget *picHead = nullptr;
    QLabel *imgHead = nullptr, *lblLeftTitle = nullptr, *imgLine = nullptr, *imgXXKB = nullptr, *lblXXKB = nullptr;
    QLabel *imgRefresh = nullptr, *lblRefresh = nullptr, *imgList = nullptr, *lblCYBB = nullptr;
    // left column
    QWidget *picLeft = nullptr;
    QLabel *imgLeftBack = nullptr, *imgLeftLine = nullptr;
    std::array<QLabel *, 6> imgLeft{};
    std::array<QLabel *, 6> lblLeft{};
    QLabel *imgSep = nullptr, *lblCWFX = nullptr;
    std::array<QLabel *, 3> imgBottom{};
    std::array<QLabel *, 3> lblBottom{};
    QLabel *imgPic = nullptr;
    // information board
    QWidget *picMid = nullptr;
    std::array<QWidget *, 3> picTx{};
    std::array<QLabel *, 3> img{};
    std::array<QLabel *, 3> lblTx{};
    std::array<QLabel *, 3> lblXt{};
    std::array<platform::SpreadGrid *, 3> fpGrid{};
    QLabel *imgEx = nullptr;
    // business-analysis panel
    QWidget *picFx = nullptr;
    QLabel *imgHx = nullptr, *lblJYFX = nullptr;
    std::array<QWidget *, analysis::kAnalysisCount> picWork{};
    std::array<QLabel *, analysis::kAnalysisCount> lblWork{};
    QLabel *lblSJ = nullptr, *lblDJ = nullptr, *lblDX = nullptr;
    QComboBox *cboSJ = nullptr, *cboDJ = nullptr, *cboDX = nullptr;
    QLabel *imgSearch = nullptr;
    QWidget *picNopic = nullptr;
    platform::BarChart *MSChart = nullptr;
    platform::SpreadGrid *fpSpread = nullptr;
    QLabel *lblNoData = nullptr;
    // report list
    QWidget *picRight = nullptr;
    QWidget *picContent = nullptr;
    QScrollBar *VScrollRpt = nullptr;
    QList<QLabel *> lblSub;   // lblSub(0) is the design label; the others are loaded by the list
    QLabel *lblBack = nullptr, *imgTool = nullptr;
    QLabel *imgImport = nullptr, *imgSet = nullptr;
    // the board's auto-refresh: the one-second timer of mRefreshTicker
    QTimer *tmrRefresh = nullptr;

    // ---- state shared by the page's routines ----
    bool mButtonCaptured = false;
    framework::RecordsetPtr mDataElements;
    framework::RecordsetPtr mReportElements;
    qint16 mReportTop = 0;
    bool mFirstActivate = true;
    bool mSelectingAnalysis = false;
    double mScreenFactor = 0;
    double mLinksBottom = 0;
    double mWidthFactor = 0;
    RefreshTicker *mRefreshTicker = nullptr; // refresh period, tick count and tmrRefresh
    analysis::AnalysisContext mAnalysis;
    int &mCurrentAnalysis = mAnalysis.mCurrentAnalysis;
    double mDpiFactor = 0;
    bool &mChartZoomed = mAnalysis.mChartZoomed;
    double mBoardGridHeight = 0;
    // The time presets' date bounds and the chart's whole row names live in mAnalysis (dates,
    // mChartLabels), where the analysis routines read and write them.
    int mChartAnalysis = -1; // the analysis whose drawing the chart holds (-1 none)

    // ---- element and report lists ----
    void LoadElements();
    void FillMasterDataLinks();
    void TagStatementLinks();
    void ClearReportList();
    void BuildReportList();
    void ArrangeReportPanel();
    void SetupReportScroll();
    qint32 GetReportScrollOffset();
    void VScrollRpt_Change();
    void lblSub_MouseMove(int index, int button, int shift, double x, double y);
    void SyncReportTable();

    // ---- launching ----
    void lblSub_Click(int index);
    void lblLeft_Click(int index);
    void lblBottom_Click(int index);
    void LaunchFunction(const QString &tag, QWidget *label);
    void imgSet_Click();

    // ---- layout (dlgdataflow_layout.cpp) ----
    void CalcScaleFactors();
    void Form_Resize();
    void picTop_Resize();
    void ArrangeBanner();
    void picHead_Resize();
    void ArrangeHeader();
    void picRight_Resize();
    void ArrangeAnalysisPanel();
    void LoadLogoAndCursors();
    void SizeInfoGrids();
    void ArrangeLeftPanel();
    void picLeft_Resize();
    void picMid_Resize();
    void ArrangeInfoBoard();
    // The design pictures of the banner, head bar, left column, board and buttons.
    void LoadDesignPictures();

    // ---- frames, image buttons and hot links (dlgdataflow_paint.cpp) ----
    void picBack_Paint();
    void picMid_Paint();
    void picRight_Paint();
    void picFx_Paint();
    void picLeft_Paint();
    void picTx_Paint(int index);
    QString GetTagValue(const QString &tag, const QString &name) const;
    QString SetTagValue(const QString &tag, const QString &name, const QString &value) const;
    void SetButtonImage(QLabel *button, int status);
    void TrackButtonHover(QLabel *button, double x, double y);
    void SetLinkHot(QLabel *link, bool hot);
    void ResetSearchButton();
    // Hooks the image buttons' states and the links' hot-tracking to their controls' events.
    void SetupButtonsAndLinks();
    // The links' mouse moves; true when the event was a link's.
    bool TrackLinkEvent(QObject *watched, QEvent *event);

    // ---- auto-refresh (dlgdataflow_refresh.cpp) ----
    void LoadRefreshSetting();
    void tmrRefresh_Timer();
    void RefreshInfoBoard();
    void lblRefresh_Click();
    void LoadBoardGrids(); // the four board loaders, run by RefreshInfoBoard

    // ---- analysis panel (dlgdataflow_analysis.cpp) ----
    void lblWork_Click(int index);
    void picWork_Click(int index);
    void RunAnalysis(int index);
    void SetupFilterBar(int index);
    void FillTimeCombo();
    void FillCurrencyCombo();
    void cboSJ_Click();
    void cboDJ_Click();
    void cboDX_Click();
    void imgSearch_Click();
    void MSChart_DblClick();
    void fpSpread_DblClick();
    void picNopic_DblClick();
    void picFx_Resize();
    // The filter bar's values as its lists show them.
    analysis::AnalysisFilter ReadFilterBar() const;
    // What the content area shows. Grid: the order-execution grid. Selected: a chart analysis was
    // just selected, its own last drawing or else "无显示数据". NoData: an empty result hides the
    // chart. Chart: a new drawing shows.
    enum class AnalysisView { Grid, Selected, NoData, Chart };
    void ShowAnalysisView(AnalysisView view);
    // Shows a chart analysis' result; an unchanged result leaves the chart as it is.
    void ShowChartDrawing(const analysis::ChartDrawing &drawing);
    // Writes an analysis' figures into a grid.
    static void WriteGridCells(platform::SpreadGrid *grid, const analysis::GridCells &cells);

    // A control's tag text (the design tag of a label or an image button).
    static QString tagOf(const QWidget *control);
    static void setTag(QWidget *control, const QString &tag);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class KeyPreview;
    void buildControls();
    void buildBanner();
    void buildHeader();
    void buildLeftColumn();
    void buildBoard();
    void buildAnalysisPanel();
    void buildReportPanel();
    void buildCommandBar();
    QLabel *loadReportLabel(int index);
    void prepareReportLabel(int j, const QCursor &hand);
    void showListedLabelsInView();
    void Form_QueryUnload(bool &cancel, int unloadMode);
    void Form_Unload();
    void Form_KeyDown(int &keyCode, int &shift);
    void buildFirstTime();
    // Routes a control's mouse and paint events to the page's handlers.
    bool dispatchControlEvent(QObject *watched, QEvent *event);

    platform::CommandBar *m_bar = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
    // Report labels 0 to m_listedLabels - 1 are in the list: made visible by it. Of these, only the
    // ones inside picContent are shown widgets (showListedLabelsInView): a shown widget costs each
    // repaint of its parent a walk over all its siblings, and a list of 10^5 reports would take
    // minutes to appear.
    int m_listedLabels = 0;

    // ---- applying the twips layout to the widgets ----
    // Lays the page out from its current size; force runs every panel's own handling as well.
    void LayOutPage(bool force);
    ScaleFactors scaleFactors() const;
    void setScaleFactors(const ScaleFactors &factors);
    // The panels' and their controls' places as the layout model, by control name.
    TwipsGeometry readGeometry() const;
    // Moves the controls whose place differs from what they had; the guard keeps the panels'
    // resize handlers from running again while it does.
    void applyGeometry(const TwipsGeometry &before, const TwipsGeometry &after);
    void setBoardColumns(const TwipsGeometry &geometry);
    void finishReportPanel();
    // Keeps the report column's two buttons apart and inside it.
    void separateReportButtons();
    // The page's inner size in twips.
    QSizeF pageScaleSize() const;
    // The controls the page's layout places (the analysis panel's inside has a layout of its own).
    QList<QWidget *> layoutControls() const;
    bool mArranging = false;     // a layout is being applied: resize handlers wait
    bool mLayoutPending = false; // the page was resized while inactive: laid out at activation
    ImageButtonTracker *mButtonTracker = nullptr;
};

// Registers the home page with the main window.
void registerHomePage();

} // namespace qv::homepage
