// Two real console processes on one session bus: the single-instance rule and a client starting a
// waiting console through the automation service.
#include "platform/com/comerror.h"
#include "platform/com/componentplugin.h"
#include "platform/com/dispatch.h"
#include "testmain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The bus name a console registers; serviceRunning polls it, and both method calls address it.
const QString kService = QStringLiteral("com.quorvel.QAVZOLTRptMain");
// The title passed to ActivateWindowByTitle; a console without such a main window answers false.
const QString kTitle = QStringLiteral("宁伽QAV锐阁版曜岚报表 - [主界面]");
}

// Each test starts real console processes and talks to them over the session bus; cleanup kills
// them all and waits until the bus name is free, so tests never share a console.
class TestInstances : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Built once in initTestCase and given to every console: the offscreen platform, the demo
    // set's folders and the component build folder.
    QProcessEnvironment m_env;
    QList<QProcess *> m_processes;

    // Starts the console without waiting; callers wait for the bus name instead. The process is
    // parented to the test, recorded for stopAll, and writes its output to the test's own output.
    QProcess *startConsole(const QStringList &args)
    {
        auto *process = new QProcess(this);
        process->setProcessEnvironment(m_env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(QV_BIN_DIR "/qvmain"), args);
        m_processes << process;
        return process;
    }

    static bool serviceRunning()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value();
    }

    // Calls EnterQVApp with the login map and blocks for up to 60 s; a result and an error are
    // both returned as they come, so callers check the type.
    static QDBusMessage enter(const QVariantMap &login)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, "/QVMainService",
                                                           "com.quorvel.QAVZOLTRptMain.QVMainService", "EnterQVApp");
        call << login;
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 60000);
    }

    // True only for a valid reply whose value is true; an error reply counts as false.
    static bool activate()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, "/Instance", "com.quorvel.QAVZOLTRptMain.Instance",
                                                           "ActivateWindowByTitle");
        call << kTitle;
        const QDBusReply<bool> reply = QDBusConnection::sessionBus().call(call);
        return reply.isValid() && reply.value();
    }

    // Kills each console still running and waits up to 5 s for it, frees them all, then retries
    // for up to 10 s until the bus name is released, so the next test cannot find this console.
    void stopAll()
    {
        for (QProcess *p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        qDeleteAll(m_processes);
        m_processes.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!serviceRunning(), 10000);
    }

private slots:
    // Needs a session bus, then builds the demo account set with qvdemo in the temporary folder,
    // allowing up to 120 s and requiring exit code 0.
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        QProcess demo;
        demo.start(QStringLiteral(QV_BIN_DIR "/qvdemo"), {"--out", m_dir.path()});
        QVERIFY(demo.waitForFinished(120000));
        QCOMPARE(demo.exitCode(), 0);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.insert("QAV_SYSTEM_DIR", m_dir.filePath("suite"));
        m_env.insert("QV_APP_DIR", m_dir.path());
        m_env.insert("QV_CONFIG_ROOT", m_dir.filePath("config"));
        m_env.insert("QV_COMPONENT_DIR", QStringLiteral(QV_COMPONENT_BUILD_DIR));
    }
    void cleanup() { stopAll(); }

    void secondStartEndsWhileTheFirstWaits()
    {
        // With -Embedding, the first console registers its service and waits; a second plain start
        // must end with exit code 0 while the first keeps running.
        QProcess *first = startConsole({"-Embedding"});
        QTRY_VERIFY_WITH_TIMEOUT(serviceRunning(), 15000);
        QProcess *second = startConsole({});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(!activate()); // the waiting console has no main window
    }

    // A second automation start finds the running console, brings it forward and ends: it would
    // wait in vain for a client that can never reach it.
    void secondAutomationStartEnds()
    {
        QProcess *first = startConsole({"-Embedding"});
        QTRY_VERIFY_WITH_TIMEOUT(serviceRunning(), 15000);
        // A successful login gives the waiting console its main window, which activate must then
        // find within 15 s.
        const QDBusMessage reply = enter({{"AcctID", 1}, {"Username", "Administrator"}, {"Password", "yaolan-admin"}});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(activate(), 15000);
        QProcess *second = startConsole({"-Embedding"});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void clientStartsTheWaitingConsole()
    {
        // The option is given in lower case here, and the service must still appear.
        QProcess *first = startConsole({"-embedding"});
        QTRY_VERIFY_WITH_TIMEOUT(serviceRunning(), 15000);
        const QDBusMessage reply = enter({{"AcctID", 1}, {"Username", "Administrator"}, {"Password", "yaolan-admin"}});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(activate(), 15000);

        // The console's session values are readable by this other process over the bus.
        QPluginLoader loader(QStringLiteral(QV_COMPONENT_BUILD_DIR "/QAVPropsMgr.so"));
        // The store component is loaded into this test process, and the console's process id
        // selects whose session values are read.
        QObject *plugin = loader.instance();
        QVERIFY(plugin);
        auto *factory = qobject_cast<qv::platform::ComponentPlugin *>(plugin);
        std::unique_ptr<QObject> store(factory->create("QAVPropsMgr.ShareProps"));
        const qint32 pid = qint32(first->processId());
        QCOMPARE(qv::platform::dispatch::call(store.get(), "GetProperty", {pid, "UserName"}).toString(),
                 QStringLiteral("Administrator"));
        QVERIFY(qv::platform::dispatch::call(store.get(), "GetProperty", {pid, "PropsString"})
                    .toString()
                    .startsWith("ConnectString={Provider=SQLite;"));
        // UserName and PropsString can be read, while asking for QVMainApp makes the call throw
        // ComError.
        QVERIFY_THROWS_EXCEPTION(qv::platform::ComError,
                                 qv::platform::dispatch::call(store.get(), "GetProperty", {pid, "QVMainApp"}));

        // A second start brings the first forward and ends.
        QProcess *second = startConsole({});
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        // The same account set again only activates; another one is refused with its number.
        QCOMPARE(enter({{"AcctID", 1}}).type(), QDBusMessage::ReplyMessage);
        const QDBusMessage refused = enter({{"AcctID", 2}});
        QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(refused.errorName(), QStringLiteral("com.quorvel.QAVZOLTRptMain.Error"));
        // The message starts with the code written as a signed 32-bit decimal, followed by the
        // source name.
        QVERIFY(refused.errorMessage().startsWith(QString::number(qint32(0x80040263)) + "|QVMain.QVMainService|"));
        QVERIFY(refused.errorMessage().endsWith(QStringLiteral("无法进入账套不同的系统中!")));
    }

    void wrongPasswordReachesTheClient()
    {
        QProcess *first = startConsole({"-Embedding"});
        QTRY_VERIFY_WITH_TIMEOUT(serviceRunning(), 15000);
        // A wrong password comes back as an error reply whose text does not contain the password,
        // and the console keeps running without a main window.
        const QDBusMessage reply = enter({{"AcctID", 1}, {"Username", "Administrator"}, {"Password", "wrong"}});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QVERIFY(!reply.errorMessage().contains("wrong"));
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(!activate());
    }
};

QV_TEST_GUILESS_MAIN(TestInstances)
#include "tst_instances.moc"
