// The home page's controls, state and routines as the tests reach them: dlgDataFlow's one friend,
// made for a page (inside(page)) and used at once, as the page may be rebuilt.
#pragma once

#include "homepage/dlgdataflow.h"
#include "homepage/imagebuttons.h"

namespace qv::homepage {

// Binds a reference to each of the page's members at construction, so reads and writes go straight
// to that page's own fields. Because the references point at the page's pointer members, a widget
// the page recreates later is seen through the same reference.
class dlgDataFlowTest
{
public:
    // page must not be null and must outlive this object, since every reference below refers into
    // it.
    explicit dlgDataFlowTest(dlgDataFlow *page)
        : m_page(page)
        , picBack(page->picBack)
        , picTop(page->picTop)
        , imgLogo(page->imgLogo)
        , imgScreth(page->imgScreth)
        , imgQuorvel(page->imgQuorvel)
        , picHead(page->picHead)
        , lblLeftTitle(page->lblLeftTitle)
        , imgXXKB(page->imgXXKB)
        , lblXXKB(page->lblXXKB)
        , imgRefresh(page->imgRefresh)
        , lblRefresh(page->lblRefresh)
        , imgList(page->imgList)
        , lblCYBB(page->lblCYBB)
        , picLeft(page->picLeft)
        , lblLeft(page->lblLeft)
        , lblBottom(page->lblBottom)
        , picMid(page->picMid)
        , picTx(page->picTx)
        , fpGrid(page->fpGrid)
        , picFx(page->picFx)
        , imgHx(page->imgHx)
        , lblJYFX(page->lblJYFX)
        , picWork(page->picWork)
        , lblWork(page->lblWork)
        , lblSJ(page->lblSJ)
        , lblDJ(page->lblDJ)
        , lblDX(page->lblDX)
        , cboSJ(page->cboSJ)
        , cboDJ(page->cboDJ)
        , cboDX(page->cboDX)
        , imgSearch(page->imgSearch)
        , picNopic(page->picNopic)
        , MSChart(page->MSChart)
        , fpSpread(page->fpSpread)
        , lblNoData(page->lblNoData)
        , picRight(page->picRight)
        , picContent(page->picContent)
        , VScrollRpt(page->VScrollRpt)
        , lblSub(page->lblSub)
        , lblBack(page->lblBack)
        , imgTool(page->imgTool)
        , imgImport(page->imgImport)
        , imgSet(page->imgSet)
        , tmrRefresh(page->tmrRefresh)
        , mButtonCaptured(page->mButtonCaptured)
        , mReportTop(page->mReportTop)
        , mSelectingAnalysis(page->mSelectingAnalysis)
        , mWidthFactor(page->mWidthFactor)
        , mRefreshTicker(page->mRefreshTicker)
        , mCurrentAnalysis(page->mCurrentAnalysis)
        , mChartZoomed(page->mChartZoomed)
    {
    }

    // Assigning through one of these changes the page's own pointer, not a copy.
    QWidget *&picBack;
    QWidget *&picTop;
    QLabel *&imgLogo;
    QLabel *&imgScreth;
    QLabel *&imgQuorvel;
    QWidget *&picHead;
    QLabel *&lblLeftTitle;
    QLabel *&imgXXKB;
    QLabel *&lblXXKB;
    QLabel *&imgRefresh;
    QLabel *&lblRefresh;
    QLabel *&imgList;
    QLabel *&lblCYBB;
    QWidget *&picLeft;
    // The array sizes match the page's fixed counts, such as six left labels and three bottom
    // labels.
    std::array<QLabel *, 6> &lblLeft;
    std::array<QLabel *, 3> &lblBottom;
    QWidget *&picMid;
    std::array<QWidget *, 3> &picTx;
    std::array<platform::SpreadGrid *, 3> &fpGrid;
    QWidget *&picFx;
    QLabel *&imgHx;
    QLabel *&lblJYFX;
    // One slot per analysis, sized by analysis::kAnalysisCount.
    std::array<QWidget *, analysis::kAnalysisCount> &picWork;
    std::array<QLabel *, analysis::kAnalysisCount> &lblWork;
    QLabel *&lblSJ;
    QLabel *&lblDJ;
    QLabel *&lblDX;
    QComboBox *&cboSJ;
    QComboBox *&cboDJ;
    QComboBox *&cboDX;
    QLabel *&imgSearch;
    QWidget *&picNopic;
    platform::BarChart *&MSChart;
    platform::SpreadGrid *&fpSpread;
    QLabel *&lblNoData;
    QWidget *&picRight;
    QWidget *&picContent;
    QScrollBar *&VScrollRpt;
    // Refers to the page's live list, so labels the page adds or removes later show here too.
    QList<QLabel *> &lblSub;
    QLabel *&lblBack;
    QLabel *&imgTool;
    QLabel *&imgImport;
    QLabel *&imgSet;
    QTimer *&tmrRefresh;
    // The state fields can be written as well, so a test can set, for example, mCurrentAnalysis
    // before calling a routine below.
    bool &mButtonCaptured;
    qint16 &mReportTop;
    bool &mSelectingAnalysis;
    double &mWidthFactor;
    RefreshTicker *&mRefreshTicker;
    int &mCurrentAnalysis;
    bool &mChartZoomed;

    // Each of these forwards to the page's routine of the same name and does nothing else.
    analysis::AnalysisContext &analysisContext() { return m_page->analysisContext(); }
    void LoadElements() { m_page->LoadElements(); }
    void FillMasterDataLinks() { m_page->FillMasterDataLinks(); }
    void BuildReportList() { m_page->BuildReportList(); }
    void SetupReportScroll() { m_page->SetupReportScroll(); }
    // Arguments are passed through unchanged, as the page's mouse-move handler takes them.
    void lblSub_MouseMove(int index, int button, int shift, double x, double y)
    {
        m_page->lblSub_MouseMove(index, button, shift, x, y);
    }
    void imgSet_Click() { m_page->imgSet_Click(); }
    void tmrRefresh_Timer() { m_page->tmrRefresh_Timer(); }
    void picFx_Resize() { m_page->picFx_Resize(); }
    void ShowChartDrawing(const analysis::ChartDrawing &drawing) { m_page->ShowChartDrawing(drawing); }

private:
    dlgDataFlow *m_page;
};

// Returns by value. A copy refers to the same page, and the reference members mean it can never be
// reassigned to another page.
inline dlgDataFlowTest inside(dlgDataFlow *page)
{
    return dlgDataFlowTest(page);
}

} // namespace qv::homepage
