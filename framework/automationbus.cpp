#include "framework/automationbus.h"

#include "framework/loginhelper.h"
#include "framework/mainservice.h"
#include "framework/mdimain.h"
#include "framework/session.h"
#include "framework/startup.h"
#include "platform/bus/busnames.h"
#include "platform/bus/sessionbus.h"
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/com/textlength.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QPointer>

#include <deque>

namespace qv::framework {

using namespace qv::platform;

namespace {

const QString kServiceSource = QStringLiteral("QVMain.QVMainService");

// what: the fault, with %1 for the argument's size and %2 for the limit.
[[noreturn]] void refuse(const QString &source, const QString &argument, const QString &what, qsizetype size,
                         qsizetype limit)
{
    raiseError(err::InvalidCall, source,
               QStringLiteral("参数 %1 ").arg(argument) + what.arg(QString::number(size), QString::number(limit)));
}

// What a dictionary argument holds: its entries (nested maps and lists included) and the characters
// of its texts (bytes of its byte arrays), the keys' too.
struct BusArgumentSize
{
    qsizetype entries = 0;
    qsizetype text = 0;
};

// Adds the value to size, refusing too long a text or too many entries on the way.
void checkBusValue(const QString &source, const QString &argument, const QVariant &value, BusArgumentSize &size);

void checkBusEntries(const QString &source, const QString &argument, BusArgumentSize &size, qsizetype more)
{
    size.entries += more;
    if (size.entries > kMaxBusEntries)
        refuse(source, argument, QStringLiteral("的项目过多：%1 项，最多 %2 项"), size.entries, kMaxBusEntries);
}

void checkBusMap(const QString &source, const QString &argument, const QVariantMap &map, BusArgumentSize &size)
{
    checkBusEntries(source, argument, size, map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        size.text += requireBusText(source, argument, it.key());
        checkBusValue(source, argument, it.value(), size);
    }
}

void checkBusValue(const QString &source, const QString &argument, const QVariant &value, BusArgumentSize &size)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        size.text += requireBusText(source, argument, value.toString());
        break;
    case QMetaType::QByteArray: {
        const qsizetype bytes = value.toByteArray().size();
        if (bytes > kMaxBusText)
            refuse(source, argument, QStringLiteral("的数据过长：%1 字节，最多 %2 字节"), bytes, kMaxBusText);
        size.text += bytes;
        break;
    }
    case QMetaType::QStringList: {
        const QStringList items = value.toStringList();
        checkBusEntries(source, argument, size, items.size());
        for (const QString &item : items)
            size.text += requireBusText(source, argument, item);
        break;
    }
    case QMetaType::QVariantMap:
        checkBusMap(source, argument, value.toMap(), size);
        break;
    default:
        break;
    }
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
    std::function<QVariant()> work; // none: a refresh
    bool reLogin = false;
    qsizetype text = 0;
};

// The turns of the bus calls: the one being served, and those that wait behind it.
class BusTurns : public QObject
{
public:
    static BusTurns &instance()
    {
        static BusTurns turns;
        return turns;
    }

    bool free() const { return !m_serving && m_waiting.empty(); }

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

    // Puts the call behind the others, or refuses it when too many wait.
    void wait(QDBusContext *context, const QString &source, WaitingCall waiting)
    {
        const bool full = qsizetype(m_waiting.size()) >= kMaxWaitingBusCalls
            || m_waitingText + waiting.text > kMaxWaitingBusText;
        if (full && !m_waiting.empty()) // one call may wait, whatever its size
            raiseError(err::InvalidCall, source,
                       QStringLiteral("主控台正忙：已有 %1 个调用在等待处理，请稍后再试").arg(m_waiting.size()));
        context->setDelayedReply(true);
        waiting.call = DelayedCall{context->connection(), context->message()};
        m_waitingText += waiting.text;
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
    void endTurn()
    {
        m_serving = false;
        if (!m_waiting.empty())
            serveNextLater();
    }

    // The next call runs from the message loop, once the running one has returned to it.
    void serveNextLater()
    {
        if (m_nextQueued)
            return;
        m_nextQueued = true;
        QMetaObject::invokeMethod(this, &BusTurns::serveNext, Qt::QueuedConnection);
    }

    void serveNext()
    {
        m_nextQueued = false;
        if (m_serving || m_waiting.empty())
            return;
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

    WaitingCall takeNext()
    {
        WaitingCall next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_waitingText -= next.text;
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
    std::deque<WaitingCall> m_waiting;
    qsizetype m_waitingText = 0;
    QList<DelayedCall> m_refreshed;
    QMetaObject::Connection m_settled;
    QMetaObject::Connection m_gone;
};

} // namespace

qsizetype requireBusText(const QString &source, const QString &argument, const QString &text)
{
    // Checked in characters only when the UTF-16 units exceed the limit: never fewer characters.
    if (text.size() > kMaxBusText) {
        if (const qsizetype characters = characterCount(text); characters > kMaxBusText)
            refuse(source, argument, QStringLiteral("的文本过长：%1 个字符，最多 %2 个"), characters, kMaxBusText);
    }
    return text.size();
}

qsizetype requireBusMap(const QString &source, const QString &argument, const QVariantMap &map)
{
    BusArgumentSize size;
    checkBusMap(source, argument, map, size);
    return size.text;
}

QString busErrorMessage(const std::exception &error)
{
    if (const auto *com = dynamic_cast<const ComError *>(&error))
        return QStringLiteral("%1|%2|%3").arg(QString::number(com->number()), com->source(), com->description());
    return QStringLiteral("5|QvMain|%1").arg(QString::fromLocal8Bit(error.what()));
}

QVariant serveInTurn(QDBusContext *context, const QString &source, qsizetype heldText, std::function<QVariant()> work)
{
    BusTurns &turns = BusTurns::instance();
    if (!context->calledFromDBus())
        return work();
    if (turns.free()) {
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
    waiting.text = heldText;
    turns.wait(context, source, std::move(waiting));
    return QVariant();
}

void refreshInTurn(QDBusContext *context, const QString &source, bool bReLogin)
{
    BusTurns &turns = BusTurns::instance();
    if (!context->calledFromDBus()) {
        GetMainService()->Refresh(bReLogin);
        return;
    }
    if (!turns.free()) {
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

QVariantMap demarshalMap(const QVariantMap &map)
{
    QVariantMap result;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QVariant value = it.value();
        if (value.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            value = argument.currentType() == QDBusArgument::MapType
                ? QVariant(demarshalMap(qdbus_cast<QVariantMap>(argument)))
                : QVariant();
        } else if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        }
        result.insert(it.key(), value);
    }
    return result;
}

void MainServiceBus::EnterQVApp(const QVariantMap &dictLoginInfo)
{
    replyErrorsToBus(this, [&] {
        const QVariantMap login = demarshalMap(dictLoginInfo);
        const qsizetype held = requireBusMap(kServiceSource, QStringLiteral("dictLoginInfo"), login);
        return serveInTurn(this, kServiceSource, held, [login] {
            DictionaryPtr dict = login.isEmpty() ? DictionaryPtr() : Dictionary::fromVariantMap(login);
            GetMainService()->EnterQVApp(dict.get());
            return QVariant();
        });
    });
}

void MainServiceBus::DoCallFunc(const QString &sProgID, const QVariantMap &dct)
{
    replyErrorsToBus(this, [&] {
        qsizetype held = requireBusText(kServiceSource, QStringLiteral("sProgID"), sProgID);
        const QVariantMap launch = demarshalMap(dct);
        held += requireBusMap(kServiceSource, QStringLiteral("dct"), launch);
        return serveInTurn(this, kServiceSource, held, [sProgID, launch] {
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
