/*
 * Checks how the console starts and how it takes clients: command-line and locale checks, the
 * warning title, interactive and client starts, refused or failed starts, window activation, and
 * entering a console that is already running. Each test gets a fresh console fixture from init.
 * That fixture supplies fake interactive and silent login components, whose answers are steered by
 * two file-level globals. init also installs a process ender that throws instead of exiting, so a
 * test can catch the exit code. init clears the start-up globals, and cleanup drops the local
 * connection, so no test sees another's state.
 */
#include "consolefixture.h"

#include "framework/connections.h"
#include "platform/data/connection.h"
#include "framework/language.h"
#include "framework/mainservice.h"
#include "framework/startup.h"
#include "platform/com/comerror.h"
#include "platform/settings/registry.h"
#include "testmain.h"

#include <QDialog>
#include <QLocale>

using namespace qv::framework;
using namespace qv::platform;
using qv::test::events;

namespace {

// Thrown by the process ender that init installs. It unwinds out of StartConsole and carries the
// code the process would have ended with.
struct ProcessEnded
{
    int code;
};

// The value FixedEditionLogin::Login returns. init resets it to -1, and failedLoginEndsTheProcess
// sets it to 0 to make the login fail.
int gLoginAnswer = -1;
// When set, the silent login calls EnterQVApp again from inside the start it belongs to.
bool gNestedEnter = false;

// Registered in init under QAVZOLTLogin.clsLogin as the interactive login. Every property it
// exposes is a fixed value.
class FixedEditionLogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString UserName READ name)
    Q_PROPERTY(QString PropsString READ props)
    Q_PROPERTY(int LogStatus READ two)
    Q_PROPERTY(QString AcctName READ name)
    Q_PROPERTY(QString AcctType READ name)
    Q_PROPERTY(QString SetupType READ name)
    Q_PROPERTY(int AcctID READ two)
public:
    QString name() const { return QStringLiteral("管理员"); }
    QString props() const { return qv::test::kProps; }
    int two() const { return 2; }
    Q_INVOKABLE int Login(const QString &, const QString &, QVariant &)
    {
        // Recorded so a test can check whether the interactive login was reached.
        events() << "dialog";
        return gLoginAnswer;
    }
};

// Registered in init under QAVLogin.NoUILogin. The tests reach it through starts that are given a
// dictionary.
class FixedSilentLogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString AcctName READ name)
    Q_PROPERTY(QString PropsString READ props)
    Q_PROPERTY(int AcctClosed READ zero)
public:
    QString name() const { return QStringLiteral("帐套"); }
    QString props() const { return qv::test::kProps; }
    int zero() const { return 0; }
    Q_INVOKABLE int Login(const QString &, const QString &, const QVariant &, const QString &, const QString &)
    {
        events() << "silent";
        if (gNestedEnter) {
            // The nested call uses the same AcctID as the outer one. So it is refused because a
            // start is in progress, not because the account set differs.
            DictionaryPtr again = newDictionary();
            again->setItem("AcctID", 1);
            GetMainService()->EnterQVApp(again.get()); // a second client while the first start runs
        }
        // Always reports success, so a client start goes on past login.
        return 2;
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
    std::unique_ptr<qv::test::ConsoleFixture> m_console;

private slots:
    // A new fixture per test means fakes, messages and events never carry over from an earlier
    // test.
    void init()
    {
        m_console = std::make_unique<qv::test::ConsoleFixture>();
        m_console->fakes.add("QAVZOLTLogin.clsLogin", [] { return new FixedEditionLogin; });
        m_console->fakes.add("QAVLogin.NoUILogin", [] { return new FixedSilentLogin; });
        // Throwing instead of ending the process lets the test catch the code and go on.
        setProcessEnder([](int code) { throw ProcessEnded{code}; });
        setCommandLine(QString());
        gLoginAnswer = -1;
        gNestedEnter = false;
        gConsoleStarted = false;
        gParamLoginUsed = false;
    }
    void cleanup()
    {
        // The ender is cleared before the fixture goes, so no later code throws ProcessEnded.
        // gConnLocal is reset because an interactive start opens it.
        setProcessEnder({});
        m_console.reset();
        gConnLocal.reset();
    }

    void embeddingSwitch_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("embedding");
        QTest::newRow("exact") << "-Embedding" << true;
        QTest::newRow("lower case") << "-embedding" << true;
        // The rows show the switch is matched case-insensitively and anywhere in the line.
        QTest::newRow("inside a longer argument") << "/x-EMBEDDINGfoo" << true;
        QTest::newRow("absent") << "TBXParams=a;AlgID=1" << false;
    }
    void embeddingSwitch()
    {
        QFETCH(QString, line);
        QFETCH(bool, embedding);
        QCOMPARE(isEmbeddingStart(line), embedding);
    }

    void codePageOfTheSystemLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("cp936");
        // Only simplified Chinese in China counts as code page 936. Taiwan, Hong Kong and the C
        // locale do not.
        QTest::newRow("simplified Chinese") << QLocale(QLocale::Chinese, QLocale::China) << true;
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << false;
        QTest::newRow("traditional Chinese") << QLocale(QLocale::Chinese, QLocale::Taiwan) << false;
        QTest::newRow("Hong Kong") << QLocale(QLocale::Chinese, QLocale::HongKong) << false;
        QTest::newRow("C") << QLocale::c() << false;
    }
    void codePageOfTheSystemLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, cp936);
        QCOMPARE(isCodePage936(locale), cp936);
    }

    // The console's language sets the toolkit's default locale; the warning's title stays the
    // system's.
    void warningTitleFollowsTheSystemNotTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("chs") << "chs";
        QTest::newRow("cht") << "cht";
        QTest::newRow("en") << "en";
    }
    void warningTitleFollowsTheSystemNotTheLanguage()
    {
        QFETCH(QString, language);
        // Each row sets a different console language. The expected title depends only on
        // QLocale::system(), so all rows expect the same title on a given machine.
        ResetLanguage(language);
        ShowWarning("x");
        const QString expected =
            isCodePage936(QLocale::system()) ? QStringLiteral("宁伽提示") : QStringLiteral("Quorvel Prompt");
        QCOMPARE(m_console->messages.last().title, expected);
        QCOMPARE(m_console->messages.last().icon, MessagePresenter::Icon::Exclamation);
        // Restores the language so later tests see the fixture's setting.
        ResetLanguage(QString()); // the fixture's language again
    }

    void interactiveStartShowsTheMainWindow()
    {
        // The data file is created where QV_APP_DIR points, which is where this start looks for
        // it.
        QDir().mkpath(m_console->config.path() + "/app");
        QFile data(m_console->config.path() + "/app/QAV_Zolt.dat");
        QVERIFY(data.open(QIODevice::WriteOnly)); // an empty file is an empty SQLite database
        data.close();
        qputenv("QV_APP_DIR", (m_console->config.path() + "/app").toUtf8());
        StartConsole(nullptr);
        // Unset before any check, so a failing QVERIFY cannot leave the variable set for later
        // tests.
        qunsetenv("QV_APP_DIR");
        QVERIFY(gConsoleStarted);
        QVERIFY(MDIMain::existing() && MDIMain::existing()->isVisible());
        // A state of 1 means the start opened the local data file.
        QVERIFY(gConnLocal && gConnLocal->state() == 1);
        QString setup;
        QVERIFY(readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\WYN\\QVESC", "Setup", &setup));
        QCOMPARE(setup, QStringLiteral("0"));
        QCOMPARE(busyDialogTexts().timeoutA, 50000);
        QCOMPARE(busyDialogTexts().titleB, QStringLiteral("宁伽提示"));
    }

    void failedLoginEndsTheProcess()
    {
        // With 0 the interactive login fails. The ender then throws, and the test expects exit
        // code 0.
        gLoginAnswer = 0;
        try {
            StartConsole(nullptr);
            QFAIL("the process went on");
        } catch (const ProcessEnded &ended) {
            QCOMPARE(ended.code, 0);
        }
        // Neither the main window nor the started flag may be set after a failed login.
        QVERIFY(!MDIMain::existing());
        QVERIFY(!gConsoleStarted);
    }

    void missingLocalDataFileIsAWarning()
    {
        // A directory that does not exist, so the local data file is missing.
        qputenv("QV_APP_DIR", (m_console->config.path() + "/nowhere").toUtf8());
        // Main returns normally in this case. The missing file only produces an exclamation
        // warning, and the console is not started.
        Main();
        qunsetenv("QV_APP_DIR");
        QVERIFY(!gConsoleStarted);
        QCOMPARE(m_console->messages.last().icon, MessagePresenter::Icon::Exclamation);
    }

    void missingPreloadStopsTheStart()
    {
        // Creating this component now fails. The test expects a ComError whose description ends
        // with the prog id.
        m_console->fakes.fail("QAVVBF.QVF");
        try {
            StartConsole(nullptr);
            QFAIL("no error");
        } catch (const ComError &e) {
            QVERIFY(e.description().endsWith(" - QAVVBF.QVF"));
        }
        // The failed preload stops the start before the interactive login is reached.
        QVERIFY(!events().contains("dialog"));
    }

    void settingsProbeRefusesOnlyAStandaloneStart()
    {
        // The configuration root below a regular file: nothing can be saved.
        QFile blocker(m_console->config.path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Nothing can be created under a regular file, so the settings probe fails.
        setConfigRoot(blocker.fileName() + "/config");
        // The standalone start is refused with a critical message and never reaches the login.
        StartConsole(nullptr);
        QVERIFY(!gConsoleStarted);
        QVERIFY(!events().contains("dialog"));
        QCOMPARE(m_console->messages.last().text, QStringLiteral("注册表权限不够，请参考安装目录的帮助文件进行权限配置。"));
        QCOMPARE(m_console->messages.last().icon, MessagePresenter::Icon::Critical);
        DictionaryPtr dict = newDictionary();
        dict->setItem("AcctID", 1);
        // The same failing probe does not stop a start given a dictionary: it goes through the
        // silent login.
        StartConsole(dict.get());
        QVERIFY(gConsoleStarted);
        QVERIFY(events().contains("silent"));
        QVERIFY(!gConnLocal); // a console started by a client never opens the local data file
    }

    void enterWhileStartingIsRefused()
    {
        // Makes the silent login enter again while this start runs. The error from the nested call
        // reaches this outer call, and the console is left unstarted.
        gNestedEnter = true;
        DictionaryPtr dict = newDictionary();
        dict->setItem("AcctID", 1);
        try {
            GetMainService()->EnterQVApp(dict.get());
            QFAIL("no error");
        } catch (const ComError &e) {
            QVERIFY(e.description().contains(QStringLiteral("正在启动")));
        }
        QVERIFY(!gConsoleStarted);
    }

    void activateRestoresAMinimisedWindowUnderItsDialog()
    {
        QWidget window;
        window.setWindowTitle("main");
        window.showMinimized();
        QDialog dialog(&window);
        dialog.setModal(true);
        dialog.show();
        // QTRY waits for the window system to make the dialog the active modal widget.
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        // The minimised window comes back, while its modal dialog stays visible and active.
        ActivateWindow(&window);
        QTRY_VERIFY(!window.isMinimized());
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QVERIFY(dialog.isVisible());
        // A null window is accepted and changes nothing.
        ActivateWindow(nullptr); // nothing
    }

    // A window minimised from maximised comes back maximised.
    void activateRestoresTheStateBeforeMinimising()
    {
        QWidget window;
        window.showMaximized();
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        ActivateWindow(&window);
        QTRY_VERIFY(!window.isMinimized());
        QVERIFY(window.isMaximized());
    }

    void enterOnARunningConsole()
    {
        DictionaryPtr dict = newDictionary();
        dict->setItem("AcctID", 1);
        // The first enter starts the console with the silent login.
        GetMainService()->EnterQVApp(dict.get());
        QVERIFY(gConsoleStarted);
        // Gives the running console account set 1, to match the dictionary.
        gAcctID = 1;
        GetMainService()->EnterQVApp(dict.get()); // same account set: only to the front
        // A null dictionary is accepted and raises no error.
        GetMainService()->EnterQVApp(nullptr);
        // A different id is refused with this number, source and text.
        dict->setItem("AcctID", "2");
        try {
            GetMainService()->EnterQVApp(dict.get());
            QFAIL("no error");
        } catch (const ComError &e) {
            QCOMPARE(quint32(e.number()), 0x80040263u);
            QCOMPARE(e.source(), QStringLiteral("QVMain.QVMainService"));
            QCOMPARE(e.description(), QStringLiteral("无法进入账套不同的系统中!"));
        }
        // The id is compared as a number, never rounded first.
        for (const QVariant &other : {QVariant(1.4), QVariant("1.5"), QVariant(4294967297.0)}) {
            dict->setItem("AcctID", other);
            QVERIFY_THROWS_EXCEPTION(ComError, GetMainService()->EnterQVApp(dict.get()));
        }
        // "1.0" equals 1 as a number, so it is accepted.
        dict->setItem("AcctID", "1.0");
        GetMainService()->EnterQVApp(dict.get());

        // Each read of the cache gives a new facade at level 0, the caller's.
        const qv::platform::ComPtr cache =
            qv::platform::adopt(qv::platform::dispatch::get(GetMainService(), "Cache").value<QObject *>());
        QVERIFY(cache);
        // The facade has no QObject parent, so the ComPtr here is its only owner.
        QVERIFY(!cache->parent());
        QCOMPARE(qv::platform::dispatch::get(cache.get(), "CallLevel").toInt(), 0);
    }
};

QV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
