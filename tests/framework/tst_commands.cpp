// The main window's commands, favourites, window list and the merge of child toolbars.
#include "consolefixture.h"

#include "framework/frmsub.h"
#include "framework/mainservice.h"
#include "testmain.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

using namespace qv::framework;
using namespace qv::platform;
using qv::test::events;

namespace {

// Collects a band's tool names in their current order, so the result of a merge can be compared as
// one list.
QStringList toolNames(Band *band)
{
    QStringList names;
    for (Tool *tool : band->tools())
        names << tool->name();
    return names;
}

// Looks up a tool in a band of the main window's own bar; callers dereference the result directly,
// so both the band and the tool must exist.
Tool *own(MDIMain *main, const QString &band, const QString &name)
{
    return main->Bar()->band(band)->findTool(name);
}

// A bar of a child: bands of any type with tools of given position codes.
CommandBar *childBar(QObject *parent, const QString &bandName, const QList<QPair<QString, int>> &tools,
                     int type = Band::Popup)
{
    auto *bar = new CommandBar(parent);
    Band *band = bar->addBand(bandName, type);
    // Ids are pre-incremented, so the first tool gets 6001 and the next 6002.
    int id = 6000;
    // Each pair gives a tool name and the position code that SetToolBar reads when placing that
    // tool in the frame.
    for (const auto &[name, code] : tools)
        band->addTool(name, ++id)->setPositionCode(code);
    return bar;
}

// The favourites editor: remembers what it was given and reports no change.
class MenuStoreFake : public QObject
{
    Q_OBJECT
public:
    // Static so the test can read the last received settings through the class, without a handle
    // to the instance the console creates.
    static inline QVariantMap last;
    Q_INVOKABLE QObject *ShowSetting(QVariant &dict)
    {
        // The argument carries a Dictionary as a QObject; it is turned into a map so the test can
        // check AcctID, CnnStr and UserID by key.
        last = qobject_cast<Dictionary *>(dict.value<QObject *>())->toVariantMap();
        auto *answer = new Dictionary;
        // Answering isSetting false means no change, which the test confirms by the absence of a
        // refresh event.
        answer->setItem("isSetting", false);
        return answer;
    }
};

} // namespace

// Drives MDIMain through Bar_Click and its bar, and observes the results through recorded events,
// messages and settings. Each test starts its own ConsoleFixture and shows the main window.
class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    // Exact names go to their own handlers. A name differing only in case, and an unknown name,
    // are both forwarded to the active child, which records "home <name>".
    void dispatchByExactName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("event");
        QTest::newRow("report settings") << "KillTaskByUserID" << "SetReport";
        QTest::newRow("report import") << "mnuDataTransfer" << "imgImport_Click";
        QTest::newRow("auto refresh") << "RefreshA" << "ShowRefreshDialog";
        QTest::newRow("another case is not the command") << "killtaskbyuserid" << "home killtaskbyuserid";
        QTest::newRow("unknown tool goes to the active child") << "mnuPropertySet" << "home mnuPropertySet";
    }
    void dispatchByExactName()
    {
        QFETCH(QString, name);
        QFETCH(QString, event);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        // Waits for the home page to be active, because forwarded tools reach the active form, and
        // the expected event names it.
        QTRY_COMPARE(main->ActiveForm(), main->homePage());
        Tool tool(name, 99);
        main->Bar_Click(&tool);
        // The filter keeps only events from the four possible destinations, so exactly one entry
        // shows the click was dispatched once and to the right place.
        QCOMPARE(events().filter(QRegularExpression("^(SetReport|imgImport|ShowRefresh|home)")), QStringList{event});
    }

    void favourites()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        DictionaryPtr captured;
        // A favourite with an empty fourth field and "True" as the sixth.
        Tool tool("MNBILLDETAIL71", 0);
        // The tag becomes FInnerID in the click-count update. The parameter text is split at ';':
        // id 71, function class, a code, an empty fourth field, a caption and "True".
        tool.setTag(12);
        tool.setParameterText("71;Fake.Function;cg;;采购订单;True");
        main->Bar_Click(&tool);
        QCOMPARE(events().filter("sql").first(),
                 QStringLiteral("sql update t_UserMenuStore set FClickCount = FClickCount+1 where FInnerID=12"));
        // The function named in the second field ran exactly once.
        QCOMPARE(qv::test::functionScript().runs, 1);
        // A sub-control now exists under the id from the first field.
        QVERIFY(GetMainService()->ExistsSubControl("71", false));
        // Two finished events arrive, in the order 0 then 1.
        QCOMPARE(events().filter("finished"), (QStringList{"finished 0", "finished 1"}));
    }

    void favouritesThatLaunchNothing_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("counted");
        // Every row still counts the click with one update but launches nothing. The class differs
        // in the first two rows, and the sixth field is missing in the third.
        QTest::newRow("other class") << "1;OtherThing.Class;cg;;x;False" << 1;
        QTest::newRow("other in capitals") << "1;OTHERS;cg;;x;False" << 1;
        QTest::newRow("five fields: counted, not launched") << "1;Fake.Function;cg;;x" << 1;
    }
    void favouritesThatLaunchNothing()
    {
        QFETCH(QString, parameter);
        QFETCH(int, counted);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        Tool tool("mnReportDetail5", 0);
        tool.setTag(5);
        tool.setParameterText(parameter);
        main->Bar_Click(&tool);
        QCOMPARE(events().filter("sql").size(), counted);
        QCOMPARE(qv::test::functionScript().runs, 0);
    }

    void favouritesBandsAreFilledFromTheStore()
    {
        qv::test::ConsoleFixture console;
        // Rows are set before showMain because the bands are filled while the window loads. The
        // row ending in 1 lands in mnBillDetail and the row ending in 3 in mnReportDetail, as the
        // next assertions check.
        qv::test::favouriteRows() = {{3, "采购订单", "71;Fake.Function;cg;;采购订单;False", 1},
                                     {4, "销售报表", "138;Fake.Function;xs;;销售;False", 3}};
        MDIMain *main = console.showMain();
        QCOMPARE(main->Bar()->band("mnBillDetail")->count(), 1);
        Tool *report = main->Bar()->band("mnReportDetail")->tool(0);
        QCOMPARE(report->caption(), QStringLiteral("销售报表"));
        // The tag holds the row id 4, which the click puts into the update's "=4".
        QCOMPARE(report->tag(), 4);
        // fireClick goes through the bar's own click path instead of calling Bar_Click directly.
        main->Bar()->fireClick(report);
        QCOMPARE(events().filter("sql").first().right(2), QStringLiteral("=4"));
    }

    void favouritesEditorNamesTheAccountSetFile_data()
    {
        QTest::addColumn<QString>("connection");
        // Putting Initial Catalog last in one row and first in the other shows that finding the
        // catalogue does not depend on its position.
        QTest::newRow("catalogue last") << "Provider=SQLite;Data Source=/d/a.db;Initial Catalog=QAV_Demo";
        QTest::newRow("catalogue first") << "Initial Catalog=QAV_Demo;Provider=SQLite;Data Source=/d/a.db";
    }
    void favouritesEditorNamesTheAccountSetFile()
    {
        QFETCH(QString, connection);
        qv::test::ConsoleFixture console;
        // Registered before showMain; clicking mnSetDetail makes the main window create this
        // class.
        console.fakes.add("QAVMenuStore.MenuStore", [] { return new MenuStoreFake; });
        // The session wraps the connection in braces, and CnnStr must come back without them,
        // equal to the row's text.
        qv::test::publishSession("ConnectString={" + connection + "};UserName=管理员;UserID=1;SubID=super;");
        MDIMain *main = console.showMain();
        // The account file is the application directory, the catalogue name and ".dat": /opt/qv
        // with QAV_Demo gives /opt/qv/QAV_Demo.dat.
        qputenv("QV_APP_DIR", "/opt/qv");
        Tool tool("mnSetDetail", 1404);
        main->Bar_Click(&tool);
        // Unset right after the click so later tests do not inherit the directory.
        qunsetenv("QV_APP_DIR");
        QCOMPARE(MenuStoreFake::last.value("AcctID").toString(), QStringLiteral("/opt/qv/QAV_Demo.dat"));
        QCOMPARE(MenuStoreFake::last.value("CnnStr").toString(), connection);
        QCOMPARE(MenuStoreFake::last.value("UserID").toString(), QStringLiteral("1"));
        QVERIFY(!events().contains("GLData.Refresh true")); // no change reported: no refresh
    }

    void windowList()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QTRY_COMPARE(main->ActiveForm(), main->homePage());
        Band *window = main->Bar()->band("mnuWindow");
        // RefreshWindowMenu rebuilds the MDIChild entries; the band's other tools are skipped by
        // the filter below.
        main->RefreshWindowMenu(window);
        QList<Tool *> entries;
        for (Tool *tool : window->tools()) {
            if (tool->name() == "MDIChild")
                entries << tool;
        }
        QCOMPARE(entries.size(), 1);
        // The home page alone gets id 400, is checked as the active window, and starts a group.
        QCOMPARE(entries.first()->id(), 400);
        QVERIFY(entries.first()->checked());
        QVERIFY(entries.first()->beginGroup());
        QCOMPARE(entries.first()->caption(), QStringLiteral("主界面"));

        // A second child opens, so the next rebuild numbers the entries 400 and 401, with the new,
        // active one checked.
        QObject *control = GetMainService()->ShowForm("cg", "Fake.Control", "A", false, "采购订单");
        QTRY_VERIFY(main->ActiveForm() != main->homePage());
        main->RefreshWindowMenu(window);
        entries.clear();
        for (Tool *tool : window->tools()) {
            if (tool->name() == "MDIChild")
                entries << tool;
        }
        QCOMPARE(entries.size(), 2); // rebuilt, never the frame itself
        QCOMPARE(entries.at(1)->id(), 401);
        QVERIFY(entries.at(1)->checked());
        QVERIFY(!entries.at(0)->checked());
        // Clicking a window entry activates that window.
        main->Bar_Click(entries.at(0)); // back to the home page
        QTRY_COMPARE(main->ActiveForm(), main->homePage());
        Q_UNUSED(control);
    }

    void windowMenuIsCurrentWhenItOpens()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        GetMainService()->ShowForm("cg", "Fake.Control", "A", false, "采购订单");
        QMenu *menu = main->Bar()->menuOfBand("mnuWindow");
        QVERIFY(menu);
        // Emitting aboutToShow runs the refresh that opening the menu triggers, so the new
        // window's caption appears without calling RefreshWindowMenu.
        emit menu->aboutToShow();
        QStringList captions;
        for (QAction *action : menu->actions())
            captions << action->text();
        QVERIFY(captions.contains(QStringLiteral("采购订单")));
    }

    void mergePlacement()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        // Codes are changed after load: ChangeSystem 3, RefreshA 1, Quit 4.
        own(main, "mnuSystem", "ChangeSystem")->setPositionCode(3);
        own(main, "mnuSystem", "RefreshA")->setPositionCode(1);
        own(main, "mnuSystem", "Quit")->setPositionCode(4);
        // IndexOwnTools ran at load with these names; codes may change without changing the index.
        CommandBar *bar = childBar(main, "mnuSystem", {{"Lead", 3}, {"Middle", 0}, {"Late", 2}, {"Quit", 0}});
        // In the result, Lead follows RefreshA, while Middle and Late come before the frame's
        // Quit. The child's Quit adds nothing, because the frame already has a tool of that name.
        main->SetToolBar(bar);
        QCOMPARE(toolNames(main->Bar()->band("mnuSystem")),
                 (QStringList{"ChangeSystem", "RefreshA", "Lead", "mnuDataTransfer", "KillTaskByUserID", "Middle",
                              "Late", "Quit"}));
        // The merged Late carries code 0 afterwards, though it arrived with 2.
        QCOMPARE(main->Bar()->band("mnuSystem")->findTool("Late")->positionCode(), 0);
        // An empty frame band takes the tool at index 0.
        main->SetToolBar(childBar(main, "mnBillDetail", {{"Fav", 4}}));
        QCOMPARE(toolNames(main->Bar()->band("mnBillDetail")), QStringList{"Fav"});
        // The next child bar replaces the previous child's tools, so mnuSystem is back to its five
        // designed tools.
        QCOMPARE(toolNames(main->Bar()->band("mnuSystem")),
                 (QStringList{"ChangeSystem", "RefreshA", "mnuDataTransfer", "KillTaskByUserID", "Quit"}));
        // Names differing only in letter case are the same band and the same tool: no band is added.
        const int designedBands = main->Bar()->bandCount();
        main->SetToolBar(childBar(main, "MNUSYSTEM", {{"Extra", 0}, {"quit", 0}}));
        QCOMPARE(main->Bar()->bandCount(), designedBands);
        // Only Extra is added, before Quit, because "quit" matches the frame's Quit.
        QCOMPARE(toolNames(main->Bar()->band("mnuSystem")),
                 (QStringList{"ChangeSystem", "RefreshA", "mnuDataTransfer", "KillTaskByUserID", "Extra", "Quit"}));
        // A null bar removes every merged tool and leaves the designed ones.
        main->SetToolBar(nullptr);
        QCOMPARE(toolNames(main->Bar()->band("mnuSystem")),
                 (QStringList{"ChangeSystem", "RefreshA", "mnuDataTransfer", "KillTaskByUserID", "Quit"}));
    }

    void childMenusAreMergedAndStrippedAgain()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        const int designedBands = main->Bar()->bandCount();
        // With this script the child's bar carries a View menu band, mnuView, and a plain Tools
        // band.
        qv::test::controlScript().toolBarOnShow = "menu";
        QObject *control = GetMainService()->ShowForm("cg", "Fake.Control", "A");
        // Waits until the hosted control is the first widget inside the active form.
        QTRY_COMPARE(main->ActiveForm()->widget()->findChild<QWidget *>(), qobject_cast<QWidget *>(control));
        QVERIFY(main->Bar()->band("mnuView"));
        // The merged menu is also added as a tool of the Menu band, which is how its title reaches
        // the menu bar checked at 256.
        QVERIFY(main->Bar()->band("Menu")->findTool("mnuView"));
        QVERIFY(!main->Bar()->band("Tools")); // the plain toolbar stays in the child
        QStringList menuTitles;
        for (QAction *action : main->menuBar()->actions())
            menuTitles << action->text();
        QVERIFY(menuTitles.contains(QStringLiteral("查看(&V)")));
        // Activating the home page strips the merge: mnuView is gone, the band count is back to
        // the designed count, and Menu holds its four designed tools.
        main->mdiArea()->setActiveSubWindow(main->homePage());
        QVERIFY(!main->Bar()->band("mnuView"));
        QCOMPARE(main->Bar()->bandCount(), designedBands);
        QCOMPARE(toolNames(main->Bar()->band("Menu")), (QStringList{"mnuSystem", "mnuConfigs", "mnuWindow", "mnuHelp"}));
        // The merged View menu applies the stored caption mode; a switch is remembered.
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(main->mdiArea()->subWindowList().last()));
        Tool *showCaption = main->Bar()->poolTool("ShowCaption");
        main->Bar_Click(showCaption);
        // The switch is stored as "-1" when checked and "0" when not.
        QCOMPARE(gSysHelper().settings().getSetting("WYN", "ToolBar", "ViewFlag").toString(),
                 showCaption->checked() ? QStringLiteral("-1") : QStringLiteral("0"));
        // The child's own bar is reached by property lookups, ThisForm and then ToolBar, on the
        // hosted window.
        auto *tb = qobject_cast<CommandBar *>(dispatch::get(dispatch::get(main->activeHostedWindow(), "ThisForm")
                                                                .value<QObject *>(),
                                                            "ToolBar")
                                                  .value<QObject *>());
        QVERIFY(tb);
        // The child's Tools band follows the same switch as the merged View menu.
        QCOMPARE(tb->band("Tools")->tool(0)->displayStyle(), showCaption->checked() ? 34 : 16);
    }

    void helpOpensThePageWhenItIsThere()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QStringList opened;
        // URLs are collected instead of opened, and each open reports success.
        setUrlOpener([&](const QString &url) {
            opened << url;
            return true;
        });
        QTemporaryDir dir;
        // The application directory is an empty temporary directory, so at first no help file
        // exists.
        qputenv("QV_APP_DIR", dir.path().toUtf8());
        main->ShowHelp(); // no help file: nothing
        QVERIFY(opened.isEmpty());
        // An empty file under the help name is enough for it to be opened.
        QFile chm(dir.filePath("QAVZOLTRPT.chm"));
        QVERIFY(chm.open(QIODevice::WriteOnly));
        chm.close();
        Tool tool("miHContents", 1301);
        main->Bar_Click(&tool);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().endsWith("/QAVZOLTRPT.chm"));
        qunsetenv("QV_APP_DIR");
        // Restores the default opener; the environment was restored just above.
        setUrlOpener({});
    }

    // Help that no viewer can show (no browser, no launcher) is reported once, naming the file,
    // from the menu and from F1 in a hosted window; a missing help file still shows nothing.
    void helpThatCannotOpenIsReported_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("helpFile");
        QTest::newRow("menu") << "menu" << true;
        QTest::newRow("F1 in a hosted window") << "F1" << true;
        QTest::newRow("menu, no help file") << "menu" << false;
        QTest::newRow("F1, no help file") << "F1" << false;
    }
    void helpThatCannotOpenIsReported()
    {
        QFETCH(QString, from);
        QFETCH(bool, helpFile);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        // The helpFile flag decides whether the help file exists; help.tries and help.file() are
        // checked below.
        qv::test::HelpWithoutViewer help(helpFile);
        if (from == QLatin1String("menu")) {
            Tool tool("miHContents", 1301);
            main->Bar_Click(&tool);
        } else {
            GetMainService()->ShowForm("cg", "Fake.Control", "F1");
            // F1 goes to the hosted control found among the main window's children.
            auto *control = main->findChild<qv::test::FakeControl *>();
            QVERIFY(control);
            QTest::keyClick(control, Qt::Key_F1);
        }
        // With a help file there is one attempt and one message; without one there is neither.
        QCOMPARE(help.tries, helpFile ? 1 : 0);
        QCOMPARE(console.messages.count(), helpFile ? 1 : 0);
        if (helpFile) {
            QVERIFY2(console.messages.last().text.contains(help.file()), qPrintable(console.messages.last().text));
            QCOMPARE(console.messages.last().title, QStringLiteral("宁伽提示"));
            QCOMPARE(console.messages.last().icon, MessagePresenter::Icon::Critical);
        }
    }

    void viewFlagIsResetAtEveryLoad()
    {
        qv::test::ConsoleFixture console;
        // The stored "0" must be replaced by "1" while the main window loads.
        gSysHelper().settings().saveSetting("WYN", "ToolBar", "ViewFlag", "0");
        console.showMain();
        QCOMPARE(gSysHelper().settings().getSetting("WYN", "ToolBar", "ViewFlag").toString(), QStringLiteral("1"));
    }
};

QV_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
