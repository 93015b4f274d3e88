// The automation classes on a real session bus, called by a client connection: arguments far beyond
// the suite's are refused with an error reply, and the console keeps answering after the largest
// messages the bus delivers. Calls are served one at a time: those that come while a box of another
// is up wait their turn (a burst beyond the waiting bound is refused), refreshes that wait together
// run once, and a second start finds the console meanwhile.
#include "consolefixture.h"
#include "expecterror.h"

#include "framework/automationbus.h"
#include "framework/mainservice.h"
#include "framework/startup.h"
#include "platform/bus/busnames.h"
#include "platform/bus/singleinstance.h"
#include "tests/support/loopingpresenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace qv::framework;
using namespace qv::test;
namespace bus = qv::platform::bus;

namespace {

const QString kServiceInterface = QStringLiteral("com.quorvel.QAVZOLTRptMain.QVMainService");
const QString kLoginHelperInterface = QStringLiteral("com.quorvel.QAVZOLTRptMain.QVLoginHelper");
// The arguments of a launch of the fake function component, whose window is "71".
const QVariantList kLaunch{QStringLiteral("Fake.Function"), QVariantMap{{"FUNCID", "71"}}};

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

// A call as a shell user makes it: gdbus, with the arguments in GLib's text form of bus values.
// Gives gdbus's output, its error (with the console's error message) when the call failed.
QString gdbusCall(const QString &member, const QStringList &args)
{
    QProcess gdbus;
    gdbus.setProcessChannelMode(QProcess::MergedChannels);
    gdbus.start(QStringLiteral("gdbus"),
                QStringList{"call", "--session", "--dest", QDBusConnection::sessionBus().baseService(), "--object-path",
                            bus::kMainServicePath, "--method", kServiceInterface + QLatin1Char('.') + member}
                    + args);
    QSignalSpy finished(&gdbus, &QProcess::finished);
    if (!finished.wait(30000))
        return QStringLiteral("gdbus did not end");
    return QString::fromUtf8(gdbus.readAll()).trimmed();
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

// Where the console is not in its main loop: inside is run while it is so, then the state ends.
enum class NotInMainLoop { Dialog, MessageBox, Menu, YieldingHandler };

void runNotInMainLoop(NotInMainLoop where, const std::function<void()> &inside)
{
    switch (where) {
    case NotInMainLoop::Dialog: {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("报表设置"));
        QTimer::singleShot(0, &dialog, [&] {
            inside();
            dialog.reject();
        });
        dialog.exec();
        break;
    }
    case NotInMainLoop::MessageBox:
        QTimer::singleShot(0, [&] {
            inside();
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        qv::platform::WidgetMessagePresenter().show(QStringLiteral("是否确认退出？"), QStringLiteral("宁伽提示"),
                                                    qv::platform::MessagePresenter::Icon::Question,
                                                    qv::platform::MessagePresenter::Buttons::OK);
        break;
    case NotInMainLoop::Menu: {
        QMenu menu;
        menu.addAction(QStringLiteral("退出系统"));
        menu.popup(QPoint(10, 10));
        inside();
        menu.close();
        break;
    }
    case NotInMainLoop::YieldingHandler: {
        // A handler of an event (a click, a timer) that lets the pending events in.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            inside();
            ran = true;
        });
        QTRY_VERIFY(ran);
        break;
    }
    }
}

// The task locks of the suite, counting the locks written.
class CountingTaskLocks : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE int TaskExec(const QString &, int, const QString &, const QString &, int, int, int)
    {
        events() << QStringLiteral("task lock");
        return 41;
    }
};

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
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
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

    // Every value the bus can carry, as a dictionary's value in each member that takes one: the
    // console's kinds (texts, numbers, Booleans, byte strings, lists of texts, a{sv} dictionaries,
    // variants holding them) are read, any other shape is refused with error 5 naming its type, and
    // the console goes on answering.
    void everyShapeOfValueIsReadOrRefused_data()
    {
        QTest::addColumn<QString>("value");   // GLib's text form
        QTest::addColumn<QString>("refused"); // the type named in the refusal; empty: read

        const QString deepRead = QStringLiteral("<{'d': ").repeated(20) + "<'底'>" + QStringLiteral("}>").repeated(20);
        // As deep as the bus carries (64 containers, variants included).
        const QString deepRefused =
            QStringLiteral("<{'d': ").repeated(19) + "<@a{ii} {1: 2}>" + QStringLiteral("}>").repeated(19);
        const QList<QPair<const char *, QPair<QString, QString>>> rows{
            {"a{ss}", {"<@a{ss} {'a': 'b'}>", "a{ss}"}},
            {"a{ii}", {"<@a{ii} {1: 2}>", "a{ii}"}},
            {"a{si}", {"<@a{si} {'a': 1}>", "a{si}"}},
            {"a{is}", {"<@a{is} {1: 'a'}>", "a{is}"}},
            {"a{ii} inside a{sv}", {"<@a{sv} {'deep': <@a{ii} {1: 2}>}>", "a{ii}"}},
            {"a{sa{ss}}", {"<@a{sa{ss}} {'x': {'a': 'b'}}>", "a{sa{ss}}"}},
            {"empty a{ss}", {"<@a{ss} {}>", "a{ss}"}},
            {"empty a{sv}", {"<@a{sv} {}>", ""}},
            {"a{sv} of texts", {"<{'名称': <'采购订单'>, 'n': <1>}>", ""}},
            {"byte", {"<byte 7>", ""}},
            {"Boolean", {"<true>", ""}},
            {"int16", {"<int16 -2>", ""}},
            {"uint16", {"<uint16 2>", ""}},
            {"int32", {"<-3>", ""}},
            {"uint32", {"<uint32 3>", ""}},
            {"int64", {"<int64 -4>", ""}},
            {"uint64", {"<uint64 4>", ""}},
            {"double", {"<1.5>", ""}},
            {"text", {"<'文本'>", ""}},
            {"object path", {"<objectpath '/a'>", "o"}},
            {"signature", {"<signature 'ai'>", "g"}},
            {"byte string", {"<@ay [1, 2]>", ""}},
            {"list of texts", {"<['a', 'b']>", ""}},
            {"empty list of texts", {"<@as []>", ""}},
            {"Booleans", {"<[true]>", "ab"}},
            {"int16s", {"<@an [1]>", "an"}},
            {"uint16s", {"<@aq [1]>", "aq"}},
            {"int32s", {"<[1, 2]>", "ai"}},
            {"empty int32s", {"<@ai []>", "ai"}},
            {"uint32s", {"<@au [1]>", "au"}},
            {"int64s", {"<@ax [1]>", "ax"}},
            {"uint64s", {"<@at [1]>", "at"}},
            {"doubles", {"<[1.5]>", "ad"}},
            {"object paths", {"<@ao ['/a']>", "ao"}},
            {"signatures", {"<@ag ['i']>", "ag"}},
            {"variants", {"<[<1>]>", "av"}},
            {"lists of lists", {"<[[1]]>", "aai"}},
            {"struct", {"<(1, 'a')>", "(is)"}},
            {"struct in a struct", {"<((1,), 'a')>", "((i)s)"}},
            {"text in a variant in a variant", {"<<<'x'>>>", ""}},
            {"a{ss} in a variant", {"<<@a{ss} {}>>", "a{ss}"}},
            {"a{sv} 20 deep", {deepRead, ""}},
            {"a{ii} 19 a{sv} deep", {deepRefused, "a{ii}"}},
        };
        for (const auto &[name, row] : rows) {
            QTest::addRow("DoCallFunc, %s", name) << row.first << row.second;
            QTest::addRow("EnterQVApp, %s", name) << row.first << row.second;
        }
    }
    void everyShapeOfValueIsReadOrRefused()
    {
        QFETCH(QString, value);
        QFETCH(QString, refused);
        CountedPagesConsole console; // of account set 1: the login dictionary is only compared
        gAcctID = 1;
        MessageRecorder boxes;
        const bool launch = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("DoCallFunc"));
        const QString output = launch ? gdbusCall("DoCallFunc", {"No.Such.ProgID", "{'k': " + value + "}"})
                                      : gdbusCall("EnterQVApp", {"{'AcctID': <1>, 'k': " + value + "}"});
        if (refused.isEmpty()) {
            QCOMPARE(output, QStringLiteral("()"));
            QCOMPARE(boxes.count(), launch ? 1 : 0); // the unknown component, reported as usual
        } else {
            const QString argument = launch ? QStringLiteral("dct") : QStringLiteral("dictLoginInfo");
            QVERIFY2(output.contains(QStringLiteral("5|QVMain.QVMainService|参数 %1 的项目 ").arg(argument)),
                     qPrintable(output));
            QVERIFY2(output.contains(QStringLiteral(" 的值类型 %1 不受支持").arg(refused)), qPrintable(output));
            QCOMPARE(boxes.count(), 0);
        }
        const QDBusMessage next = callConsole(bus::kMainServicePath, kServiceInterface, "ExistsSubControl",
                                              {QStringLiteral("无此窗口"), false});
        QVERIFY2(next.type() == QDBusMessage::ReplyMessage, qPrintable(next.errorMessage()));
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

    // A call from another program never runs inside a message loop of the console's: while a dialog,
    // a message box or a menu is up, or a handler lets pending events in, a launch waits, and runs
    // once the console is back in its main loop.
    void callsWaitUntilTheConsoleIsBackInItsMainLoop_data()
    {
        QTest::addColumn<int>("where");
        QTest::newRow("dialog") << int(NotInMainLoop::Dialog);
        QTest::newRow("message box") << int(NotInMainLoop::MessageBox);
        QTest::newRow("menu") << int(NotInMainLoop::Menu);
        QTest::newRow("handler that yields") << int(NotInMainLoop::YieldingHandler);
    }
    void callsWaitUntilTheConsoleIsBackInItsMainLoop()
    {
        QFETCH(int, where);
        CountedPagesConsole console;
        CallsInFlight calls;
        QStringList answeredInside;
        int runsInside = -1;
        runNotInMainLoop(NotInMainLoop(where), [&] {
            calls.send("launch", "DoCallFunc", kLaunch);
            refusedRoundTrip(); // the launch has arrived
            answeredInside = calls.answers;
            runsInside = functionScript().runs;
        });
        QCOMPARE(answeredInside, QStringList());
        QCOMPARE(runsInside, 0);
        QTRY_COMPARE(calls.answers, QStringList{"launch"});
        QCOMPARE(functionScript().runs, 1);
    }

    // A launch sent while the user logs in again runs after the re-login, in the console it left:
    // nothing opened before the re-login stays open.
    void aLaunchDuringTheReLoginRunsAfterIt()
    {
        CountedPagesConsole console;
        GetMainService()->ShowForm(QStringLiteral("cg"), QStringLiteral("Fake.Control"), QStringLiteral("before"));
        QPointer<QObject> before = GetMainService()->ExistsSubControl(QStringLiteral("before"), false);
        QVERIFY(before);
        CallsInFlight calls;
        QStringList answeredDuringLogin;
        LoginWithScript::whileUp = [&] {
            runNotInMainLoop(NotInMainLoop::Dialog, [&] {
                calls.send("launch", "DoCallFunc", kLaunch);
                refusedRoundTrip();
                answeredDuringLogin = calls.answers;
            });
        };
        events().clear();
        emit console.main->sb()->PanelClick(5);
        QCOMPARE(answeredDuringLogin, QStringList());
        QTRY_COMPARE(calls.answers, QStringList{"launch"});
        QCOMPARE(events().filter(QRegularExpression("^(login|Show)")), (QStringList{"login dialog", "Show"}));
        QTRY_VERIFY(!before);
        QVERIFY(GetMainService()->ExistsSubControl(QStringLiteral("71"), false));
        QCOMPARE(homePagesOpen(), 1);
    }

    // A launch sent while the exit question is up: after 否 it runs and the console goes on; after 是
    // the console ends without running it, and its caller is told so.
    void aLaunchDuringTheExitQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("launchAnswer");
        QTest::newRow("否") << int(qv::platform::MessagePresenter::No) << "launch";
        QTest::newRow("是") << int(qv::platform::MessagePresenter::Yes)
                           << "launch refused: 5|QVMain.QVMainService|主控台正在退出，未执行该调用";
    }
    void aLaunchDuringTheExitQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QString, launchAnswer);
        CountedPagesConsole console;
        LoopingPresenter boxes;
        qv::platform::PresenterScope scope(&boxes);
        boxes.enqueueAnswer(answer);
        CallsInFlight calls;
        QStringList answeredDuringQuestion;
        boxes.whileUp = [&] {
            runNotInMainLoop(NotInMainLoop::Dialog, [&] {
                calls.send("launch", "DoCallFunc", kLaunch);
                refusedRoundTrip();
                answeredDuringQuestion = calls.answers;
            });
        };
        QPointer<MDIMain> main = console.main;
        main->close();
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("是否确认退出")));
        QCOMPARE(answeredDuringQuestion, QStringList());
        QTRY_COMPARE(calls.answers, QStringList{launchAnswer});
        const bool goesOn = answer == qv::platform::MessagePresenter::No;
        QCOMPARE(functionScript().runs, goesOn ? 1 : 0);
        if (goesOn)
            QVERIFY(main && main->isVisible());
        else
            QVERIFY(!main || main->isUnloaded());
        // Nor does a later call run in the console on its way out.
        const QDBusMessage later = callConsole(bus::kMainServicePath, kServiceInterface, "ExistsSubControl",
                                               {QStringLiteral("71"), false});
        QCOMPARE(later.type(), goesOn ? QDBusMessage::ReplyMessage : QDBusMessage::ErrorMessage);
    }

    // A call that has waited as long as its caller waits for an answer is not run: its caller has
    // been told it failed. It is answered with error 5 at once, and logged.
    void aCallThatWaitedPastItsCallersTimeOutIsNotRun_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("a launch") << "DoCallFunc" << kLaunch;
        QTest::newRow("a task lock") << "BusTaskExec" << QVariantList{1, QStringLiteral("71"), 1, 0, 0, QStringLiteral("-1")};
    }
    void aCallThatWaitedPastItsCallersTimeOutIsNotRun()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, args);
        CountedPagesConsole console;
        console.fakes.add("QAVNetControl.Mutex", [] { return new CountingTaskLocks; });
        // The console's login service object, made anew with its session, in place of the last one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exportAutomationObjects();
        setWaitingCallTimeout(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { setWaitingCallTimeout(kBusReplyTimeout); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("%1 from .* waited 0 s .* not run").arg(member)));
        const QString path = member == QLatin1String("BusTaskExec") ? bus::kLoginHelperPath : bus::kMainServicePath;
        const QString interface = member == QLatin1String("BusTaskExec") ? kLoginHelperInterface : kServiceInterface;
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
        QDBusMessage call = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), path, interface, member);
        call.setArguments(args);
        QDBusPendingCallWatcher watcher(client.asyncCall(call, 600000));
        bool answeredInside = false;
        events().clear();
        runNotInMainLoop(NotInMainLoop::Dialog, [&] { answeredInside = QTest::qWaitFor([&] { return watcher.isFinished(); }, 5000); });
        QVERIFY(answeredInside); // when its time was up, not when the dialog closed
        QVERIFY(watcher.isError());
        QVERIFY2(watcher.error().message().startsWith(QStringLiteral("5|QVMain.")), qPrintable(watcher.error().message()));
        QVERIFY2(watcher.error().message().contains(QStringLiteral("调用方已不再等待，未执行该调用")),
                 qPrintable(watcher.error().message()));
        QTest::qWait(200); // nothing runs after the dialog either
        QCOMPARE(functionScript().runs, 0);
        QCOMPARE(events().count("task lock"), 0);
    }

    // A refresh that waited behind a call runs when that one has returned; when the home page is busy
    // then, it runs once the page is idle, and its caller is answered after that run.
    void aWaitingRefreshIsAnsweredAfterItsRun()
    {
        CountedPagesConsole console;
        LoopingPresenter boxes;
        qv::platform::PresenterScope scope(&boxes);
        CallsInFlight calls;
        auto busy = std::make_unique<HomePage::BusyScope>(console.main->homePage());
        boxes.whileUp = [&] {
            calls.send("refresh", "Refresh", {false});
            refusedRoundTrip();
        };
        calls.send("first", "DoCallFunc", {QStringLiteral("No.Such.First"), QVariantMap()});
        QTRY_COMPARE(calls.answers, QStringList{"first"});
        QTest::qWait(300);
        QCOMPARE(calls.answers, QStringList{"first"});
        QCOMPARE(console.pagesMade, 0);
        busy.reset();
        QTRY_COMPARE(calls.answers, (QStringList{"first", "refresh"}));
        QCOMPARE(console.pagesMade, 1);
    }

    // Waiting calls keep their arguments: beyond kMaxWaitingBusBytes of them, a further call is
    // refused at once, however few wait, and told why; one call may always wait. Values the console
    // does not take (arrays of numbers, megabytes of them) are refused at the door and never wait,
    // and a second start finds the console meanwhile.
    void waitingCallsAreBoundByWhatTheyHold()
    {
        ConfigScope config;
        LoopingPresenter boxes;
        qv::platform::PresenterScope scope(&boxes);
        bus::SingleInstance::instance().setActivator([](const QString &title) { return title == "主界面"; });
        QDBusConnection::sessionBus().registerObject(bus::kInstancePath, &bus::SingleInstance::instance(),
                                                     QDBusConnection::ExportScriptableSlots);
        QVariantMap large; // over half of what waiting calls may hold
        for (int i = 0; readBusDictionary("test", "dct", large).held <= kMaxWaitingBusBytes / 2; ++i)
            large.insert(QStringLiteral("K%1").arg(i), QString(kMaxBusText, QLatin1Char('x')));
        const QVariantMap numbers{{"FClassParam", QVariant::fromValue(QList<int>(2 << 20, 7))}}; // 8 MB
        CallsInFlight calls;
        QStringList answeredWhileUp;
        QDBusMessage secondStart;
        boxes.whileUp = [&] {
            if (boxes.count() > 1)
                return;
            calls.send("large 1", "DoCallFunc", {QStringLiteral("No.Such.Large1"), large});
            for (int i = 0; i < 8; ++i)
                calls.send("numbers", "DoCallFunc", {QStringLiteral("No.Such.Numbers"), numbers});
            calls.send("large 2", "DoCallFunc", {QStringLiteral("No.Such.Large2"), large});
            calls.send("small", "DoCallFunc", {QStringLiteral("No.Such.Small"), QVariantMap()});
            (void)QTest::qWaitFor([&] { return calls.answers.size() == 9; }, 30000);
            secondStart = callConsole(bus::kInstancePath, bus::kInstanceInterface, "ActivateWindowByTitle",
                                      {QStringLiteral("主界面")});
            answeredWhileUp = calls.answers;
        };
        calls.send("first", "DoCallFunc", {QStringLiteral("No.Such.First"), QVariantMap()});
        QTRY_COMPARE_WITH_TIMEOUT(calls.answers.size(), 12, 30000);
        QCOMPARE(answeredWhileUp.size(), 9);
        QCOMPARE(answeredWhileUp.filter(QStringLiteral("numbers refused: 5|QVMain.QVMainService|参数 dct 的项目 FClassParam 的值类型 ai 不受支持")).size(), 8);
        QVERIFY2(answeredWhileUp.constLast().startsWith(QStringLiteral("large 2 refused: 5|QVMain.QVMainService|主控台正忙：等待处理的 1 个调用的参数已占")),
                 qPrintable(answeredWhileUp.constLast()));
        QCOMPARE(secondStart.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(secondStart.arguments().value(0).toBool(), true);
        QCOMPARE(calls.answers.mid(9), (QStringList{"first", "large 1", "small"}));
    }
};

// The console's own application object: it tells a call that comes inside a handler.
QV_TEST_PROGRAM((qv::test::runTest<TestAutomationBus, qv::framework::ConsoleApplication>))
#include "tst_automationbus.moc"
