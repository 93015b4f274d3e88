/*
 * Runs the console's start-up and decides how the process ends. Main claims the single instance,
 * sets the language, and either leaves an automation start waiting for a client or calls
 * StartConsole. StartConsole fills the busy-dialog texts, preloads components, checks that a
 * setting can be written, logs in and shows the main window. ConsoleApplication counts nested
 * event handling in notify and records an unwind point in run and catchProcessEnd, so
 * endProcessNow can throw ProcessEnd back there instead of calling std::exit. The file-scope flags
 * are the state these functions share.
 */
#include "framework/startup.h"

#include "framework/connections.h"
#include "framework/foundation.h"
#include "framework/globals.h"
#include "framework/language.h"
#include "framework/login.h"
#include "framework/mdimain.h"
#include "framework/shared.h"
#include "platform/bus/singleinstance.h"
#include "platform/com/comerror.h"
#include "platform/ui/messagepresenter.h"

#include <QApplication>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QThread>
#include <QWidget>
#include <cstdlib>

namespace qv::framework {

using namespace qv::platform;

namespace {

BusyDialogTexts gBusyTexts;
ProcessEnder gProcessEnder;
std::function<void()> gConsoleEnder;
// Set only by StartingGuard for the length of StartConsole; a second StartConsole made meanwhile
// (from a nested loop, for example) is refused while it is true.
bool gConsoleStarting = false;
bool gConsoleEnding = false;

// Brings this process's top-level window of exactly that title to the front, maximised.
bool activateOwnWindow(const QString &title)
{
    // The first visible window with exactly this title wins; it is the activator that
    // CheckPrevInstance registers for requests from a later instance.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == title) {
            window->showMaximized();
            ActivateWindow(window);
            return true;
        }
    }
    return false;
}

// Clears the flag however StartConsole leaves: by return, by a login error, or by ProcessEnd
// unwinding through it. Without it, every later start would be refused.
struct StartingGuard
{
    StartingGuard() { gConsoleStarting = true; }
    ~StartingGuard() { gConsoleStarting = false; }
};

} // namespace

void setConsoleEnder(std::function<void()> ender)
{
    gConsoleEnder = std::move(ender);
}

void endConsole()
{
    // A replacement ender takes over completely, so gConsoleEnding stays false and no exit is
    // posted.
    if (gConsoleEnder) {
        gConsoleEnder();
        return;
    }
    gConsoleEnding = true;
    // Queued, so the loop stops only once the current handler has returned to it, not in the
    // middle of that handler.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool isConsoleEnding()
{
    return gConsoleEnding;
}

int eventsBeingHandled()
{
    const auto *app = dynamic_cast<const ConsoleApplication *>(QCoreApplication::instance());
    return app ? app->eventsBeingHandled() : 0;
}

void setProcessEnder(ProcessEnder ender)
{
    gProcessEnder = std::move(ender);
}

void endProcessNow(int code)
{
    // The replacement runs first; if it returns, the process still ends below, because this
    // function must not return.
    if (gProcessEnder)
        gProcessEnder(code);
    const auto *app = dynamic_cast<const ConsoleApplication *>(QCoreApplication::instance());
    // Throws only at the recorded unwind point: the same handling depth and loop level as when run
    // or catchProcessEnd set it. Otherwise the throw would cross the toolkit's frames, so the
    // process exits instead.
    if (app && app->canUnwind())
        throw ProcessEnd{code};
    std::exit(code);
}

bool runCatchingProcessEnd(const std::function<void()> &call)
{
    if (auto *app = dynamic_cast<ConsoleApplication *>(QCoreApplication::instance()))
        return app->catchProcessEnd(call);
    // Without a ConsoleApplication, endProcessNow never throws, so the call either completes or
    // exits the process.
    call();
    return true;
}

// The console's language sets the toolkit's default locale; the code page is the system's own.
bool isCodePage936(const QLocale &systemLocale)
{
    // zh_CN passes; zh_TW, zh_HK and any Traditional-script Chinese fail, as does every other
    // language.
    return systemLocale.language() == QLocale::Chinese && systemLocale.script() != QLocale::TraditionalChineseScript
        && systemLocale.territory() != QLocale::Taiwan && systemLocale.territory() != QLocale::HongKong;
}

ConsoleApplication::ConsoleApplication(int &argc, char **argv) : QApplication(argc, argv) {}

int ConsoleApplication::run(const std::function<bool()> &start)
{
    int code = 0;
    // Drops any end code left by an earlier run.
    m_endCode.reset();
    try {
        bool loop = false;
        {
            // Depth 0 and loop level 0 while start runs straight from main. The rollback removes
            // the point before exec, so an end requested later outside catchProcessEnd exits.
            const QScopedValueRollback<std::optional<UnwindPoint>> scope(m_unwindPoint, UnwindPoint{});
            loop = start();
        }
        if (loop) {
            code = exec();
            // A code recorded by catchProcessEnd wins over the value that exec gives back.
            return m_endCode.value_or(code);
        }
    } catch (const ProcessEnd &end) {
        code = end.code;
    }
    // Components released during the start wait for the loop to delete them; none follows.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}

bool ConsoleApplication::catchProcessEnd(const std::function<void()> &call)
{
    try {
        const QScopedValueRollback<std::optional<UnwindPoint>> scope(
            m_unwindPoint, UnwindPoint{m_handling, QThread::currentThread()->loopLevel()});
        call();
        return true;
    } catch (const ProcessEnd &end) {
        // Every loop returns, nested ones first; run() returns the code once the outermost has.
        m_endCode = end.code;
        // Asks the loops to return; m_endCode keeps the code until run gives it back.
        exit(end.code);
        return false;
    }
}

bool ConsoleApplication::canUnwind() const
{
    return m_unwindPoint && m_unwindPoint->handling == m_handling
        && m_unwindPoint->loopLevel == QThread::currentThread()->loopLevel();
}

bool ConsoleApplication::notify(QObject *receiver, QEvent *event)
{
    // Counts every notification, nested ones included; eventsBeingHandled reads this count.
    ++m_handling;
    const bool handled = QApplication::notify(receiver, event);
    --m_handling;
    return handled;
}

bool isEmbeddingStart(const QString &line)
{
    // A case-insensitive substring test, so "app -embedding" and "-EmbeddingX" both count.
    return line.contains(QLatin1String("-Embedding"), Qt::CaseInsensitive);
}

bool isConsoleStarting()
{
    return gConsoleStarting;
}

const BusyDialogTexts &busyDialogTexts()
{
    return gBusyTexts;
}

bool Main()
{
    try {
        // False means another instance was brought forward.
        if (!CheckPrevInstance())
            return false;
        // Before the first window: a second start, which only wakes the first, does without it.
        SetUpLanguage();
        if (isEmbeddingStart(commandLine())) {
            // A console waiting for a client has no window: the login dialog or a message box that
            // a client's call shows before the start is not its last window, and closing it does
            // not end the console. What ends a start (the login dialog left) still ends it.
            QGuiApplication::setQuitOnLastWindowClosed(false);
            return true;
        }
        StartConsole(nullptr);
    } catch (const ComError &e) {
        ShowWarning(e.description());
    } catch (const std::exception &e) {
        ShowWarning(QString::fromLocal8Bit(e.what()));
    }
    // False when StartConsole returned at the settings check or threw before setting the flag; the
    // error has already been shown as a warning.
    return gConsoleStarted;
}

bool CheckPrevInstance()
{
    auto &single = bus::SingleInstance::instance();
    single.setActivator(activateOwnWindow);
    // Any claim result but OtherRuns means this process is the only instance.
    if (single.claim() != bus::SingleInstance::Claim::OtherRuns)
        return true;
    bool found = false;
    try {
        found = single.askOwnerToActivate(kMainWindowTitle);
    } catch (...) {
        found = false;
    }
    if (!found)
        endProcessNow(0); // the other instance is still logging in: end silently
    return false;
}

void SetAppTexts()
{
    gBusyTexts.appTitle = Translate(QStringLiteral("QAV曜岚报表主控台"));
    gBusyTexts.titleA = Translate(QStringLiteral("宁伽提示"));
    gBusyTexts.textA = Translate(QStringLiteral("组件正在调用服务器......"));
    gBusyTexts.titleB = gBusyTexts.titleA;
    gBusyTexts.textB = Translate(QStringLiteral("程序组件正在调用服务器，请稍候......"));
    gBusyTexts.timeoutA = 50000;
    gBusyTexts.timeoutB = 50000;
}

void PreloadComponents()
{
    for (const QString &progId :
         {QStringLiteral("PLX.Dictionary"), QStringLiteral("QAVVBF.QVF"), QStringLiteral("N5ResLoader.Loader")}) {
        // Each component is created and released at once. Raising is on, so a failure leaves
        // StartConsole and reaches Main's handlers.
        ComPtr object = CreateObjectEx(progId, true);
        object.reset();
    }
}

bool CanWriteRegistry()
{
    try {
        // Any exception from the write counts as no permission.
        gSysHelper().settings().saveSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"),
                                            QStringLiteral("RegVoke"), QStringLiteral("1"));
        return true;
    } catch (...) {
        return false;
    }
}

void StartInteractive()
{
    // A refused login or data file ends the process through endProcessNow, so the following steps
    // run only after both succeeded.
    if (!DoLogin(true, false))
        endProcessNow(0);
    if (!OpenLocalDataFile())
        endProcessNow(0);
    gSysHelper().settings().writeRegistryValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\WYN\\QVESC"),
                                               QStringLiteral("Setup"), QStringLiteral("0"));
}

void StartConsole(Dictionary *dictLoginInfo)
{
    // Checked before the guard exists: a guard built first would clear the running start's flag
    // when this refusal unwinds.
    if (gConsoleStarting)
        raiseError(err::InvalidCall, QStringLiteral("QVMain.QVMainService"),
                   QStringLiteral("主控台正在启动，请稍后再试。"));
    StartingGuard guard;
    SetAppTexts();
    PreloadComponents();
    // The permission check stops only an interactive start; a start with a login dictionary goes
    // on even without write permission.
    if (!CanWriteRegistry() && !dictLoginInfo) {
        MessagePresenter::current()->show(
            Translate(QStringLiteral("注册表权限不够，请参考安装目录的帮助文件进行权限配置。")),
            Translate(QStringLiteral("宁伽提示")), MessagePresenter::Icon::Critical, MessagePresenter::Buttons::OK);
        return;
    }
    gParamLoginUsed = false;
    if (!dictLoginInfo)
        StartInteractive();
    else
        LoginWithDict(dictLoginInfo);
    ResetLanguage(QString());
    MDIMain::instance()->showMaximized();
    gConsoleStarted = true;
    // From now on the console ends with its main window (a waiting console did not end with the
    // windows it showed before).
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

int ShowWarning(const QString &text)
{
    // The title follows the system locale, not the console's language, and is not translated.
    const QString title =
        isCodePage936(QLocale::system()) ? QStringLiteral("宁伽提示") : QStringLiteral("Quorvel Prompt");
    return MessagePresenter::current()->show(text, title, MessagePresenter::Icon::Exclamation,
                                             MessagePresenter::Buttons::OK);
}

void ActivateWindow(QWidget *window)
{
    if (!window)
        return;
    QWidget *popup = QApplication::activeModalWidget();
    // A modal dialog belonging to the window itself is handled as the window.
    if (popup && popup->window() == window)
        popup = nullptr;
    window->raise();
    window->activateWindow();
    RestoreWindow(window);
    // Another modal dialog is put back above the raised window and then activated, so input stays
    // with the dialog.
    if (popup && popup != window)
        popup->raise();
    QWidget *front = popup ? popup : window;
    front->activateWindow();
}

namespace {
// Set on a child window as it is minimised: whether it was maximised before.
const char kMaximisedBeforeMinimised[] = "qvMaximisedBeforeMinimised";
} // namespace

void RestoreWindow(QWidget *window)
{
    if (!window || !window->isMinimized())
        return;
    // Only the minimised bit is removed; a window recorded as maximised before minimising gets the
    // maximised bit back.
    Qt::WindowStates state = window->windowState() & ~Qt::WindowMinimized;
    if (window->property(kMaximisedBeforeMinimised).toBool())
        state |= Qt::WindowMaximized;
    window->setWindowState(state);
}

void KeepRestoreState(QMdiSubWindow *window)
{
    // With the window as the context object, the connection ends when the window is destroyed.
    QObject::connect(window, &QMdiSubWindow::windowStateChanged, window,
                     [window](Qt::WindowStates oldState, Qt::WindowStates newState) {
                         // Recorded only on the change into minimised, so later changes while
                         // minimised keep the earlier answer.
                         if ((newState & Qt::WindowMinimized) && !(oldState & Qt::WindowMinimized))
                             window->setProperty(kMaximisedBeforeMinimised, bool(oldState & Qt::WindowMaximized));
                     });
}

} // namespace qv::framework
