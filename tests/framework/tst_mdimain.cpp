#include "consolefixture.h"

#include "framework/installinfo.h"
#include "framework/language.h"
#include "framework/mainservice.h"
#include "framework/startup.h"
#include "framework/statusbarcontrol.h"
#include "platform/ui/screenmetrics.h"
#include "tests/support/loopingpresenter.h"
#include "testmain.h"

#include <QDir>
#include <QMdiArea>
#include <QScopeGuard>

using namespace qv::framework;
using namespace qv::platform;
using qv::test::events;

namespace {

class FakeTimer : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE int StartTimer(int) { return 17; }
    Q_INVOKABLE void StopTimer(QVariant &id) { events() << "StopTimer " + id.toString(); }
};

class CancellingLogin : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE int Login(const QString &, const QString &, QVariant &)
    {
        events() << "login dialog";
        return 0;
    }
};

// The ledger data that can be refreshed, but whose profile has none of the status bar's values:
// the status bar reports the error in a box.
class GLDataWithoutProfile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *SystemProfile READ profile)
public:
    QObject *profile() { return &m_profile; }
    Q_INVOKABLE void Refresh(QVariant &) { events() << "GLData.Refresh"; }

private:
    QObject m_profile;
};

// The Window menu's cascade.
void cascadeWindows(MDIMain *main)
{
    Tool cascade("Arrange", 0);
    cascade.setTag(0);
    main->Bar_Click(&cascade);
}

// The child window that shows at a point of the work area.
QMdiSubWindow *windowAt(QWidget *viewport, const QPoint &point)
{
    QWidget *shown = viewport->childAt(point);
    while (shown && !qobject_cast<QMdiSubWindow *>(shown))
        shown = shown->parentWidget();
    return qobject_cast<QMdiSubWindow *>(shown);
}

QVariant periodCaption(const QString &key)
{
    return NewCache(0)->GetItem("Sys_PeriodStringList", key, QString());
}

} // namespace

class TestMDIMain : public QObject
{
    Q_OBJECT
private slots:
    void titlePanelsAndHomePage()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        QCOMPARE(main->windowTitle(), QStringLiteral("宁伽QAV锐阁版曜岚报表 - [主界面]"));
        StatusBarControl *sb = main->sb();
        QCOMPARE(sb->panelText(1), QStringLiteral("就绪"));
        QCOMPARE(sb->panelText(2), QStringLiteral("宁波曜岚商贸有限公司"));
        QCOMPARE(sb->panelText(3), QStringLiteral("曜岚商贸演示账套"));
        QCOMPARE(sb->panelText("period"), QStringLiteral("2026年第12期"));
        QCOMPARE(main->periodString(), QStringLiteral("2026年第12期"));
        QCOMPARE(sb->panelText(5), QStringLiteral("管理员"));
        QCOMPARE(sb->panelToolTip(5), QStringLiteral("用户名称"));
        QCOMPARE(periodCaption("cg").toString(), QStringLiteral("采购管理：2026年第12期"));
        QCOMPARE(periodCaption("cn").toString(), QStringLiteral("出纳管理：2026年第11期"));
        QCOMPARE(periodCaption("gl").toString(), QStringLiteral("账务处理：2026年第10期"));
        QCOMPARE(periodCaption("fa").toString(), QStringLiteral("固定资产：2026年第10期"));
        main->SetStatusString(QString());
        QCOMPARE(main->GetStatusString(), QStringLiteral("就绪"));
        QCOMPARE(gSysHelper().settings().getSetting("WYN", "ToolBar", "ViewFlag").toString(), QStringLiteral("1"));
        QVERIFY(main->menuBar()->isVisible());
        QCOMPARE(console.messages.count(), 0);
    }

    void englishMenusAndStatus()
    {
        qv::test::ConsoleFixture console;
        qputenv("QAV_LANGUAGE", "en");
        ResetLanguage(QString());
        MDIMain *main = console.showMain();
        QStringList titles;
        for (QAction *action : main->menuBar()->actions())
            titles << action->text();
        QVERIFY2(titles.contains("System(&S)"), qPrintable(titles.join(",")));
        QCOMPARE(main->Bar()->band("mnuSystem")->findTool("Quit")->caption(), QStringLiteral("Exit(&X)"));
        main->SetStatusString(QString());
        QCOMPARE(main->GetStatusString(), QStringLiteral("Ready"));
        QCOMPARE(main->periodString(), QStringLiteral("Year 2026 Period 12"));
        qunsetenv("QAV_LANGUAGE");
        ResetLanguage(QString());
    }

    void missingProfileValuesAndApplicationType1()
    {
        qv::test::ConsoleFixture console;
        qv::test::glValues().profile.clear();
        QDir().mkpath(GetComDirectory());
        QFile ini(suiteIniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Version]\nAppType=1\n");
        ini.close();
        qv::framework::Internal::resetInstallInfo();
        MDIMain *main = console.showMain();
        QCOMPARE(main->periodString(), QStringLiteral("0000年第0期"));
        QCOMPARE(periodCaption("cn").toString(), QStringLiteral("出纳管理：0000年第0期"));
        QCOMPARE(periodCaption("gl").toString(), QStringLiteral("业务：0000年第0期"));
        qv::framework::Internal::resetInstallInfo();
    }

    void missingLedgerComponentKeepsThePanels()
    {
        qv::test::ConsoleFixture console;
        console.fakes.fail("QAVWYCGLView.GLData");
        MDIMain *main = console.showMain();
        QCOMPARE(main->sb()->panelText(2), QStringLiteral("公司"));
        QCOMPARE(main->sb()->panelText(3), QStringLiteral("帐套"));
        QCOMPARE(main->sb()->panelText(5), QString());
        QCOMPARE(console.messages.count(), 1);
        QVERIFY(console.messages.last().text.contains("QAVWYCGLView.GLData"));
        QCOMPARE(periodCaption("cg").toString(), QString());
    }

    void closingIsRefusedWhileTheHomePageBuilds()
    {
        qv::test::ConsoleFixture console;
        qv::test::FakeHomePage::readyOnShow = false;
        MDIMain *main = console.showMain();
        QVERIFY(!main->close());
        QVERIFY(main->isVisible());
        QCOMPARE(console.messages.count(), 0);
    }

    void closingAsksFirst()
    {
        qv::test::ConsoleFixture console;
        console.fakes.add("QAVTimerSrv.TimerSrv", [] { return new FakeTimer; });
        QPointer<MDIMain> main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        console.messages.enqueueAnswer(MessagePresenter::No);
        QVERIFY(!main->close());
        QCOMPARE(console.messages.last().text, QStringLiteral("是否确认退出宁伽QAV锐阁版曜岚报表？"));
        console.messages.enqueueAnswer(MessagePresenter::Yes);
        GetMainService()->timerService(); // started on demand, stopped by the unload
        NewCache(0)->Add("Cat", "k", 1);
        QVERIFY(main->close());
        QVERIFY(events().contains("StopTimer 17"));
        QCOMPARE(CacheWrapper::GetItemList().count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main);
    }

    // The minimum is the window's outer size, the window manager's frame included: maximised on a
    // screen of 800 x 600 the whole window shows, status bar and all. The frame is known once the
    // window manager has framed the window (it moves the window into its frame).
    void minimumSizeIsTheFramedWindows_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("96 dpi, no frame") << 96.0 << QMargins() << QSize(800, 600);
        QTest::newRow("96 dpi, framed") << 96.0 << QMargins(1, 23, 1, 4) << QSize(800, 600);
        QTest::newRow("120 dpi, framed") << 120.0 << QMargins(2, 29, 2, 5) << QSize(1000, 750);
    }
    void minimumSizeIsTheFramedWindows()
    {
        QFETCH(double, dpi);
        QFETCH(QMargins, frame);
        QFETCH(QSize, minimum);
        ScreenMetrics::setCurrent(ScreenMetrics(dpi, dpi, 1920, 1080));
        const auto restore = qScopeGuard([] {
            qv::framework::Internal::setWindowFrameForTests(std::nullopt);
            ScreenMetrics::resetCurrent();
        });
        qv::framework::Internal::setWindowFrameForTests(QMargins()); // not framed yet
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QCOMPARE(main->minimumFrameSize(), minimum);
        QCOMPARE(main->minimumSize(), minimum);

        qv::framework::Internal::setWindowFrameForTests(frame);
        main->move(main->pos() + QPoint(frame.left(), frame.top()));
        QCOMPARE(main->minimumSize(), minimum.shrunkBy(frame));
        main->resize(300, 200);
        QCOMPARE(main->size().grownBy(frame), minimum);
        main->resize(main->width() + 50, 200); // only the height short
        QCOMPARE(main->size().grownBy(frame), minimum + QSize(50, 0));
    }

    // A refresh that fails unloads the main window and ends the console.
    void failedRefreshEndsTheConsole()
    {
        qv::test::ConsoleFixture console;
        QPointer<MDIMain> main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        int ended = 0;
        setConsoleEnder([&] { ++ended; });
        console.fakes.fail("QAVWYCGLView.GLData");
        main->RefreshEnvironment(false);
        setConsoleEnder({});
        QCOMPARE(ended, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main);
        QVERIFY(console.messages.last().text.contains("QAVWYCGLView.GLData"));
    }

    // The home page is shown maximised from the start. However it leaves that state for a normal
    // one, it is a window of the work area's size at its first show, at the work area's corner.
    void homePageRestoresToTheWorkArea_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its restore button") << "restore";
        QTest::newRow("its minimise button, then restore") << "minimise";
        QTest::newRow("another window maximised, then minimised") << "other";
        QTest::newRow("cascaded with another window") << "cascade";
    }
    void homePageRestoresToTheWorkArea()
    {
        QFETCH(QString, how);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        HomePage *page = main->homePage();
        QVERIFY(page->isMaximized());
        const QSize workArea = main->mdiArea()->viewport()->size();
        if (how == "restore") {
            page->showNormal();
        } else if (how == "minimise") {
            page->showMinimized();
            page->showNormal();
        } else {
            GetMainService()->ShowForm("cg", "Fake.Control", "F1");
            QMdiSubWindow *other = main->ActiveForm();
            QVERIFY(other != page && other->isMaximized());
            if (how == "other") {
                other->showMinimized();
            } else {
                cascadeWindows(main);
            }
        }
        QVERIFY(!page->isMaximized() && !page->isMinimized());
        QCOMPARE(page->geometry(), QRect(QPoint(0, 0), workArea));
    }

    // A hosted window opened over the maximised page opens maximised; restored, opened while the
    // page is a normal window, or cascaded, it is a window of three quarters of the work area,
    // inside it.
    void hostedWindowHasAUsableNormalSize_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("opened maximised, then restored") << "restored";
        QTest::newRow("opened normal") << "normal";
        QTest::newRow("cascaded") << "cascaded";
    }
    void hostedWindowHasAUsableNormalSize()
    {
        QFETCH(QString, how);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        const bool overMaximisedPage = how == "restored";
        if (!overMaximisedPage)
            main->homePage()->showNormal();
        GetMainService()->ShowForm("cg", "Fake.Control", "F1");
        QMdiSubWindow *hosted = main->ActiveForm();
        QVERIFY(hosted != main->homePage());
        QCOMPARE(hosted->isMaximized(), overMaximisedPage);
        if (overMaximisedPage) {
            hosted->showNormal();
        } else if (how == "cascaded") {
            hosted->resize(200, 100);
            cascadeWindows(main);
        }
        const QRect workArea = main->mdiArea()->viewport()->rect();
        QVERIFY2(workArea.contains(hosted->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(
            hosted->x()).arg(hosted->y()).arg(hosted->width()).arg(hosted->height())));
        QCOMPARE(hosted->size(), workArea.size() * 3 / 4);
    }

    // The cascade stacks the windows in its order: none stays hidden under the home page, which
    // fills the work area, and the active window stays in front.
    void cascadeShowsEveryWindow()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        HomePage *page = main->homePage();
        page->showNormal();
        GetMainService()->ShowForm("cg", "Fake.Control", "F1");
        GetMainService()->ShowForm("cg", "Fake.Control", "F2");
        main->mdiArea()->setActiveSubWindow(page); // the page in front, over both
        cascadeWindows(main);
        QCOMPARE(main->ActiveForm(), page);
        QWidget *viewport = main->mdiArea()->viewport();
        for (QMdiSubWindow *window : main->mdiArea()->subWindowList()) {
            if (window == page)
                continue;
            // A point of the window's title bar shows that window.
            QMdiSubWindow *shown = windowAt(viewport, QPoint(window->geometry().center().x(), window->geometry().top() + 3));
            QVERIFY2(shown == window,
                     qPrintable(window->windowTitle() + " hidden under " + (shown ? shown->windowTitle() : "nothing")));
        }
        // The page, active, comes last and in front, inside the work area.
        QVERIFY(main->mdiArea()->viewport()->rect().contains(page->geometry()));
        QCOMPARE(windowAt(viewport, page->geometry().center()), page);
    }

    void reloginFromTheUserPanelCancelled()
    {
        qv::test::ConsoleFixture console;
        console.fakes.add("QAVZOLTLogin.clsLogin", [] { return new CancellingLogin; });
        MDIMain *main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        QPointer<HomePage> firstPage = main->homePage();
        GetMainService()->ShowForm("cg", "Fake.Control", "F1");
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
        gConsoleStarted = true;
        emit main->sb()->PanelClick(5);
        QVERIFY(events().contains("login dialog"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!firstPage);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1); // only the new home page
        QCOMPARE(main->sb()->panelText(5), QStringLiteral("管理员")); // still the previous login
        QCOMPARE(main->sb()->panelToolTip(5), QStringLiteral("用户名称"));
        QVERIFY(events().contains("GLData.Refresh true"));
    }
    // A refresh asked for while another runs (its login dialog or a box of its status bar is up)
    // is not run inside it: once it has ended, one more run serves every request asked for
    // meanwhile, with a new login when any of them wanted one; one home page at every moment.
    void refreshAskedDuringARefreshRunsOnceAfterIt_data()
    {
        QTest::addColumn<bool>("outerReLogin");
        QTest::addColumn<QString>("askedWhile"); // "login" or "status bar box"
        QTest::addColumn<QStringList>("asked");  // "service false", "service true", "user panel"
        QTest::addColumn<int>("logins");
        QTest::newRow("inside the re-login, without a login")
            << true << "login" << QStringList{"service false", "service false"} << 1;
        QTest::newRow("inside the re-login, one with a login")
            << true << "login" << QStringList{"service false", "user panel"} << 2;
        QTest::newRow("inside a box of the status bar")
            << false << "status bar box" << QStringList{"service true", "service false"} << 1;
    }
    void refreshAskedDuringARefreshRunsOnceAfterIt()
    {
        QFETCH(bool, outerReLogin);
        QFETCH(QString, askedWhile);
        QFETCH(QStringList, asked);
        QFETCH(int, logins);
        qv::test::ConsoleFixture console;
        console.fakes.add("QAVZOLTLogin.clsLogin", [] { return new qv::test::LoginWithScript; });
        MDIMain *main = console.showMain();
        QTRY_VERIFY(gHomePageReady);
        gConsoleStarted = true;
        int pagesMade = 0;
        setHomePageFactory([&pagesMade] {
            ++pagesMade;
            return new qv::test::FakeHomePage;
        });
        qv::test::LoopingPresenter boxes;
        PresenterScope scope(&boxes);
        int pagesMeanwhile = -1;
        const auto askForRefreshes = [&] {
            for (const QString &request : asked) {
                if (request == QLatin1String("user panel"))
                    emit main->sb()->PanelClick(5);
                else
                    GetMainService()->Refresh(request.endsWith(QLatin1String("true")));
            }
            pagesMeanwhile = qv::test::homePagesOpen();
        };
        if (askedWhile == QLatin1String("login")) {
            qv::test::LoginWithScript::whileUp = askForRefreshes;
        } else {
            console.fakes.add("QAVWYCGLView.GLData", [] { return new GLDataWithoutProfile; });
            boxes.whileUp = [&, asked = false]() mutable {
                if (!std::exchange(asked, true))
                    askForRefreshes();
            };
        }
        events().clear();
        main->RefreshEnvironment(outerReLogin);
        QCOMPARE(pagesMeanwhile, 0); // the old page closed, the new one not made yet
        QCOMPARE(pagesMade, 2);
        QCOMPARE(events().count("login dialog"), logins);
        QCOMPARE(qv::test::homePagesOpen(), 1);
        QVERIFY(main->homePage());
        QVERIFY(!main->refreshUnderway());
    }
};

QV_TEST_MAIN(TestMDIMain)
#include "tst_mdimain.moc"
