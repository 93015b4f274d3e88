// The automation classes on a real session bus, called by a client connection: arguments far beyond
// the suite's are refused with an error reply, and the console keeps answering after the largest
// messages the bus delivers.
#include "testsupport.h"

#include "framework/automationbus.h"
#include "platform/bus/busnames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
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

QVariantMap manyEntries(int count)
{
    QVariantMap map;
    for (int i = 0; i < count; ++i)
        map.insert(QStringLiteral("K%1").arg(i), i);
    return map;
}

} // namespace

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
};

QV_TEST_MAIN(TestAutomationBus)
#include "tst_automationbus.moc"
