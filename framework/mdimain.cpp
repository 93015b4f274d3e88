#include "framework/mdimain.h"

#include "framework/cachewrapper.h"
#include "framework/connections.h"
#include "framework/foundation.h"
#include "framework/frmsub.h"
#include "framework/globals.h"
#include "framework/homepagehost.h"
#include "framework/installinfo.h"
#include "framework/language.h"
#include "framework/login.h"
#include "framework/mainservice.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "framework/startup.h"
#include "framework/statusbarcontrol.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/formsregistry.h"
#include "platform/ui/screenmetrics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QStatusBar>

namespace qv::framework {

using namespace qv::platform;

namespace {

QPointer<MDIMain> gMain;
HomePageFactory gHomePageFactory;

const QString kPeriodList = QStringLiteral("Sys_PeriodStringList");

std::optional<QMargins> gWindowFrameForTests;

// The profile value as text, the default when the component answers nothing.
QString profileValue(QObject *profile, const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant value = dispatch::call(profile, QStringLiteral("GetSystemProfile"), {section, key, defaultValue});
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    return text.isEmpty() ? defaultValue : text;
}

} // namespace

void setHomePageFactory(HomePageFactory factory)
{
    gHomePageFactory = std::move(factory);
}

HomePage *createHomePage()
{
    return gHomePageFactory ? gHomePageFactory() : nullptr;
}

void HomePage::Form_Activate()
{
    MDIMain *main = MDIMain::existing();
    if (!main || main->ActiveForm() != this)
        return;
    main->SetToolBar(toolBar());
    main->setCaption(Translate(GetProductTitle()));
}

QSize HomePage::sizeHint() const
{
    if (const QMdiArea *area = mdiArea())
        return area->viewport()->size();
    return QMdiSubWindow::sizeHint();
}

void HomePage::changeEvent(QEvent *event)
{
    const auto *stateChange =
        event->type() == QEvent::WindowStateChange ? static_cast<QWindowStateChangeEvent *>(event) : nullptr;
    QMdiSubWindow::changeEvent(event);
    // The page is shown maximised and so has no normal size of its own: the toolkit would restore
    // it to its smallest, a bare title bar. The first time it leaves the maximised or minimised
    // state for the normal one (its restore button, another child window maximised or minimised,
    // an arrangement of the Window menu) it takes the work area that it filled.
    constexpr Qt::WindowStates notNormal = Qt::WindowMaximized | Qt::WindowMinimized;
    if (!stateChange || stateChange->isOverride() || m_hasNormalSize || !(stateChange->oldState() & notNormal)
        || (windowState() & notNormal))
        return;
    if (mdiArea()) {
        m_hasNormalSize = true;
        setGeometry(QRect(QPoint(0, 0), sizeHint()));
    }
}

MDIMain *MDIMain::instance()
{
    if (!gMain) {
        gMain = new MDIMain;
        gMain->MDIForm_Load();
    }
    return gMain;
}

MDIMain *MDIMain::existing()
{
    return gMain;
}

MDIMain::MDIMain()
{
    setObjectName(QStringLiteral("MDIMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    FormsRegistry::instance().add(this);
    setHostedWindowHost(this);

    m_bar = new CommandBar(this);
    m_bar->setObjectName(QStringLiteral("Bar"));
    m_bar->loadLayout(QStringLiteral(":/qvmain/layouts/MDIMain.json"));
    m_bar->attach(this);
    connect(m_bar, &CommandBar::toolClicked, this, [this](Tool *tool) { Bar_Click(tool); });
    connect(m_bar, &CommandBar::bandOpening, this, [this](Band *band) { RefreshWindowMenu(band); });

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MDIMain::onSubWindowActivated);

    m_picsb = new QStatusBar(this);
    m_picsb->setObjectName(QStringLiteral("Picsb"));
    m_sb = new StatusBarControl(m_picsb);
    m_picsb->addWidget(m_sb, 1);
    setStatusBar(m_picsb);
    connect(m_sb, &StatusBarControl::PanelClick, this, &MDIMain::sb_PanelClick);

    keepMinimumSize();
    resize(minimumFrameSize().expandedTo(QSize(1024, 720)));
}

MDIMain::~MDIMain()
{
    if (!m_unloaded)
        MDIForm_Unload();
    FormsRegistry::instance().remove(this);
    if (hostedWindowHost() == this)
        setHostedWindowHost(nullptr);
}

bool MDIMain::processMenuKeyDown(int &keyCode, int &shift)
{
    return m_bar->processKeyDown(keyCode, shift);
}

void MDIMain::processMenuKeyUp(int &keyCode, int &shift)
{
    m_bar->processKeyUp(keyCode, shift);
}

QObject *MDIMain::barObject() const
{
    return m_bar;
}

QObject *MDIMain::statusBarObject() const
{
    return m_sb;
}

QMdiSubWindow *MDIMain::ActiveForm() const
{
    return m_mdiArea ? m_mdiArea->activeSubWindow() : nullptr;
}

frmSub *MDIMain::activeHostedWindow() const
{
    return qobject_cast<frmSub *>(ActiveForm());
}

void MDIMain::MDIForm_Load()
{
    m_bConfirmExit = true;
    setWindowTitle(GetProductTitle());
    LoadFormResources(this, nullptr);
    setCaption(windowTitle()); // as the language pass left it
    SetStatusBar();
    IndexOwnTools();
    // Each load shows the child toolbars' captions again; a switch lasts until the next load. A
    // settings store that cannot be written (a client's start goes on without it) only loses that.
    try {
        gSysHelper().settings().saveSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag"),
                                            QStringLiteral("1"));
    } catch (const ComError &) {
    }
    GetMainService();
    loadFavourites();
    showHomePage();
    QCoreApplication::processEvents();
}

void MDIMain::showHomePage()
{
    HomePage *page = createHomePage();
    if (!page)
        return;
    m_homePage = page;
    page->setInitialized(true);
    addChildWindow(page);
    // The load runs before the page shows, so that its errors reach the caller.
    try {
        page->Form_Load();
    } catch (...) {
        m_homePage = nullptr;
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        delete page;
        throw;
    }
    page->showMaximized();
}

void MDIMain::addChildWindow(QMdiSubWindow *window)
{
    if (window && window->mdiArea() != m_mdiArea) {
        m_mdiArea->addSubWindow(window);
        KeepRestoreState(window);
        connect(window, &QWidget::windowTitleChanged, this, &MDIMain::showTitle);
        connect(window, &QMdiSubWindow::windowStateChanged, this, &MDIMain::showTitle);
    }
}

// ---- status bar ----

void MDIMain::SetStatusBar()
{
    try {
        ComPtr glData = CreateObjectEx(QStringLiteral("QAVWYCGLView.GLData"), true);
        QObject *profile = variantObject(dispatch::get(glData.get(), QStringLiteral("SystemProfile")));
        m_sb->setPanelText(StatusBarControl::AcctSetPanel, QString());
        m_sb->setPanelText(StatusBarControl::CompanyPanel,
                           dispatch::get(profile, QStringLiteral("CompanyName")).toString());
        m_sb->setPanelText(StatusBarControl::AcctSetPanel, GetAcctName().trimmed());

        const QString icPeriod = FormatText(QStringLiteral("%1年第%2期"),
                                            {profileValue(profile, QStringLiteral("IC"), QStringLiteral("CurrentYear"),
                                                          QStringLiteral("0000")),
                                             profileValue(profile, QStringLiteral("IC"), QStringLiteral("CurrentPeriod"),
                                                          QStringLiteral("0"))});
        const QList<QPair<QString, QString>> inventory{{QStringLiteral("cg"), QStringLiteral("采购管理：")},
                                                       {QStringLiteral("xs"), QStringLiteral("销售管理：")},
                                                       {QStringLiteral("cc"), QStringLiteral("仓存管理：")},
                                                       {QStringLiteral("hs"), QStringLiteral("存货核算：")},
                                                       {QStringLiteral("arap"), QStringLiteral("应收应付：")}};
        for (const auto &[key, label] : inventory)
            NewCache(0)->Add(kPeriodList, key, label + icPeriod, QString());

        const QString cnPeriod = FormatText(
            QStringLiteral("出纳管理：%1年第%2期"),
            {profileValue(profile, QStringLiteral("CN"), QStringLiteral("CN_CURRENT_YEAR"), QStringLiteral("0000")),
             profileValue(profile, QStringLiteral("CN"), QStringLiteral("CN_CURRENT_PERIOD"), QStringLiteral("0"))});
        NewCache(0)->Add(kPeriodList, QStringLiteral("cn"), cnPeriod, QString());

        const int glYear = dispatch::call(profile, QStringLiteral("glGetCurrentYear")).toInt();
        const int glPeriod = dispatch::call(profile, QStringLiteral("glGetCurrentPeriod")).toInt();
        const QString glPeriodText = FormatText(QStringLiteral("%1年第%2期"),
                                                {QStringLiteral("%1").arg(glYear, 4, 10, QLatin1Char('0')),
                                                 QString::number(glPeriod)});
        NewCache(0)->Add(kPeriodList, QStringLiteral("gl"),
                         QAV_GetAppType() == 1 ? QStringLiteral("业务：") + icPeriod
                                               : QStringLiteral("账务处理：") + glPeriodText,
                         QString());
        NewCache(0)->Add(kPeriodList, QStringLiteral("pa"), QStringLiteral("工资管理：") + glPeriodText, QString());
        NewCache(0)->Add(kPeriodList, QStringLiteral("fa"), QStringLiteral("固定资产：") + glPeriodText, QString());

        SetModuleAndPeriod(QString(), icPeriod, 2);
        m_sb->setPanelText(StatusBarControl::UserPanel, GetUserName());
    } catch (const std::exception &e) {
        gErrHandler().reportError(e);
    }
}

void MDIMain::SetModuleAndPeriod(const QString &, const QString &sPeriod, qint32)
{
    setPeriodString(sPeriod);
}

void MDIMain::setPeriodString(const QString &sMsg)
{
    m_sb->setPanelText(QStringLiteral("period"), sMsg);
}

QString MDIMain::periodString() const
{
    return m_sb->panelText(StatusBarControl::PeriodPanel);
}

void MDIMain::SetStatusString(const QString &strMsg)
{
    m_sb->setPanelText(StatusBarControl::StatusTextPanel,
                       strMsg.isEmpty() ? Translate(QStringLiteral("就绪")) : strMsg);
}

QString MDIMain::GetStatusString() const
{
    return m_sb->panelText(StatusBarControl::StatusTextPanel);
}

void MDIMain::RefreshSystem()
{
    ComPtr glData = CreateObjectEx(QStringLiteral("QAVWYCGLView.GLData"), true);
    QVariantList args{true};
    dispatch::callByRef(glData.get(), QStringLiteral("Refresh"), args);
    SetStatusBar();
}

void MDIMain::StopTimerService()
{
    if (!gTimerService)
        return;
    try {
        QVariantList args{gTimerID};
        dispatch::callByRef(gTimerService.get(), QStringLiteral("StopTimer"), args);
    } catch (...) {
        // a timer that will not stop is released all the same
    }
    gTimerService.reset();
}

void MDIMain::ClearCache()
{
    NewCache(1)->RemoveAll();
}

void MDIMain::unloadChildren()
{
    for (QWidget *form : FormsRegistry::instance().forms()) {
        if (form == this)
            continue;
        if (auto *page = qobject_cast<HomePage *>(form))
            page->closeWithMode(HomePage::ByCode);
        else if (auto *hosted = qobject_cast<frmSub *>(form))
            hosted->closeWithMode(UnloadByCode);
    }
}

void MDIMain::RefreshEnvironment(bool bReLogin)
{
    m_refreshAsked = true;
    m_pendingReLogin = m_pendingReLogin || bReLogin;
    runAskedRefreshes();
}

// One refresh at a time, and never under a handler of the home page, which the refresh closes. The
// running refresh lets other work in (its login dialog, its boxes), and so do the page's handlers
// (a message box, a modal dialog, a launch, an analysis' yield): a refresh asked for meanwhile
// runs once they have returned, once however often it was asked for.
void MDIMain::runAskedRefreshes()
{
    if (m_refreshing)
        return; // the running refresh runs it once it has ended
    QPointer<MDIMain> self(this);
    while (m_refreshAsked && !m_unloaded) {
        if (m_homePage && m_homePage->isBusy()) {
            if (m_refreshWaitsFor != m_homePage) {
                m_refreshWaitsFor = m_homePage;
                connect(
                    m_homePage, &HomePage::idle, this,
                    [this] {
                        m_refreshWaitsFor = nullptr;
                        runAskedRefreshes();
                    },
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            }
            return;
        }
        const bool reLogin = m_pendingReLogin;
        m_refreshAsked = false;
        m_pendingReLogin = false;
        m_refreshing = true;
        runRefresh(reLogin);
        if (!self)
            return;
        m_refreshing = false;
    }
    // An unloaded window runs no further refresh.
    m_refreshAsked = false;
    m_pendingReLogin = false;
    emit refreshSettled();
}

void MDIMain::runRefresh(bool bReLogin)
{
    try {
        unloadChildren();
    } catch (...) {
        // every error of this step is ignored
    }
    try {
        ClearCache();
        if (bReLogin && !DoLogin(true, true))
            gEnvService().recoverAfterFailure(); // go on under the current login
        RefreshSystem();
        loadFavourites();
        showHomePage();
    } catch (const std::exception &e) {
        gErrHandler().reportError(e);
        gEnvService().recoverAfterFailure();
        unloadNow();
        endConsole(); // the console ends with its main window: no hidden process keeps the bus name
    }
}

void MDIMain::sb_PanelClick(int panelIndex)
{
    if (panelIndex != StatusBarControl::UserPanel)
        return;
    m_sb->setPanelToolTip(StatusBarControl::UserPanel, QString());
    RefreshEnvironment(true);
    if (m_sb)
        m_sb->setPanelToolTip(StatusBarControl::UserPanel, QStringLiteral("用户名称"));
}

// ---- closing ----

void MDIMain::MDIForm_QueryUnload(bool &cancel, int)
{
    if (!gHomePageReady) {
        cancel = true;
        return;
    }
    if (m_bConfirmExit) {
        int number = 0;
        bool answer = false;
        gErrHandler().askYesNo(QStringLiteral("是否确认退出") + GetProductTitle() + QStringLiteral("？"), number, answer);
        if (!answer)
            cancel = true;
        return;
    }
    cancel = false;
}

void MDIMain::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    bool cancel = false;
    MDIForm_QueryUnload(cancel, 0);
    if (cancel) {
        event->ignore();
        return;
    }
    // Every child is asked too; one that refuses keeps the frame open. The home page lets the
    // main window close it.
    if (m_homePage)
        m_homePage->closeWithMode(HomePage::ByMainWindow);
    for (QMdiSubWindow *child : m_mdiArea->subWindowList()) {
        if (auto *hosted = qobject_cast<frmSub *>(child))
            hosted->closeWithMode(UnloadByMainWindow);
        else if (child != m_homePage)
            child->close();
    }
    for (QMdiSubWindow *child : m_mdiArea->subWindowList()) {
        if (auto *hosted = qobject_cast<frmSub *>(child); hosted && hosted->isLoaded()) {
            event->ignore();
            return;
        }
    }
    MDIForm_Unload();
    event->accept();
}

void MDIMain::unloadNow()
{
    MDIForm_Unload();
    for (QMdiSubWindow *child : m_mdiArea->subWindowList())
        delete child;
    hide();
    deleteLater();
}

void MDIMain::MDIForm_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    StopTimerService();
    try {
        ClearCache();
    } catch (...) {
        // unloading goes on step by step, whatever fails
    }
    m_dctBandTools.reset();
    m_dctToolIDs.reset();
    CloseConnection(gConnLocal);
    CloseConnection(gConnAcct);
    try {
        CloseOfflineSyncWindow();
    } catch (...) {
        // unloading goes on step by step, whatever fails
    }
    KillClientCacheProcesses();
}

// ---- size ----

QSize MDIMain::minimumFrameSize() const
{
    const ScreenMetrics metrics = ScreenMetrics::current();
    const double f = GetDpiFactor(this, true);
    const double s = metrics.twipsPerPixelX() / f; // twips in one pixel at 96 DPI
    return QSize(metrics.twipsToPixelsX(800 * s), metrics.twipsToPixelsY(600 * s));
}

// The window manager's frame around the window (title bar and borders): what the window's outer
// rectangle has beyond its inner one. None before the window manager has framed the window, and
// none where no window manager draws one.
QMargins MDIMain::windowFrame() const
{
    if (gWindowFrameForTests)
        return *gWindowFrameForTests;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The minimum is the window's outer size: what the window manager is told (the inner size's
// minimum) is that less the frame, set anew whenever the frame may have come or changed.
void MDIMain::keepMinimumSize()
{
    const QSize inner = minimumFrameSize().shrunkBy(windowFrame()).expandedTo(QSize(0, 0));
    if (minimumSize() != inner)
        setMinimumSize(inner);
}

void MDIMain::MDIForm_Resize()
{
    keepMinimumSize();
    if (isMinimized() || isMaximized())
        return;
    const QSize minimum = minimumFrameSize();
    const QMargins frame = windowFrame();
    QSize size = this->size().grownBy(frame);
    if (minimum.height() > size.height())
        size.setHeight(minimum.height());
    if (minimum.width() > size.width())
        size.setWidth(minimum.width());
    size = size.shrunkBy(frame);
    if (size != this->size())
        resize(size);
}

void MDIMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

// The window manager frames the window by moving it into its frame: the frame is known from then.
void MDIMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    keepMinimumSize();
}

// ---- activation ----

void MDIMain::setCaption(const QString &caption)
{
    m_caption = caption;
    showTitle();
}

// The title follows the active child: its caption in brackets while it is maximised. The single-
// instance check of a second start finds the console by "caption - [主界面]".
void MDIMain::showTitle()
{
    if (m_caption.isNull())
        return; // still loading: the language pass may change the caption
    QString title = m_caption;
    if (QMdiSubWindow *active = ActiveForm()) {
        const Qt::WindowStates state = active->windowState();
        if ((state & Qt::WindowMaximized) && !(state & Qt::WindowMinimized))
            title += QStringLiteral(" - [") + active->windowTitle() + QLatin1Char(']');
    }
    if (windowTitle() == title)
        return;
    m_showingTitle = true;
    setWindowTitle(title);
    m_showingTitle = false;
    // The area's own title handling may have answered while it was set; look again once it is done.
    if (windowTitle() != title && !m_titleRecheckQueued) {
        m_titleRecheckQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                showTitle();
                m_titleRecheckQueued = false;
            },
            Qt::QueuedConnection);
    }
}

void MDIMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A maximised child writes its own title into the frame's and puts back an earlier one when it
    // is restored or closed, after the next child has become active: the title is set anew.
    if (event->type() == QEvent::WindowTitleChange && !m_showingTitle)
        showTitle();
}

void MDIMain::onSubWindowActivated(QMdiSubWindow *window)
{
    showTitle();
    // Activation follows the user switching child windows. The area also reports "no active
    // child" when the application loses the focus, and the same child again when it comes back:
    // neither is a switch.
    if (!window) {
        for (QMdiSubWindow *child : m_mdiArea->subWindowList()) {
            if (child->isVisible())
                return;
        }
    } else if (window == m_lastActive) {
        return;
    }
    if (m_lastActive && m_lastActive != window) {
        if (auto *previous = qobject_cast<frmSub *>(m_lastActive.data()))
            previous->Form_Deactivate();
        else if (auto *page = qobject_cast<HomePage *>(m_lastActive.data()))
            page->Form_Deactivate();
    }
    m_lastActive = window;
    gHomePageActive = window && window == m_homePage;
    if (!window) {
        try {
            NotifyActiveForm(nullptr);
        } catch (...) {
            // a failed strip leaves the bar for the next activation to redo
        }
        return;
    }
    if (auto *hosted = qobject_cast<frmSub *>(window)) {
        hosted->Form_Activate();
    } else if (window == m_homePage) {
        try {
            m_homePage->Form_Activate();
            SetStatusString(QString());
        } catch (const std::exception &e) {
            gErrHandler().reportError(e);
        }
    }
}

namespace Internal {
void setWindowFrameForTests(std::optional<QMargins> frame)
{
    gWindowFrameForTests = frame;
}
} // namespace Internal

} // namespace qv::framework

#include "moc_mdimain.cpp"
