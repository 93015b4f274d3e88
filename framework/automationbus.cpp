#include "framework/automationbus.h"

#include "framework/globals.h"
#include "framework/loginhelper.h"
#include "framework/mainservice.h"
#include "framework/mdimain.h"
#include "framework/session.h"
#include "framework/startup.h"
#include "platform/bus/busnames.h"
#include "platform/bus/sessionbus.h"
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <deque>

namespace qv::framework {

using namespace qv::platform;

namespace {

Q_LOGGING_CATEGORY(lcAutomation, "qv.automation")

const QString kServiceSource = QStringLiteral("QVMain.QVMainService");

std::chrono::milliseconds gWaitingCallTimeout = kBusReplyTimeout;

// The console is in its main loop: no message box, dialog or menu is up (the console's own or a
// hosted component's), and no handler runs beneath the event being handled (one that lets pending
// events in).
bool consoleInItsMainLoop()
{
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() && eventsBeingHandled() <= 1;
}

// The console is ending: its main window has unloaded or is gone, or the console was asked to end.
// A call run now would open windows (a new main window even) in a console on its way out.
bool consoleEnding()
{
    const MDIMain *main = MDIMain::existing();
    return isConsoleEnding() || (main ? main->isUnloaded() : gConsoleStarted);
}

const QString &endingText()
{
    static const QString text = QStringLiteral("主控台正在退出，未执行该调用");
    return text;
}

// A bus call whose reply goes later.
struct DelayedCall
{
    QDBusConnection connection{QString()};
    QDBusMessage message;

    void answer(const QVariant &value) const
    {
        if (message.isReplyRequired())
            connection.send(value.isValid() ? message.createReply(value) : message.createReply());
    }
    void fail(const std::exception &error) const
    {
        if (message.isReplyRequired())
            connection.send(message.createErrorReply(kBusErrorName, busErrorMessage(error)));
    }
};

struct WaitingCall
{
    DelayedCall call;
    QString source;
    std::function<QVariant()> work; // none: a refresh
    bool reLogin = false;
    qsizetype held = 0;
    QDeadlineTimer deadline;

    void refuse(const QString &why) const { call.fail(ComError(err::InvalidCall, source, why)); }
};

// The turns of the bus calls: the one being served, and those that wait behind it.
class BusTurns : public QObject
{
public:
    // Made with the first bus call and kept to the end of the process: calls may still wait when
    // the process ends without its loop returning.
    static BusTurns &instance()
    {
        static BusTurns *turns = new BusTurns;
        return *turns;
    }

    // A call may run at once: none is being served or waits, and the console is in its main loop.
    bool canServeNow() const { return !m_serving && m_waiting.empty() && consoleInItsMainLoop(); }

    // A console on its way out runs no call from another program.
    void refuseWhenEnding(const QString &source) const
    {
        if (ending())
            raiseError(err::InvalidCall, source, endingText());
    }

    // The running call's turn, from its start to its return.
    class Turn
    {
    public:
        Turn() { BusTurns::instance().m_serving = true; }
        ~Turn()
        {
            if (!m_kept)
                BusTurns::instance().endTurn();
        }
        // The turn goes on after the call has returned (a refresh that has still to run).
        void keep() { m_kept = true; }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        bool m_kept = false;
    };

    // Puts the call behind the others, or refuses it when too many wait or they hold too much.
    void wait(QDBusContext *context, const QString &source, WaitingCall waiting)
    {
        if (!m_waiting.empty()) { // one call may wait, whatever its size
            const qsizetype count = qsizetype(m_waiting.size());
            if (count >= kMaxWaitingBusCalls)
                raiseError(err::InvalidCall, source,
                           QStringLiteral("主控台正忙：已有 %1 个调用在等待处理，请稍后再试").arg(count));
            if (m_waitingHeld + waiting.held > kMaxWaitingBusBytes)
                raiseError(err::InvalidCall, source,
                           QStringLiteral("主控台正忙：等待处理的 %1 个调用的参数已占 %2 字节，再加此调用将超过 %3 字节，请稍后再试")
                               .arg(QString::number(count), QString::number(m_waitingHeld),
                                    QString::number(kMaxWaitingBusBytes)));
        }
        context->setDelayedReply(true);
        waiting.call = DelayedCall{context->connection(), context->message()};
        waiting.source = source;
        waiting.deadline = QDeadlineTimer(gWaitingCallTimeout);
        m_waitingHeld += waiting.held;
        m_waiting.push_back(std::move(waiting));
        serveNextLater();
    }

    // Answers the refresh calls once the main window has run every refresh asked for.
    void answerWhenRefreshed(QList<DelayedCall> calls)
    {
        MDIMain *main = MDIMain::existing();
        if (!main || !main->refreshUnderway()) {
            for (const DelayedCall &call : calls)
                call.answer(QVariant());
            endTurn();
            return;
        }
        m_refreshed = std::move(calls);
        m_settled = connect(main, &MDIMain::refreshSettled, this, &BusTurns::refreshed);
        m_gone = connect(main, &QObject::destroyed, this, &BusTurns::refreshed);
    }

private:
    BusTurns()
    {
        // While calls wait, they are looked at again at this pace: those that have waited too long
        // are answered, and the next runs once the console is back in its main loop.
        m_recheck.setInterval(50);
        connect(&m_recheck, &QTimer::timeout, this, &BusTurns::serveNext);
        // A loop that ends answers the calls still waiting: none of them will run.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            m_quitting = true;
            refuseAllWaiting(endingText());
            m_recheck.stop();
        });
    }

    bool ending() const { return m_quitting || consoleEnding(); }

    void endTurn()
    {
        m_serving = false;
        if (!m_waiting.empty())
            serveNextLater();
    }

    // The next call runs from the message loop, once the running one has returned to it.
    void serveNextLater()
    {
        if (!m_recheck.isActive())
            m_recheck.start();
        if (m_nextQueued)
            return;
        m_nextQueued = true;
        QMetaObject::invokeMethod(this, &BusTurns::serveNext, Qt::QueuedConnection);
    }

    void serveNext()
    {
        m_nextQueued = false;
        answerExpired();
        if (ending())
            refuseAllWaiting(endingText());
        if (m_waiting.empty()) {
            m_recheck.stop();
            return;
        }
        if (m_serving || !consoleInItsMainLoop())
            return; // looked at again with the next recheck
        WaitingCall next = takeNext();
        Turn turn;
        if (next.work) {
            try {
                QVariant result;
                if (runCatchingProcessEnd([&] { result = next.work(); }))
                    next.call.answer(result);
            } catch (const std::exception &e) {
                next.call.fail(e);
            }
            return;
        }
        // Refreshes that wait one behind the other would each rebuild the same windows: one run
        // serves them all.
        QList<DelayedCall> calls{next.call};
        bool reLogin = next.reLogin;
        while (!m_waiting.empty() && !m_waiting.front().work) {
            const WaitingCall more = takeNext();
            calls << more.call;
            reLogin = reLogin || more.reLogin;
        }
        try {
            GetMainService()->Refresh(reLogin);
        } catch (const std::exception &e) {
            for (const DelayedCall &call : calls)
                call.fail(e);
            return;
        }
        turn.keep();
        answerWhenRefreshed(std::move(calls));
    }

    // A call that has waited as long as its caller waits for an answer: the caller has been told it
    // failed, and what it asked for must not happen behind its back.
    void answerExpired()
    {
        const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(gWaitingCallTimeout).count();
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if (!it->deadline.hasExpired()) {
                ++it;
                continue;
            }
            const QDBusMessage &message = it->call.message;
            qCWarning(lcAutomation).noquote()
                << QStringLiteral("%1.%2 from %3 waited %4 s for its turn and is not run: its caller no longer waits")
                       .arg(message.interface(), message.member(), message.service(), QString::number(seconds));
            it->refuse(QStringLiteral("调用等待处理已超过 %1 秒（主控台的对话框或消息框未关闭），调用方已不再等待，未执行该调用")
                           .arg(seconds));
            m_waitingHeld -= it->held;
            it = m_waiting.erase(it);
        }
    }

    void refuseAllWaiting(const QString &why)
    {
        while (!m_waiting.empty())
            takeNext().refuse(why);
    }

    WaitingCall takeNext()
    {
        WaitingCall next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_waitingHeld -= next.held;
        return next;
    }

    void refreshed()
    {
        disconnect(m_settled);
        disconnect(m_gone);
        const QList<DelayedCall> calls = std::exchange(m_refreshed, {});
        for (const DelayedCall &call : calls)
            call.answer(QVariant());
        endTurn();
    }

    bool m_serving = false;
    bool m_nextQueued = false;
    bool m_quitting = false;
    std::deque<WaitingCall> m_waiting;
    qsizetype m_waitingHeld = 0;
    QTimer m_recheck;
    QList<DelayedCall> m_refreshed;
    QMetaObject::Connection m_settled;
    QMetaObject::Connection m_gone;
};

} // namespace

void setWaitingCallTimeout(std::chrono::milliseconds timeout)
{
    gWaitingCallTimeout = timeout;
}

QString busErrorMessage(const std::exception &error)
{
    if (const auto *com = dynamic_cast<const ComError *>(&error))
        return QStringLiteral("%1|%2|%3").arg(QString::number(com->number()), com->source(), com->description());
    return QStringLiteral("5|QvMain|%1").arg(QString::fromLocal8Bit(error.what()));
}

QVariant serveInTurn(QDBusContext *context, const QString &source, qsizetype held, std::function<QVariant()> work)
{
    if (!context->calledFromDBus())
        return work();
    BusTurns &turns = BusTurns::instance();
    turns.refuseWhenEnding(source);
    if (turns.canServeNow()) {
        BusTurns::Turn turn;
        QVariant result;
        // A call that ends the process (a start whose login the user left) goes unanswered: the bus
        // tells the client once the console has left it.
        if (!runCatchingProcessEnd([&] { result = work(); }))
            context->setDelayedReply(true);
        return result;
    }
    WaitingCall waiting;
    waiting.work = std::move(work);
    waiting.held = held;
    turns.wait(context, source, std::move(waiting));
    return QVariant();
}

void refreshInTurn(QDBusContext *context, const QString &source, bool bReLogin)
{
    if (!context->calledFromDBus()) {
        GetMainService()->Refresh(bReLogin);
        return;
    }
    BusTurns &turns = BusTurns::instance();
    turns.refuseWhenEnding(source);
    if (!turns.canServeNow()) {
        WaitingCall waiting;
        waiting.reLogin = bReLogin;
        turns.wait(context, source, std::move(waiting));
        return;
    }
    BusTurns::Turn turn;
    GetMainService()->Refresh(bReLogin);
    // Merged into a refresh that runs or waits: the answer goes once it has run.
    if (MDIMain *main = MDIMain::existing(); main && main->refreshUnderway()) {
        context->setDelayedReply(true);
        turn.keep();
        turns.answerWhenRefreshed({DelayedCall{context->connection(), context->message()}});
    }
}

void MainServiceBus::EnterQVApp(const QVariantMap &dictLoginInfo)
{
    replyErrorsToBus(this, [&] {
        const BusDictionary login = readBusDictionary(kServiceSource, QStringLiteral("dictLoginInfo"), dictLoginInfo);
        return serveInTurn(this, kServiceSource, login.held, [login = login.values] {
            DictionaryPtr dict = login.isEmpty() ? DictionaryPtr() : Dictionary::fromVariantMap(login);
            GetMainService()->EnterQVApp(dict.get());
            return QVariant();
        });
    });
}

void MainServiceBus::DoCallFunc(const QString &sProgID, const QVariantMap &dct)
{
    replyErrorsToBus(this, [&] {
        const qsizetype progIdHeld = requireBusText(kServiceSource, QStringLiteral("sProgID"), sProgID);
        const BusDictionary launch = readBusDictionary(kServiceSource, QStringLiteral("dct"), dct);
        return serveInTurn(this, kServiceSource, progIdHeld + launch.held, [sProgID, launch = launch.values] {
            DictionaryPtr dict = Dictionary::fromVariantMap(launch);
            GetMainService()->DoCallFunc(sProgID, dict.get());
            return QVariant();
        });
    });
}

bool MainServiceBus::ExistsSubControl(const QString &FormName, bool bActivateForm)
{
    return replyErrorsToBus(this, [&] {
        const qsizetype held = requireBusText(kServiceSource, QStringLiteral("FormName"), FormName);
        return serveInTurn(this, kServiceSource, held, [FormName, bActivateForm] {
            return QVariant(GetMainService()->ExistsSubControl(FormName, bActivateForm) != nullptr);
        });
    }).toBool();
}

void MainServiceBus::Refresh(bool bReLogin)
{
    replyErrorsToBus(this, [&] {
        refreshInTurn(this, kServiceSource, bReLogin);
        return 0;
    });
}

bool ClsMainBus::LoginQavInternet(int Index)
{
    return replyErrorsToBus(this, [&] {
        return serveInTurn(this, QStringLiteral("QVMain.clsMain"), 0, [Index] {
            clsMain portal;
            return QVariant(portal.LoginQavInternet(qint16(Index)));
        });
    }).toBool();
}

bool exportAutomationObjects()
{
    QDBusConnection bus = platform::bus::servingSessionBus();
    if (!bus.isConnected())
        return false;
    static MainServiceBus mainService;
    static ClsMainBus portal;
    bus.registerObject(platform::bus::kMainServicePath, &mainService, QDBusConnection::ExportScriptableSlots);
    bus.registerObject(platform::bus::kClsMainPath, &portal, QDBusConnection::ExportScriptableSlots);
    bus.registerObject(platform::bus::kLoginHelperPath, GetLoginHelper(), QDBusConnection::ExportScriptableSlots);
    return true;
}

} // namespace qv::framework

#include "moc_automationbus.cpp"
