// The automation classes on a real session bus, called by a client connection: arguments far beyond
// the suite's are refused with an error reply, and the console keeps answering after the largest
// messages the bus delivers. Calls are served one at a time: those that come while a box of another
// is up wait their turn (a burst beyond the waiting bound is refused), refreshes that wait together
// run once, and a second start finds the console meanwhile.
#include "consolefixture.h"
#include "expecterror.h"

#include "framework/automationbus.h"
#include "framework/mainservice.h"
#include "platform/bus/busnames.h"
#include "platform/bus/singleinstance.h"
#include "tests/support/loopingpresenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace qv::framework;
using namespace qv::test;
namespace bus = qv::platform::bus;

namespace {

const QString kServiceInterface = QStringLiteral("com.quorvel.QAVZOLTRptMain.QVMainService");
const QString kLoginHelperInterface = QStringLiteral("com.quorvel.QAVZOLTRptMain.QVLoginHelper");

// A call from another connection, as another program makes it; waits for the answer while this
// process serves the call.
QDBusMessage callConsole(const QString &path, const QString &interface, const QString &member,
                         const QVariantList &args, int timeout = 20000)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), path, interface, member);
    call.setArguments(args);
    QDBusPendingCallWatcher watcher(client.asyncCall(call, timeout));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    if (!watcher.isFinished())
        finished.wait(timeout + 5000);
    return watcher.reply();
}

// A console whose home pages are counted as they are made.
class CountedPagesConsole : public ConsoleFixture
{
public:
    CountedPagesConsole()
    {
        fakes.add("QAVZOLTLogin.clsLogin", [] { return new LoginWithScript; });
        main = showMain();
        (void)QTest::qWaitFor([] { return gHomePageReady; });
        gConsoleStarted = true;
        setHomePageFactory([this] {
            ++pagesMade;
            return new FakeHomePage;
        });
    }

    MDIMain *main = nullptr;
    int pagesMade = 0;
};

// A call refused at once for its argument, whatever waits: when its answer is back, the calls sent
// before it on the same connection have arrived.
QDBusMessage refusedRoundTrip()
{
    return callConsole(bus::kMainServicePath, kServiceInterface, "ExistsSubControl",
                       {QString(kMaxBusText + 1, QLatin1Char('x')), false});
}

QVariantMap manyEntries(int count)
{
    QVariantMap map;
    for (int i = 0; i < count; ++i)
        map.insert(QStringLiteral("K%1").arg(i), i);
    return map;
}

} // namespace

// Calls sent without waiting for their answers, from the connection callConsole uses; each answer
// is noted, in the order they come, under the call's name (with the error's message when refused).
class CallsInFlight
{
public:
    void send(const QString &name, const QString &member, const QVariantList &args)
    {
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        QDBusMessage call =
            QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), bus::kMainServicePath,
                                                          kServiceInterface, member);
        call.setArguments(args);
        auto *watcher = new QDBusPendingCallWatcher(client.asyncCall(call, 600000), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                         [this, name](QDBusPendingCallWatcher *done) {
                             answers << (done->isError() ? name + QStringLiteral(" refused: ") + done->error().message()
                                                         : name);
                         });
    }
    QStringList answers;

private:
    QObject m_context;
};

class TestAutomationBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        QVERIFY(exportAutomationObjects());
    }

    void argumentsFarBeyondTheSuitesAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("refused"); // the argument named in the error; empty: accepted

        const QString longText(kMaxBusText + 1, QChar(0x540D));
        const QString service = bus::kMainServicePath;
        const QString helper = bus::kLoginHelperPath;
        QTest::newRow("a ProgID of 1 MB") << service << kServiceInterface << "DoCallFunc"
                                          << QVariantList{QString(1 << 20, QLatin1Char('x')), QVariantMap()}
                                          << "sProgID";
        QTest::newRow("a long caption") << service << kServiceInterface << "DoCallFunc"
                                        << QVariantList{"QAVDemoFunc.Func", QVariantMap{{"FFuncName", longText}}}
                                        << "dct";
        QTest::newRow("a long key") << service << kServiceInterface << "DoCallFunc"
                                    << QVariantList{"QAVDemoFunc.Func", QVariantMap{{longText, 1}}} << "dct";
        QTest::newRow("long bytes") << service << kServiceInterface << "DoCallFunc"
                                    << QVariantList{"QAVDemoFunc.Func",
                                                    QVariantMap{{"FClassParam", QByteArray(kMaxBusText + 1, 'b')}}}
                                    << "dct";
        QTest::newRow("a long text in a nested dictionary")
            << service << kServiceInterface << "DoCallFunc"
            << QVariantList{"QAVDemoFunc.Func", QVariantMap{{"inner", QVariantMap{{"text", longText}}}}} << "dct";
        QTest::newRow("too many entries") << service << kServiceInterface << "DoCallFunc"
                                          << QVariantList{"QAVDemoFunc.Func", manyEntries(int(kMaxBusEntries) + 1)}
                                          << "dct";
        QTest::newRow("a long form id") << service << kServiceInterface << "ExistsSubControl"
                                        << QVariantList{longText, false} << "FormName";
        QTest::newRow("a long password") << service << kServiceInterface << "EnterQVApp"
                                         << QVariantList{QVariantMap{{"AcctID", 1}, {"Password", longText}}}
                                         << "dictLoginInfo";
        QTest::newRow("a long function id") << helper << kLoginHelperInterface << "BusTaskExec"
                                            << QVariantList{1, longText, 1, 0, 0, "-1"} << "cFuncId";
        QTest::newRow("a long row id") << helper << kLoginHelperInterface << "BusTaskExec"
                                       << QVariantList{1, "71", 1, 0, 0, longText} << "lRowID";
        QTest::newRow("texts and entries at the limits")
            << service << kServiceInterface << "DoCallFunc"
            << QVariantList{QString(kMaxBusText, QLatin1Char('x')),
                            [] {
                                QVariantMap map = manyEntries(int(kMaxBusEntries) - 1);
                                map.insert("FFuncName", QString(kMaxBusText, QChar(0x540D)));
                                return map;
                            }()}
            << "";
    }
    void argumentsFarBeyondTheSuitesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, args);
        QFETCH(QString, refused);
        ConfigScope config;
        MessageRecorder boxes;
        const QDBusMessage reply = callConsole(path, interface, member, args);
        if (refused.isEmpty()) {
            // Taken: the unknown component is reported as usual, its ProgID shortened in the box.
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(boxes.count(), 1);
            return;
        }
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), kBusErrorName);
        QVERIFY2(reply.errorMessage().startsWith(QStringLiteral("5|QVMain.")), qPrintable(reply.errorMessage()));
        QVERIFY2(reply.errorMessage().contains(QStringLiteral("参数 %1 ").arg(refused)), qPrintable(reply.errorMessage()));
        QVERIFY(reply.errorMessage().size() < 100); // names the argument, does not repeat it
        QCOMPARE(boxes.count(), 0);                  // nothing ran
    }

    // The limit and its message count characters: one outside the basic plane (an emoji) is one
    // character, though two UTF-16 units.
    void textLimitCountsCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::newRow("4096 emoji") << emoji.repeated(int(kMaxBusText)) << QString();
        QTest::newRow("4097 emoji") << emoji.repeated(int(kMaxBusText) + 1)
                                    << QStringLiteral("参数 sProgID 的文本过长：4097 个字符，最多 4096 个");
        QTest::newRow("4095 emoji and two letters")
            << emoji.repeated(int(kMaxBusText) - 1) + QStringLiteral("ab")
            << QStringLiteral("参数 sProgID 的文本过长：4097 个字符，最多 4096 个");
        // A lone half of a pair is a character of its own.
        QTest::newRow("4097 lone halves") << QString(kMaxBusText + 1, QChar(0xD83D))
                                          << QStringLiteral("参数 sProgID 的文本过长：4097 个字符，最多 4096 个");
    }
    void textLimitCountsCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        const auto check = [&] { requireBusText(QStringLiteral("QVMain.QVMainService"), QStringLiteral("sProgID"), text); };
        const qv::platform::ComError refused = expectError(check);
        if (refusal.isEmpty()) {
            QVERIFY2(refused.number() == 0, qPrintable(refused.description()));
            return;
        }
        QCOMPARE(refused.number(), 5);
        QCOMPARE(refused.description(), refusal);
    }

    // libdbus pauses reading once 63 MB of read messages are alive; the console must read on.
    void keepsAnsweringAfterAMessageOf64MB()
    {
        ConfigScope config;
        MessageRecorder boxes;
        const QDBusMessage huge = callConsole(bus::kMainServicePath, kServiceInterface, "DoCallFunc",
                                              {QString(64 << 20, QLatin1Char('x')), QVariantMap()}, 120000);
        QCOMPARE(huge.type(), QDBusMessage::ErrorMessage);
        for (int i = 0; i < 2; ++i) {
            const QDBusMessage next = callConsole(bus::kMainServicePath, kServiceInterface, "ExistsSubControl",
                                                  {QStringLiteral("无此窗口"), false});
            QVERIFY2(next.type() == QDBusMessage::ReplyMessage, qPrintable(next.errorMessage()));
            QCOMPARE(next.arguments().value(0).toBool(), false);
        }
    }
    // Calls that come while a box of another call is up run after it, in the order they came; the
    // refreshes that wait one behind the other run once (with the login one of them asked for), and
    // each is answered.
    void callsThatComeWhileOneIsServedWaitTheirTurn()
    {
        CountedPagesConsole console;
        LoopingPresenter boxes;
        qv::platform::PresenterScope scope(&boxes);
        CallsInFlight calls;
        QStringList answeredWhileUp;
        QString refusal;
        boxes.whileUp = [&] {
            events() << QStringLiteral("box %1").arg(boxes.count());
            if (boxes.count() > 1)
                return;
            calls.send("exists", "ExistsSubControl", {QStringLiteral("F1"), false});
            calls.send("refresh 1", "Refresh", {false});
            calls.send("refresh 2", "Refresh", {true});
            calls.send("refresh 3", "Refresh", {false});
            calls.send("last", "DoCallFunc", {QStringLiteral("No.Such.Last"), QVariantMap()});
            refusal = refusedRoundTrip().errorMessage(); // the argument limits refuse at once
            answeredWhileUp = calls.answers;
        };
        events().clear();
        calls.send("first", "DoCallFunc", {QStringLiteral("No.Such.First"), QVariantMap()});
        QTRY_COMPARE(calls.answers.size(), 6);
        QVERIFY2(refusal.contains(QStringLiteral("参数 FormName ")), qPrintable(refusal));
        QCOMPARE(answeredWhileUp, QStringList());
        QCOMPARE(calls.answers, (QStringList{"first", "exists", "refresh 1", "refresh 2", "refresh 3", "last"}));
        QCOMPARE(events().filter(QRegularExpression("^(box|login)")),
                 (QStringList{"box 1", "login dialog", "box 2"}));
        QVERIFY(boxes.texts().value(1).contains(QStringLiteral("No.Such.Last")));
        QCOMPARE(console.pagesMade, 1);
        QCOMPARE(homePagesOpen(), 1);
    }

    // A refresh asked for over the bus while the user's re-login is up joins the run after it, and
    // is answered once that has run.
    void aRefreshDuringTheUsersReLoginIsAnsweredAfterItsRun()
    {
        CountedPagesConsole console;
        CallsInFlight calls;
        QStringList answeredDuringLogin;
        LoginWithScript::whileUp = [&] {
            calls.send("refresh", "Refresh", {false});
            refusedRoundTrip();
            answeredDuringLogin = calls.answers;
        };
        events().clear();
        emit console.main->sb()->PanelClick(5);
        QCOMPARE(answeredDuringLogin, QStringList());
        QTRY_COMPARE(calls.answers, QStringList{"refresh"});
        QCOMPARE(events().count("login dialog"), 1);
        QCOMPARE(console.pagesMade, 2);
        QCOMPARE(homePagesOpen(), 1);
    }

    // A client that sends thousands of calls without waiting, each failing into a box: the boxes
    // come one after the other, never one inside another's message loop; the calls beyond the
    // waiting bound are refused at once; a second start finds the console meanwhile; and every call
    // is answered as the boxes are closed.
    void aBurstOfFailingCallsIsServedOneAtATime()
    {
        ConfigScope config;
        LoopingPresenter boxes;
        qv::platform::PresenterScope scope(&boxes);
        bus::SingleInstance::instance().setActivator([](const QString &title) { return title == "主界面"; });
        QDBusConnection::sessionBus().registerObject(bus::kInstancePath, &bus::SingleInstance::instance(),
                                                     QDBusConnection::ExportScriptableSlots);
        const int burst = 3000;
        const int refusals = burst - 1 - int(kMaxWaitingBusCalls);
        CallsInFlight calls;
        const auto refused = [&] { return int(calls.answers.filter(QStringLiteral(" refused: ")).size()); };
        int depth = 0;
        int deepest = 0;
        QDBusMessage secondStart;
        boxes.whileUp = [&] {
            deepest = std::max(deepest, ++depth);
            if (boxes.count() == 1) {
                // The first box stays up until the burst has arrived.
                (void)QTest::qWaitFor([&] { return refused() == refusals || deepest > 1; }, 60000);
                secondStart = callConsole(bus::kInstancePath, bus::kInstanceInterface, "ActivateWindowByTitle",
                                          {QStringLiteral("主界面")});
            }
            --depth;
        };
        for (int i = 0; i < burst; ++i)
            calls.send(QString::number(i), "DoCallFunc", {QStringLiteral("No.Such.%1").arg(i), QVariantMap()});
        QTRY_COMPARE_WITH_TIMEOUT(calls.answers.size(), burst, 60000);
        QCOMPARE(deepest, 1);
        QCOMPARE(refused(), refusals);
        QCOMPARE(boxes.count(), 1 + int(kMaxWaitingBusCalls));
        for (int i = 0; i < boxes.count(); ++i) // in the order the calls came
            QVERIFY2(boxes.texts().at(i).contains(QRegularExpression(QStringLiteral("No\\.Such\\.%1(?!\\d)").arg(i))),
                     qPrintable(boxes.texts().at(i)));
        const QString refusal = calls.answers.filter(QStringLiteral(" refused: ")).constFirst();
        QVERIFY2(refusal.contains(QStringLiteral(" refused: 5|QVMain.QVMainService|主控台正忙")), qPrintable(refusal));
        QCOMPARE(secondStart.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(secondStart.arguments().value(0).toBool(), true);
    }

    // Waiting calls keep their arguments: beyond what kMaxWaitingBusText characters hold, a further
    // call is refused at once, however few wait; one call may always wait.
    void waitingCallsAreBoundByTheTextTheyHold()
    {
        ConfigScope config;
        LoopingPresenter boxes;
        qv::platform::PresenterScope scope(&boxes);
        QVariantMap large; // over half of what waiting calls may hold
        for (int i = 0; large.size() * kMaxBusText <= kMaxWaitingBusText / 2; ++i)
            large.insert(QStringLiteral("K%1").arg(i), QString(kMaxBusText, QLatin1Char('x')));
        CallsInFlight calls;
        QStringList answeredWhileUp;
        boxes.whileUp = [&] {
            if (boxes.count() > 1)
                return;
            calls.send("large 1", "DoCallFunc", {QStringLiteral("No.Such.Large1"), large});
            calls.send("large 2", "DoCallFunc", {QStringLiteral("No.Such.Large2"), large});
            calls.send("small", "DoCallFunc", {QStringLiteral("No.Such.Small"), QVariantMap()});
            (void)QTest::qWaitFor([&] { return calls.answers.size() == 1; }, 20000);
            answeredWhileUp = calls.answers;
        };
        calls.send("first", "DoCallFunc", {QStringLiteral("No.Such.First"), QVariantMap()});
        QTRY_COMPARE_WITH_TIMEOUT(calls.answers.size(), 4, 30000);
        QCOMPARE(answeredWhileUp.size(), 1);
        QVERIFY2(answeredWhileUp.constFirst().startsWith(QStringLiteral("large 2 refused: 5|QVMain.QVMainService|主控台正忙")),
                 qPrintable(answeredWhileUp.constFirst()));
        QCOMPARE(calls.answers.mid(1), (QStringList{"first", "large 1", "small"}));
    }
};

QV_TEST_MAIN(TestAutomationBus)
#include "tst_automationbus.moc"
