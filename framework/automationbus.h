// The console's automation classes on the session bus (com.quorvel.QAVZOLTRptMain): the members of
// QVMainService and clsMain that pass only values, and the login service object. An error reaches a
// bus client as the error reply "com.quorvel.QAVZOLTRptMain.Error" whose message is
// "<number>|<source>|<description>".
#pragma once

#include "framework/busarguments.h"
#include "platform/com/comerror.h"

#include <QDBusContext>
#include <QObject>
#include <QVariantMap>
#include <chrono>
#include <functional>

namespace qv::framework {

inline const QString kBusErrorName = QStringLiteral("com.quorvel.QAVZOLTRptMain.Error");

// The error reply's message for an error: "<number>|<source>|<description>".
QString busErrorMessage(const std::exception &error);

// Runs a bus member: an error goes back to the bus client as the error reply above. Called other
// than from the bus (late binding in this process), the error reaches the caller.
template<typename Fn>
auto replyErrorsToBus(QDBusContext *context, Fn &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const std::exception &e) {
        if (!context->calledFromDBus())
            throw;
        context->sendErrorReply(kBusErrorName, busErrorMessage(e));
    }
    return decltype(fn())();
}

// Bus calls from other programs are served one at a time, in the order they arrive, and only
// from the console's main loop: a call that comes while another is being served, or while a
// message box, a dialog or a menu of the console is up (or a handler lets pending events in), waits
// with its reply delayed, and runs once the console is back in its main loop, never inside another
// message loop. The suite's programs wait for each answer, so a few calls wait at most; a burst
// beyond kMaxWaitingBusCalls waiting calls, or beyond kMaxWaitingBusBytes of their arguments
// (counted as busarguments.h says), is refused at once (error 5). A call that has waited longer
// than its caller waits for an answer is not run but answered with error 5: its caller has been
// told it failed. Calls from inside the process (late binding) run at once.
constexpr qsizetype kMaxWaitingBusCalls = 64;
constexpr qsizetype kMaxWaitingBusBytes = 8 * 1024 * 1024;
// The reply time-out of the bus's client libraries (libdbus, QtDBus, GLib's gdbus).
constexpr std::chrono::milliseconds kBusReplyTimeout{25000};
// How long a call may wait for its turn: kBusReplyTimeout; tests shorten it.
void setWaitingCallTimeout(std::chrono::milliseconds timeout);

// Runs work, the body of a bus member whose checked arguments hold `held` bytes (what
// requireBusText and readBusDictionary gave), in the call's turn. Its result is the reply's value
// (none when invalid); a call that has to wait answers later and returns an invalid value here.
// Errors of a call that runs at once reach the caller.
QVariant serveInTurn(QDBusContext *context, const QString &source, qsizetype held, std::function<QVariant()> work);
// Refresh in its turn: refreshes that wait one behind the other run as one (with a new login when
// any asked for one), and each caller is answered once the main window's refresh has run.
void refreshInTurn(QDBusContext *context, const QString &source, bool bReLogin);

class MainServiceBus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quorvel.QAVZOLTRptMain.QVMainService")
public:
    using QObject::QObject;

public Q_SLOTS:
    // Starts a waiting console with a login dictionary (AcctID, Username, Password), or brings a
    // running one to the front.
    Q_SCRIPTABLE void EnterQVApp(const QVariantMap &dictLoginInfo);
    // Launches a function component with a launch dictionary.
    Q_SCRIPTABLE void DoCallFunc(const QString &sProgID, const QVariantMap &dct);
    // Whether a child window of that form id is open (activating it when asked).
    Q_SCRIPTABLE bool ExistsSubControl(const QString &FormName, bool bActivateForm);
    // Closes every child window, optionally logs in again, and shows the home page again.
    Q_SCRIPTABLE void Refresh(bool bReLogin);
};

class ClsMainBus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quorvel.QAVZOLTRptMain.clsMain")
public:
    using QObject::QObject;

public Q_SLOTS:
    // Opens the product's web portal (0 home page, 1 login page); always False.
    Q_SCRIPTABLE bool LoginQavInternet(int Index);
};

// Registers the objects on the session bus; False when there is no bus.
bool exportAutomationObjects();

} // namespace qv::framework
