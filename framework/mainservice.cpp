/*
 * Serves automation calls against the running console. ShowForm and ExistsSubControl host or find
 * controls in frmSub windows through the forms registry, matched by the window's tag. DoCallFunc
 * launches IBizConsole components and records each subsystem it has initialised in the cache list
 * Sys_SubSysList. The properties reach the cache, a timer service started on first use, and the
 * main window's bar and status bar through MDIMain::existing(). All instances share gTimerService
 * and gTimerID, the registry and the cache.
 */
#include "framework/mainservice.h"

#include "framework/cachewrapper.h"
#include "framework/diaglog.h"
#include "framework/foundation.h"
#include "framework/frmsub.h"
#include "framework/globals.h"
#include "framework/language.h"
#include "framework/mdimain.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "framework/startup.h"
#include "framework/statusbarcontrol.h"
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/com/dispatch.h"
#include "platform/com/suiteinterfaces.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/formsregistry.h"

#include <QMdiArea>

namespace qv::framework {

using namespace qv::platform;

// Set by the first read of timerService and kept until it is reset; gTimerID holds StartTimer's
// answer for the later StopTimer call.
ComPtr gTimerService;
qint32 gTimerID = 0;

namespace {
// Entries are keyed by subsystem name; true means InitSubSystem has already run for that name.
const QString kSubSysList = QStringLiteral("Sys_SubSysList");

bool isFuncIdOfSuper(const QVariant &funcId)
{
    // Compared as a number: text that reads 6011101 matches; text that is no number does not.
    bool ok = false;
    // The text is trimmed before parsing, so " 6011101 " and "6011101.0" both match.
    const double value = funcId.toString().trimmed().toDouble(&ok);
    return ok && value == 6011101.0;
}
} // namespace

QVMainService::QVMainService(QObject *parent) : QObject(parent) {}

QObject *QVMainService::ShowForm(const QString &SystemName, const QString &sCtrlProgID, const QString &sFormID,
                                 bool bGlobal, const QString &sTitle, bool bRefresh, QObject *oEvnt)
{
    // With no form id, the control's prog id becomes the tag, so repeated bGlobal calls for the
    // same prog id find the same window.
    const QString formId = sFormID.isEmpty() ? sCtrlProgID : sFormID;
    if (bGlobal) {
        try {
            if (QObject *existing = ExistsSubControl(formId, true))
                return existing;
        } catch (...) {
            // a failed search opens a new window, as when none is found
        }
    }
    // A QPointer, so that a window destroyed during its load reads as null instead of dangling.
    QPointer<frmSub> window;
    try {
        window = new frmSub;
        window->Form_Load();
        window->setTag(formId);
        window->setSystemName(SystemName);
        if (MDIMain *main = MDIMain::existing())
            main->addChildWindow(window);
    } catch (...) {
        // the window may stay unshown; LoadSubApp reports its own failure
    }
    if (!window)
        return nullptr;
    bool loaded = false;
    try {
        loaded = window->LoadSubApp(sCtrlProgID, sTitle, bRefresh, oEvnt);
    } catch (...) {
        loaded = false;
    }
    // Checked again after LoadSubApp because the window may have been destroyed or left unloaded
    // during it.
    if (!loaded || !window || !window->isLoaded())
        return nullptr;
    return window->hostedObject();
}

frmSub *QVMainService::FindSubForm(const QString &id) const
{
    // A window still loading counts: its control may call back for its own form id from Show.
    for (QWidget *form : FormsRegistry::instance().forms()) {
        // Only frmSub windows are compared, and the first one with a matching tag wins.
        auto *window = qobject_cast<frmSub *>(form);
        if (window && window->tag() == id)
            return window;
    }
    return nullptr;
}

void QVMainService::ActivateForm(QWidget *window)
{
    try {
        auto *sub = qobject_cast<QMdiSubWindow *>(window);
        // A minimised window is restored; an MDI child becomes the area's active child; any other
        // widget only takes the focus.
        if (window->isMinimized()) {
            RestoreWindow(window);
        } else if (sub && sub->mdiArea()) {
            sub->mdiArea()->setActiveSubWindow(sub);
            sub->setFocus();
        } else {
            window->setFocus();
        }
    } catch (...) {
        // activation is a courtesy: the window is found either way
    }
}

QObject *QVMainService::ExistsSubControl(const QString &FormName, bool bActivateForm)
{
    frmSub *window = FindSubForm(FormName);
    if (!window)
        return nullptr;
    if (bActivateForm)
        ActivateForm(window);
    return window->hostedObject();
}

bool QVMainService::IsSubSysEntered(const QString &name)
{
    // The default of false makes a name that is not in the list read as not entered.
    return NewCache(0)->GetItem(kSubSysList, name, false, QString()).toBool();
}

void QVMainService::AddSubSysEntered(const QString &name)
{
    NewCache(0)->Add(kSubSysList, name, true, QString());
}

void QVMainService::DoCallFunc(const QString &sProgID, Dictionary *dct)
{
    // With a null dictionary the function name is empty and FUNCID stays invalid.
    const QString funcName = dct ? dct->value(QStringLiteral("FFuncName"), QString()).toString() : QString();
    // The span is closed with 0 on success and with 1 when a std::exception is caught; other
    // exception types pass to the caller with the span left open.
    const int span = WriteLogStart(QStringLiteral("QvMainNew::QVMainService::DoCallFunc::") + funcName);
    try {
        ComPtr component = CreateObjectEx(sProgID, true);
        auto *console = qobject_cast<IBizConsole *>(component.get());
        if (!console)
            raiseError(err::InvalidCall, QStringLiteral("QVMain.QVMainService"),
                       QStringLiteral("组件类型错误,请确认是否支持IBizConsole接口."));
        const QVariant funcId = dct ? dct->item(QStringLiteral("FUNCID")) : QVariant();
        // The super function id forces the name "super", whatever SubSystemName returns.
        const QString name = isFuncIdOfSuper(funcId) ? QStringLiteral("super") : console->SubSystemName();
        ChangeSubID(name);
        bool firstEntry = false;
        // The name is added only after RunFunction and the status bar update succeed, so a failure
        // before that makes the next call run InitSubSystem again.
        if (!IsSubSysEntered(name)) {
            console->InitSubSystem();
            firstEntry = true;
        }
        console->RunFunction(dct, this);
        if (MDIMain *main = MDIMain::existing())
            main->SetStatusBar();
        if (firstEntry)
            AddSubSysEntered(name);
        component.reset();
        WriteLogEnd(span, 0);
    } catch (const std::exception &e) {
        WriteLogEnd(span, 1);
        gErrHandler().reportError(e);
    }
}

void QVMainService::Refresh(bool bReLogin)
{
    if (MDIMain *main = MDIMain::existing())
        main->RefreshEnvironment(bReLogin);
}

QObject *QVMainService::cache()
{
    // A new facade for each read, without a parent: it is the caller's, and ends when the caller
    // releases it.
    auto *wrapper = new CacheWrapper;
    wrapper->setCallLevel(0);
    return wrapper;
}

QObject *QVMainService::timerService()
{
    // The timer is stored only after StartTimer returns, so a failed start leaves the service
    // empty and the next read tries again.
    if (!gTimerService) {
        ComPtr timer = CreateObjectEx(QStringLiteral("QAVTimerSrv.TimerSrv"), true);
        gTimerID = dispatch::call(timer.get(), QStringLiteral("StartTimer"), {1}).toInt();
        gTimerService = timer;
    }
    return gTimerService.get();
}

QObject *QVMainService::activeBar()
{
    MDIMain *main = MDIMain::existing();
    // Null when no main window exists; the same holds for statusBar.
    return main ? main->barObject() : nullptr;
}

QObject *QVMainService::statusBar()
{
    MDIMain *main = MDIMain::existing();
    return main ? main->statusBarObject() : nullptr;
}

void QVMainService::EnterQVApp(Dictionary *dictLoginInfo)
{
    if (gConsoleStarted) {
        if (dictLoginInfo) {
            // Compared as numbers, unrounded: 1.4 is not account set 1.
            const QVariant acct = dictLoginInfo->item(QStringLiteral("AcctID"));
            // Example: AcctID 1.4 against gAcctID 1 compares 1.4 with 1.0 and raises; AcctID 1
            // passes.
            const double id = dispatch::convertArgument(acct, QMetaType::fromType<double>()).toDouble();
            if (id != double(gAcctID))
                raiseError(qint32(0x80040263), QStringLiteral("QVMain.QVMainService"),
                           Translate(QStringLiteral("无法进入账套不同的系统中!")));
        }
        if (MDIMain *main = MDIMain::existing())
            ActivateWindow(main);
        return;
    }
    // StartConsole receives the dictionary as given, which may be null.
    StartConsole(dictLoginInfo);
}

} // namespace qv::framework

#include "moc_mainservice.cpp"
