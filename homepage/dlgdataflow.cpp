#include "homepage/dlgdataflow.h"

#include "analysis/filterbar.h"
#include "framework/connections.h"
#include "framework/foundation.h"
#include "framework/globals.h"
#include "framework/installinfo.h"
#include "framework/language.h"
#include "framework/mdimain.h"
#include "framework/shared.h"
#include "framework/startup.h"
#include "homepage/elidedlabel.h"
#include "homepage/imagebuttons.h"
#include "homepage/layoutstep.h"
#include "homepage/ordergrid.h"
#include "homepage/pagedesign.h"
#include "homepage/pagelayout.h"
#include "homepage/refreshinterval.h"
#include "homepage/twips.h"
#include "platform/com/comerror.h"
#include "platform/ui/band.h"
#include "platform/ui/barchart.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/formsregistry.h"
#include "platform/ui/keycodes.h"
#include "platform/ui/spreadgrid.h"
#include "platform/ui/tool.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace qv::homepage {

using namespace qv::framework;
using namespace qv::platform;

namespace {

QWidget *newPanel(QWidget *parent, const char *name, const QColor &background = QColor())
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    if (background.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, background);
        panel->setPalette(palette);
    }
    return panel;
}

QLabel *newLabel(QWidget *parent, const QString &name, const QString &caption = QString())
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// A picture control: shows its picture stretched to its size or at its own size.
QLabel *newImage(QWidget *parent, const QString &name, bool stretch)
{
    QLabel *image = newLabel(parent, name);
    image->setScaledContents(stretch);
    return image;
}

QString indexed(const char *name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QFont songFont(bool bold)
{
    QFont font(Translate(QStringLiteral("宋体")));
    font.setPointSize(9);
    font.setBold(bold);
    return font;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Shows an error that a handler passed on; the console keeps running.
void showHandlerError(const std::exception &e)
{
    try {
        gErrHandler().reportError(e);
    } catch (...) {
        // The error reporter itself failed: there is nothing left to show the error with.
    }
}

} // namespace

// Key preview: the page sees the key presses of its controls before they do.
class dlgDataFlow::KeyPreview : public QObject
{
public:
    explicit KeyPreview(dlgDataFlow *page) : QObject(page), m_page(page) { qApp->installEventFilter(this); }
    ~KeyPreview() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key event goes to its receiver and then, while nobody takes it, up the parent chain;
        // the page sees it once, at the first.
        if (!m_deliveries.isFirstDelivery(watched, event) || event->type() != QEvent::KeyPress)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != m_page && !m_page->isAncestorOf(widget))
            return false;
        const keys::KeyState state = keys::fromKeyEvent(static_cast<QKeyEvent *>(event));
        int keyCode = state.keyCode;
        int shift = state.shift;
        {
            // The help's box and the menu commands the key may start let other work in: the page
            // stays until the key is done.
            BusyScope busy(m_page);
            try {
                m_page->Form_KeyDown(keyCode, shift);
            } catch (const std::exception &e) {
                showHandlerError(e);
            }
        }
        return keyCode == 0 && state.keyCode != 0; // a key the page took goes no further
    }

private:
    dlgDataFlow *m_page;
    keys::KeyDeliveries m_deliveries;
};

dlgDataFlow::dlgDataFlow(QWidget *parent) : HomePage(parent)
{
    setObjectName(QStringLiteral("dlgDataFlow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("主界面"));
    FormsRegistry::instance().add(this);
    buildCommandBar();
    buildControls();
    new KeyPreview(this);
}

dlgDataFlow::~dlgDataFlow()
{
    FormsRegistry::instance().remove(this);
}

// ---- the control tree ----

void dlgDataFlow::buildCommandBar()
{
    m_bar = new CommandBar(this);
    m_bar->setObjectName(QStringLiteral("Bar"));
    // A menu band of the page's own name: the main window adds it whole, so the page's "设置"
    // stays beside the main window's tool of the same name.
    Band *band = m_bar->addBand(QStringLiteral("mnuHomePage"), Band::MenuBar);
    const struct
    {
        const char *name;
        int id;
        const char *caption;
    } tools[] = {{"mnuConfigs", 9101, "设置(&C)"},
                 {"mnuPropertySet", 9102, "主控台编辑(&E)"},
                 {"mnuOptionSet", 9103, "选项设置(&D)"},
                 {"Import", 9104, "报表导入(&I)"}};
    for (const auto &t : tools)
        band->addTool(QLatin1String(t.name), t.id)->setCaption(QString::fromUtf8(t.caption));
}

void dlgDataFlow::buildControls()
{
    picBack = newPanel(this, "picBack", kPageColor);
    setWidget(picBack);
    picBack->hide();
    buildBanner();
    buildHeader();
    buildLeftColumn();
    buildBoard();
    buildAnalysisPanel();
    buildReportPanel();
    mRefreshTicker = new RefreshTicker([this] { LoadBoardGrids(); }, this);
    tmrRefresh = mRefreshTicker->tmrRefresh();

    for (QWidget *panel : {picBack, picTop, picHead, picLeft, picMid, picRight, picFx, picNopic})
        panel->installEventFilter(this);
    LoadDesignPictures();
    SetupButtonsAndLinks();
}

void dlgDataFlow::buildBanner()
{
    const BannerDesign &d = kBanner;
    picTop = newPanel(picBack, "picTop");
    moveTw(picTop, d.picTop);
    imgLogo = newImage(picTop, QStringLiteral("imgLogo"), true);
    moveTw(imgLogo, d.imgLogo);
    imgScreth = newImage(picTop, QStringLiteral("imgScreth"), true);
    moveTw(imgScreth, d.imgScreth);
    imgQuorvel = newImage(picTop, QStringLiteral("imgQuorvel"), false);
    moveTw(imgQuorvel, d.imgQuorvel);
}

void dlgDataFlow::buildHeader()
{
    const HeadBarDesign &d = kHeadBar;
    picHead = newPanel(picBack, "picHead");
    moveTw(picHead, d.picHead);
    imgHead = newImage(picHead, QStringLiteral("imgHead"), true);
    moveTw(imgHead, d.imgHead);
    lblLeftTitle = newLabel(picHead, QStringLiteral("lblLeftTitle"), QStringLiteral("常用资料"));
    moveTw(lblLeftTitle, d.lblLeftTitle);
    imgLine = newImage(picHead, QStringLiteral("imgLine"), true);
    moveTw(imgLine, d.imgLine);
    imgXXKB = newImage(picHead, QStringLiteral("imgXXKB"), true);
    moveTw(imgXXKB, d.imgXXKB);
    lblXXKB = newLabel(picHead, QStringLiteral("lblXXKB"), QStringLiteral("信息看板"));
    moveTw(lblXXKB, d.lblXXKB);
    imgRefresh = newImage(picHead, QStringLiteral("imgRefresh"), false);
    moveTw(imgRefresh, d.imgRefresh);
    lblRefresh = newLabel(picHead, QStringLiteral("lblRefresh"), QStringLiteral("刷新"));
    moveTw(lblRefresh, d.lblRefresh);
    imgList = newImage(picHead, QStringLiteral("imgList"), true);
    moveTw(imgList, d.imgList);
    lblCYBB = newLabel(picHead, QStringLiteral("lblCYBB"), QStringLiteral("常用报表"));
    moveTw(lblCYBB, d.lblCYBB);
    for (QLabel *caption : {lblLeftTitle, lblXXKB, lblRefresh, lblCYBB}) {
        caption->setFont(songFont(caption != lblRefresh));
        setTextColor(caption, kCaptionColor);
        caption->raise();
    }
    // The refresh link underlines its caption while hot. Its design box is the 12-pixel cell of
    // 宋体; the font standing in for it needs a taller line, and the underline below the caption
    // would be cut off: the box holds the caption's whole line, underline included.
    const QFontMetrics refreshMetrics(lblRefresh->font());
    const int refreshLine =
        std::max(refreshMetrics.height(),
                 refreshMetrics.ascent() + refreshMetrics.underlinePos() + refreshMetrics.lineWidth());
    lblRefresh->resize(std::max(lblRefresh->width(), refreshMetrics.horizontalAdvance(lblRefresh->text())),
                       std::max(lblRefresh->height(), refreshLine));
    lblRefresh->installEventFilter(this);
}

void dlgDataFlow::buildLeftColumn()
{
    static const char *const dataCaptions[] = {"供应商", "客户", "采购价格资料", "销售价格资料", "物料", "会计科目"};
    static const char *const statementCaptions[] = {"资产负债表", "利润表", "现金流量表"};
    const LeftColumnDesign &d = kLeftColumn;
    picLeft = newPanel(picBack, "picLeft", palette().color(QPalette::Base));
    moveTw(picLeft, d.picLeft);
    imgLeftBack = newImage(picLeft, QStringLiteral("imgLeftBack"), true);
    moveTw(imgLeftBack, d.imgLeftBack);
    imgLeftLine = newImage(picLeft, QStringLiteral("imgLeftLine"), true);
    moveTw(imgLeftLine, d.imgLeftLine);
    for (int i = 0; i < kMasterLinks; ++i) {
        imgLeft[i] = newImage(picLeft, indexed("imgLeft", i), false);
        moveTw(imgLeft[i], nthPlace(d.imgLeft, d.linkPitch, i));
        lblLeft[i] = newLabel(picLeft, indexed("lblLeft", i), QString::fromUtf8(dataCaptions[i]));
        moveTw(lblLeft[i], nthPlace(d.lblLeft, d.linkPitch, i));
    }
    imgSep = newImage(picLeft, QStringLiteral("imgSep"), false);
    moveTw(imgSep, d.imgSep);
    lblCWFX = newLabel(picLeft, QStringLiteral("lblCWFX"), QStringLiteral("财务分析"));
    moveTw(lblCWFX, d.lblCWFX);
    lblCWFX->setFont(songFont(true));
    setTextColor(lblCWFX, kCaptionColor);
    for (int i = 0; i < kStatementLinks; ++i) {
        imgBottom[i] = newImage(picLeft, indexed("imgBottom", i), false);
        moveTw(imgBottom[i], nthPlace(d.imgBottom, d.linkPitch, i));
        lblBottom[i] = newLabel(picLeft, indexed("lblBottom", i), QString::fromUtf8(statementCaptions[i]));
        moveTw(lblBottom[i], nthPlace(d.lblBottom, d.linkPitch, i));
    }
    imgPic = newImage(picLeft, QStringLiteral("imgPic"), true);
    moveTw(imgPic, d.imgPic);
    // Under the links: where it is squeezed in under the last icon, that icon's caption still shows.
    imgPic->stackUnder(imgLeft[0]);
    for (QLabel *link : lblLeft) {
        link->setFont(songFont(false));
        setTextColor(link, kLinkColor);
        link->installEventFilter(this);
    }
    for (QLabel *link : lblBottom) {
        link->setFont(songFont(false));
        setTextColor(link, kLinkColor);
        link->installEventFilter(this);
    }
}

void dlgDataFlow::buildBoard()
{
    static const char *const titles[] = {"今日交易", "今日订单执行", "今日库存"};
    static const char *const units[] = {"金额:元", "数量:基本", "金额:元 数量:基本"};
    static const int rows[] = {5, 9, 9};
    static const int cols[] = {2, 2, 3};
    const BoardDesign &d = kBoard;
    picMid = newPanel(picBack, "picMid", palette().color(QPalette::Base));
    moveTw(picMid, d.picMid);
    for (int i = 0; i < kBoardTiles; ++i) {
        picTx[i] = newPanel(picMid, "", kPanelColor);
        picTx[i]->setObjectName(indexed("picTx", i));
        moveTw(picTx[i], nthPlace(d.picTx, d.tilePitch, i, true));
        img[i] = newImage(picTx[i], indexed("img", i), true);
        moveTw(img[i], d.img);
        lblTx[i] = newLabel(picTx[i], indexed("lblTx", i), QString::fromUtf8(titles[i]));
        moveTw(lblTx[i], d.lblTx);
        lblTx[i]->setFont(songFont(true));
        setTextColor(lblTx[i], kCaptionColor);
        lblXt[i] = newLabel(picTx[i], indexed("lblXt", i), QString::fromUtf8(units[i]));
        lblXt[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblXt[i]->setFont(songFont(false));
        moveTw(lblXt[i], d.lblXt);
        fpGrid[i] = new SpreadGrid(picTx[i]);
        fpGrid[i]->setObjectName(indexed("fpGrid", i));
        fpGrid[i]->setMaxRows(rows[i]);
        fpGrid[i]->setMaxCols(cols[i]);
        moveTw(fpGrid[i], d.fpGrid);
    }
    imgEx = newImage(picTx[0], QStringLiteral("imgEx"), true);
    moveTw(imgEx, d.imgEx);
}

void dlgDataFlow::buildAnalysisPanel()
{
    const AnalysisPanelDesign &d = kAnalysisPanel;
    picFx = newPanel(picBack, "picFx", kPanelColor);
    moveTw(picFx, d.picFx);
    imgHx = newImage(picFx, QStringLiteral("imgHx"), true);
    moveTw(imgHx, d.imgHx);
    lblJYFX = newLabel(picFx, QStringLiteral("lblJYFX"), QStringLiteral("经营分析"));
    moveTw(lblJYFX, d.lblJYFX);
    lblJYFX->setFont(songFont(true));
    setTextColor(lblJYFX, kCaptionColor);
    for (int i = 0; i < analysis::kAnalysisCount; ++i) {
        picWork[i] = newPanel(picFx, "", kPanelColor);
        picWork[i]->setObjectName(indexed("picWork", i));
        moveTw(picWork[i], nthPlace(d.picWork, d.buttonPitch, i));
        lblWork[i] = newLabel(picWork[i], indexed("lblWork", i), analysis::AnalysisCaption(i));
        lblWork[i]->setFont(songFont(true));
        setTextColor(lblWork[i], kCaptionColor);
        lblWork[i]->adjustSize();
        moveTw(lblWork[i], d.lblWork.left(), d.lblWork.top(), twWidth(lblWork[i]), d.lblWork.height());
        picWork[i]->installEventFilter(this);
        lblWork[i]->installEventFilter(this);
    }
    lblSJ = newLabel(picFx, QStringLiteral("lblSJ"), QStringLiteral("时间"));
    moveTw(lblSJ, d.lblSJ);
    cboSJ = new QComboBox(picFx);
    cboSJ->setObjectName(QStringLiteral("cboSJ"));
    moveTw(cboSJ, d.cboSJ);
    lblDJ = newLabel(picFx, QStringLiteral("lblDJ"), QStringLiteral("单据"));
    moveTw(lblDJ, d.lblDJ);
    cboDJ = new QComboBox(picFx);
    cboDJ->setObjectName(QStringLiteral("cboDJ"));
    moveTw(cboDJ, d.cboDJ);
    lblDX = newLabel(picFx, QStringLiteral("lblDX"), QStringLiteral("对象"));
    moveTw(lblDX, d.lblDX);
    cboDX = new QComboBox(picFx);
    cboDX->setObjectName(QStringLiteral("cboDX"));
    moveTw(cboDX, d.cboDX);
    imgSearch = newImage(picFx, QStringLiteral("imgSearch"), false);
    setTag(imgSearch, QStringLiteral("Name=CX;Status=2;"));
    moveTw(imgSearch, d.imgSearch);
    imgSearch->installEventFilter(this);
    picNopic = newPanel(picFx, "picNopic", palette().color(QPalette::Base));
    moveTw(picNopic, d.picNopic);
    lblNoData = newLabel(picNopic, QStringLiteral("lblNoData"), QStringLiteral("无显示数据"));
    setTextColor(lblNoData, kNoDataColor);
    moveTw(lblNoData, d.lblNoData);
    MSChart = new BarChart(picNopic);
    MSChart->setObjectName(QStringLiteral("MSChart"));
    MSChart->setToolTip(QStringLiteral("双击放大"));
    moveTw(MSChart, d.MSChart);
    connect(MSChart, &BarChart::doubleClicked, this, [this] {
        BusyScope busy(this);
        try {
            MSChart_DblClick();
        } catch (const std::exception &e) {
            showHandlerError(e);
        }
    });
    fpSpread = new SpreadGrid(picNopic);
    fpSpread->setObjectName(QStringLiteral("fpSpread"));
    moveTw(fpSpread, d.fpSpread);
    InitOrderExecutionGrid(fpSpread);
    fpSpread->hide();
    connect(fpSpread, &QTableWidget::cellDoubleClicked, this, [this] {
        BusyScope busy(this);
        try {
            fpSpread_DblClick();
        } catch (const std::exception &e) {
            showHandlerError(e);
        }
    });
    const auto onList = [this](QComboBox *list, void (dlgDataFlow::*handler)()) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, handler] {
            BusyScope busy(this); // the query yields
            try {
                (this->*handler)();
            } catch (const std::exception &e) {
                showHandlerError(e);
            }
        });
    };
    onList(cboSJ, &dlgDataFlow::cboSJ_Click);
    onList(cboDJ, &dlgDataFlow::cboDJ_Click);
    onList(cboDX, &dlgDataFlow::cboDX_Click);
}

void dlgDataFlow::buildReportPanel()
{
    const ReportColumnDesign &d = kReportColumn;
    picRight = newPanel(picBack, "picRight", palette().color(QPalette::Base));
    moveTw(picRight, d.picRight);
    picContent = newPanel(picRight, "picContent");
    moveTw(picContent, d.picContent);
    lblBack = newLabel(picContent, QStringLiteral("lblBack"));
    lblBack->setAutoFillBackground(true);
    QPalette highlight = lblBack->palette();
    highlight.setColor(QPalette::Window, kReportHoverColor);
    lblBack->setPalette(highlight);
    moveTw(lblBack, d.lblBack);
    lblBack->hide();
    imgTool = newImage(picContent, QStringLiteral("imgTool"), false);
    moveTw(imgTool, d.imgTool);
    imgTool->hide();
    // The report names are cut with "…" where a narrow window cuts the column off.
    QLabel *first = new ElidedLabel(QStringLiteral("自定义报表"), picContent);
    first->setObjectName(indexed("lblSub", 0));
    first->setFont(songFont(false));
    moveTw(first, d.lblSub);
    first->hide();
    first->installEventFilter(this);
    first->setMouseTracking(true);
    lblSub.append(first);
    VScrollRpt = new QScrollBar(Qt::Vertical, picContent);
    VScrollRpt->setObjectName(QStringLiteral("VScrollRpt"));
    moveTw(VScrollRpt, d.VScrollRpt);
    VScrollRpt->hide();
    connect(VScrollRpt, &QScrollBar::valueChanged, this, [this] {
        BusyScope busy(this); // the box of an error lets other work in
        try {
            VScrollRpt_Change();
        } catch (const std::exception &e) {
            showHandlerError(e);
        }
    });
    imgImport = newImage(picRight, QStringLiteral("imgImport"), false);
    setTag(imgImport, QStringLiteral("Name=BBDL;Status=2;"));
    moveTw(imgImport, d.imgImport);
    imgSet = newImage(picRight, QStringLiteral("imgSet"), false);
    setTag(imgSet, QStringLiteral("Name=BBSZ;Status=2;"));
    moveTw(imgSet, d.imgSet);
    imgImport->installEventFilter(this);
    imgSet->installEventFilter(this);
}

QLabel *dlgDataFlow::loadReportLabel(int index)
{
    QLabel *model = lblSub.at(0);
    auto *label = new ElidedLabel(picContent);
    label->setObjectName(indexed("lblSub", index));
    label->setFont(model->font());
    label->setPalette(model->palette());
    label->setAlignment(model->alignment());
    label->installEventFilter(this);
    label->setMouseTracking(true);
    return label;
}

QString dlgDataFlow::tagOf(const QWidget *control)
{
    return homepage::tagOf(control);
}

void dlgDataFlow::setTag(QWidget *control, const QString &tag)
{
    homepage::setTag(control, tag);
}

QObject *dlgDataFlow::toolBar() const
{
    return m_bar;
}

// ---- window events ----

void dlgDataFlow::Form_Load()
{
    bool opened = false;
    try {
        opened = OpenAcctConnection();
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened) {
        ShowMsg(QStringLiteral("创建QAV数据库连接对象失败!"), false);
        endProcessNow(0);
        return; // a replaced process ender (tests) comes back here: nothing more runs
    }
    mFirstActivate = true;
    gHomePageReady = false;
    mChartZoomed = false;
    picBack->hide();
    SyncReportTable();
    LoadElements();
    LoadRefreshSetting();
    SizeInfoGrids();
    LoadLogoAndCursors();
    m_loaded = true;
}

void dlgDataFlow::Form_Activate()
{
    gHomePageActive = true;
    HomePage::Form_Activate(); // the page's bar to the main window, the main window's caption
    if (mFirstActivate && isMaximized()) {
        // The activation can come while the window is being shown, and the build yields to the
        // message loop (the analysis lets the repaint through, a loader may show a message box),
        // which the toolkit does not bear in the middle of a show: it runs as the next event.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mFirstActivate && isMaximized())
                    buildFirstTime();
            },
            Qt::QueuedConnection);
    } else if (mLayoutPending) {
        // The page was resized while another child window was active. The layout reports nothing:
        // what fails in it is passed over.
        step([&] { Form_Resize(); });
    }
}

void dlgDataFlow::buildFirstTime()
{
    // The board's and the analysis' boxes and yields let other work run: the page stays until the
    // build is done.
    BusyScope busy(this);
    mFirstActivate = false;
    ArrangeLeftPanel();
    ArrangeReportPanel();
    ResetSearchButton();
    RefreshInfoBoard();
    lblWork_Click(analysis::ProfitAnalysis);
    lblSub_MouseMove(0, 1, 1, 0, 0);
    // Laid out at once, so that the page never shows its design positions; what fails in the
    // layout is passed over, unreported.
    step([&] { LayOutPage(true); });
    gHomePageReady = true;
    picBack->show();
}

void dlgDataFlow::Form_Deactivate()
{
    gHomePageActive = false;
}

void dlgDataFlow::Form_QueryUnload(bool &cancel, int unloadMode)
{
    cancel = unloadMode == ByUser;
}

void dlgDataFlow::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    tmrRefresh->stop();
    mDataElements.reset();
    mReportElements.reset();
    ClearReportList();
    CloseConnection(gConnAcct);
}

void dlgDataFlow::Form_KeyDown(int &keyCode, int &shift)
{
    if (keyCode == keys::VkF1) {
        // The key goes no further, also when the help cannot be shown (its error is reported).
        keyCode = 0;
        shift = 0;
        if (MDIMain *main = MDIMain::existing())
            main->ShowHelp();
        return;
    }
    const bool menuKey = (keyCode == keys::VkF10 && shift == 0)
                         || (shift == keys::AltBit && ((keyCode >= 65 && keyCode <= 90) || keyCode == 0));
    if (!menuKey)
        return;
    if (MDIMain *main = MDIMain::existing(); main && main->Bar())
        main->Bar()->processKeyDown(keyCode, shift);
}

void dlgDataFlow::closeEvent(QCloseEvent *event)
{
    bool cancel = false;
    Form_QueryUnload(cancel, unloadMode());
    if (cancel) {
        event->ignore();
        return;
    }
    Form_Unload();
    HomePage::closeEvent(event);
}

void dlgDataFlow::resizeEvent(QResizeEvent *event)
{
    HomePage::resizeEvent(event);
    // The layout reports nothing: a move that fails (a size too small for the page's margins)
    // leaves that control where it was, and the window's resize goes on.
    step([&] { Form_Resize(); });
}

void dlgDataFlow::changeEvent(QEvent *event)
{
    HomePage::changeEvent(event);
    // A page that is already active when it becomes maximised (a new page after a refresh is
    // activated before the main window maximises it) builds now.
    if (event->type() == QEvent::WindowStateChange && mFirstActivate && m_loaded && isMaximized() && mdiArea()
        && mdiArea()->activeSubWindow() == this) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mFirstActivate && isMaximized())
                    Form_Activate();
            },
            Qt::QueuedConnection);
    }
}

bool dlgDataFlow::eventFilter(QObject *watched, QEvent *event)
{
    // A handler may yield, and so does the box that shows the error it passed on: the page and
    // the control stay until both are done.
    BusyScope busy(this);
    try {
        return dispatchControlEvent(watched, event);
    } catch (const std::exception &e) {
        // The click's error is shown; the click goes no further.
        showHandlerError(e);
        return event->type() == QEvent::MouseButtonRelease;
    } catch (...) {
        return false;
    }
}

bool dlgDataFlow::dispatchControlEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        if (mArranging)
            return false; // the layout being applied has run the panels' handling already
        if (watched == picTop)
            picTop_Resize();
        else if (watched == picHead)
            picHead_Resize();
        else if (watched == picLeft)
            picLeft_Resize();
        else if (watched == picMid)
            picMid_Resize();
        else if (watched == picRight)
            picRight_Resize();
        else if (watched == picFx)
            picFx_Resize();
        return false;
    }
    if (type == QEvent::Paint) {
        if (watched == picBack)
            picBack_Paint();
        else if (watched == picMid)
            picMid_Paint();
        else if (watched == picRight)
            picRight_Paint();
        else if (watched == picFx)
            picFx_Paint();
        else if (watched == picLeft)
            picLeft_Paint();
        else if (const auto it = std::find(picTx.begin(), picTx.end(), watched); it != picTx.end())
            picTx_Paint(int(it - picTx.begin()));
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *control = qobject_cast<QWidget *>(watched);
        if (mouse->button() != Qt::LeftButton || !control || !control->rect().contains(mouse->position().toPoint()))
            return false;
        // A handled click goes no further: a caption's click does not reach its button as well.
        if (const int i = int(lblSub.indexOf(qobject_cast<QLabel *>(control))); i >= 0)
            lblSub_Click(i);
        else if (const auto it = std::find(lblLeft.begin(), lblLeft.end(), control); it != lblLeft.end())
            lblLeft_Click(int(it - lblLeft.begin()));
        else if (const auto it = std::find(lblBottom.begin(), lblBottom.end(), control); it != lblBottom.end())
            lblBottom_Click(int(it - lblBottom.begin()));
        else if (const auto it = std::find(lblWork.begin(), lblWork.end(), control); it != lblWork.end())
            lblWork_Click(int(it - lblWork.begin()));
        else if (const auto it = std::find(picWork.begin(), picWork.end(), control); it != picWork.end())
            picWork_Click(int(it - picWork.begin()));
        else if (control == imgImport)
            imgImport_Click();
        else if (control == imgSet)
            imgSet_Click();
        else if (control == imgSearch)
            imgSearch_Click();
        else if (control == lblRefresh)
            lblRefresh_Click();
        else
            return false;
        return true;
    }
    if (TrackLinkEvent(watched, event))
        return false;
    if (type == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (const int i = int(lblSub.indexOf(qobject_cast<QLabel *>(watched))); i >= 0) {
            const QPointF p = mouse->position();
            lblSub_MouseMove(i, int(mouse->buttons()), 0, p.x() * 15, p.y() * 15);
        }
        return false;
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == picNopic)
            picNopic_DblClick();
        return false;
    }
    return false;
}

void registerHomePage()
{
    framework::setHomePageFactory([] { return new dlgDataFlow; });
}

} // namespace qv::homepage

#include "moc_dlgdataflow.cpp"
