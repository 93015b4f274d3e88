// The console's automation classes on the session bus (com.quorvel.QAVZOLTRptMain): the members of
// QVMainService and clsMain that pass only values, and the login service object. An error reaches a
// bus client as the error reply "com.quorvel.QAVZOLTRptMain.Error" whose message is
// "<number>|<source>|<description>".
#pragma once

#include "platform/com/comerror.h"

#include <QDBusContext>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace qv::framework {

inline const QString kBusErrorName = QStringLiteral("com.quorvel.QAVZOLTRptMain.Error");

// Arguments far beyond what the suite's programs send are refused before anything runs (error 5
// naming the argument): their ProgIDs, form and function ids, captions and class parameters are at
// most a few hundred characters, and a launch or login dictionary has a few dozen entries.
constexpr qsizetype kMaxBusText = 4096;      // characters of a text argument, key or value (bytes of a byte array)
constexpr qsizetype kMaxBusEntries = 1024;   // entries of a dictionary argument, nested ones and list items included

// Each gives the characters of text (bytes of byte arrays) that the argument holds.
qsizetype requireBusText(const QString &source, const QString &argument, const QString &text);
qsizetype requireBusMap(const QString &source, const QString &argument, const QVariantMap &map);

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

// Bus calls are served one at a time, in the order they arrive: a call that comes while another is
// being served (its box or dialog is up) waits, its reply delayed, and runs once the running one
// has returned, never inside its message loop. The suite's programs wait for each answer, so a few
// calls wait at most; a burst beyond kMaxWaitingBusCalls waiting calls, or beyond
// kMaxWaitingBusText characters of their texts, is refused at once (error 5). Calls from inside the
// process (late binding) run at once.
constexpr qsizetype kMaxWaitingBusCalls = 64;
constexpr qsizetype kMaxWaitingBusText = 256 * kMaxBusText;

// Runs work, the body of a bus member whose checked arguments hold heldText characters (what
// requireBusText and requireBusMap gave), in the call's turn. Its result is the reply's value (none
// when invalid); a call that has to wait answers later and returns an invalid value here. Errors of
// a call that runs at once reach the caller.
QVariant serveInTurn(QDBusContext *context, const QString &source, qsizetype heldText, std::function<QVariant()> work);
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

// A bus map (nested maps arrive as bus arguments) as the console's dictionary values.
QVariantMap demarshalMap(const QVariantMap &map);

} // namespace qv::framework
