// The home page window: load, first build, activation, closing and keys; the owner's report
// catalogue; the element and report lists; launching from links and report labels.
#include "homepagefixture.h"
#include "dlgdataflowtest.h"
#include "tests/support/testdatabase.h"

#include "framework/connections.h"
#include "framework/language.h"
#include "homepage/elementkeys.h"
#include "homepage/reportcatalogue.h"
#include "homepage/twips.h"
#include "platform/data/recordset.h"
#include "platform/ui/band.h"
#include "platform/ui/commandbar.h"
#include "testmain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace qv;
using namespace qv::test;
using homepage::dlgDataFlow;
using homepage::dlgDataFlowTest;

namespace {

QStringList catalogue(const QString &path)
{
    platform::Connection connection;
    connection.open(QStringLiteral("Provider=SQLite;Data Source=") + path);
    auto rs = connection.execute(QStringLiteral("select FRptID, FRptName, FVisibleInList from t_Rpt_Content_Zolt "
                                                "order by FRptID"));
    QStringList rows;
    while (rs && !rs->isEof()) {
        rows << QStringLiteral("%1 %2 %3")
                    .arg(rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString());
        rs->moveNext();
    }
    return rows;
}

QStringList captions(dlgDataFlow *page)
{
    QStringList list;
    for (QLabel *label : inside(page).lblSub) {
        if (!label->isHidden())
            list << label->text();
    }
    return list;
}

} // namespace

class tst_HomePage : public QObject
{
    Q_OBJECT

private slots:
    void catalogueCreatedSyncedAndRenamed();
    void catalogueSyncRunsTwiceAndSideBySide();
    void catalogueSyncOnEachEngine_data() { test::addEngineRows(); }
    void catalogueSyncOnEachEngine();
    void elementKeys_data();
    void elementKeys();
    void elementLookupComparesNumbers();
    void firstBuildOnlyWhenMaximisedAndOnce();
    void timeListSizedAtLoad();
    void closeRefusedToUserAllowedToMainWindow();
    void pageBarMergedBesideFrameTools();
    void menuKeys_data();
    void menuKeys();
    void helpKeyReportsHelpThatCannotOpen_data();
    void helpKeyReportsHelpThatCannotOpen();
    void helpKeyShowsHelpOnEveryPress_data();
    void helpKeyShowsHelpOnEveryPress();
    void reportListInOrderWithPositions();
    void reportListWithoutLocalFile();
    void ownersReportsFillTheListWithoutCommonReports();
    void reportListScrollsAndHovers();
    void linksTaggedFromElementsAndStandardReports();
    void clickRouting();
    void statementLinks();
    void statementLinksWithoutTheStandardList();
    void launchTagWithSemicolonInAValue_data();
    void launchTagWithSemicolonInAValue();
    void settingsCancelledLeavesPage();
    void settingsSavedRebuildsPageWithTheNewList();
    void importRefreshesOnlyWhenChanged();
    void refreshDuringModalDialogWaits();
};

// ---- catalogue ----

void tst_HomePage::catalogueCreatedSyncedAndRenamed()
{
    HomePageFixture f;
    f.addSuiteReport(1, "应收款明细");
    f.addSuiteReport(2, "应付款明细");
    f.addSuiteReport(3, "隐藏的报表", 1, "0");
    f.addSuiteReport(4, "其他类型", 2);
    platform::Connection connection;
    connection.open("Provider=SQLite;Data Source=" + f.acctPath);
    homepage::SyncReportCatalogue(connection);
    // Created and filled with the visible type-1 reports, none of them listed yet.
    QCOMPARE(catalogue(f.acctPath), QStringList({"1 应收款明细 0", "2 应付款明细 0"}));

    // The user lists report 2; the suite renames it, hides report 1 and adds report 5.
    connection.execute("update t_Rpt_Content_Zolt set FVisibleInList='1' where FRptID=2");
    connection.execute("update t_Rpt_Content set FRptName='应付款汇总' where FRptID=2");
    connection.execute("update t_Rpt_Content set FVisibleInList='0' where FRptID=1");
    f.addSuiteReport(5, "新报表");
    homepage::SyncReportCatalogue(connection);
    QCOMPARE(catalogue(f.acctPath), QStringList({"2 应付款汇总 1", "5 新报表 0"}));

    // A report that comes back returns unlisted.
    connection.execute("update t_Rpt_Content set FVisibleInList='1' where FRptID=1");
    homepage::SyncReportCatalogue(connection);
    QCOMPARE(catalogue(f.acctPath), QStringList({"1 应收款明细 0", "2 应付款汇总 1", "5 新报表 0"}));
}

void tst_HomePage::catalogueSyncRunsTwiceAndSideBySide()
{
    HomePageFixture f;
    f.addSuiteReport(1, "应收款明细");
    platform::Connection first, second;
    first.open("Provider=SQLite;Data Source=" + f.acctPath);
    second.open("Provider=SQLite;Data Source=" + f.acctPath);
    homepage::SyncReportCatalogue(first);
    homepage::SyncReportCatalogue(first);
    QCOMPARE(catalogue(f.acctPath), QStringList({"1 应收款明细 0"}));
    // Another console added the row between this console's check and its insert: no duplicate key.
    f.addSuiteReport(2, "应付款明细");
    first.execute("insert into t_Rpt_Content_Zolt (FRptID,FRptName,FSysName,FOwner,FRptType,FVisibleInList) "
                  "values (2,'应付款明细','gl',0,1,'1')");
    homepage::SyncReportCatalogue(second);
    QCOMPARE(catalogue(f.acctPath), QStringList({"1 应收款明细 0", "2 应付款明细 1"}));
}

// The suite's report table as the demo account set makes it on either engine: its last date is text.
void tst_HomePage::catalogueSyncOnEachEngine()
{
    QFETCH(QString, engine);
    QV_TEST_DATABASE(db, engine);
    platform::Connection connection;
    connection.open(db.connectionString());
    const QString blob = db.isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    connection.execute(QStringLiteral(
        "CREATE TABLE t_Rpt_Content (FRptID INTEGER NOT NULL PRIMARY KEY, FRptName TEXT NOT NULL,"
        " FRptName_Cht TEXT NOT NULL DEFAULT '', FRptName_EN TEXT NOT NULL DEFAULT '', FSysName TEXT NOT NULL,"
        " FYear INTEGER, FPeriod INTEGER, FOwner INTEGER NOT NULL, FRptType INTEGER NOT NULL, FRptData %1,"
        " FPrinterBuf %1, FLastOperator INTEGER, FLastDate TEXT, F500 INTEGER NOT NULL DEFAULT 0,"
        " F1001 INTEGER NOT NULL DEFAULT 0, FVisibleInList TEXT DEFAULT '1')").arg(blob));
    connection.execute(QStringLiteral(
        "insert into t_Rpt_Content (FRptID, FRptName, FSysName, FOwner, FRptType, FLastDate) values"
        " (1, '销售日报表', 'xs', 1, 1, '2025-06-14 09:30:00'), (2, '月度采购汇总表', 'cg', 1, 1, ''),"
        " (3, '部门销售业绩表', 'xs', 1, 1, NULL)"));
    homepage::SyncReportCatalogue(connection);
    homepage::SyncReportCatalogue(connection);
    platform::RecordsetPtr rows = connection.execute(
        QStringLiteral("select FRptID, FRptName, FLastDate from t_Rpt_Content_Zolt order by FRptID"));
    QStringList got;
    for (; !rows->isEof(); rows->moveNext())
        got << rows->value(QStringLiteral("FRptName")).toString();
    QCOMPARE(got, (QStringList{"销售日报表", "月度采购汇总表", "部门销售业绩表"}));
}

// ---- element keys ----

void tst_HomePage::elementKeys_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("isKey");
    QTest::newRow("key") << "0|3|5" << true;
    QTest::newRow("negative") << "-1|0|12" << true;
    QTest::newRow("two parts") << "0|3" << false;
    QTest::newRow("four parts") << "0|3|5|1" << false;
    QTest::newRow("empty part") << "0||5" << false;
    QTest::newRow("launch tag with two bars") << "71;Fake.Report;cg;A|B|C;报表;True" << false;
    QTest::newRow("text parts") << "a|b|c" << false;
    QTest::newRow("blank around") << " 0|3|5" << false;
}

void tst_HomePage::elementKeys()
{
    QFETCH(QString, tag);
    QFETCH(bool, isKey);
    QCOMPARE(homepage::parseElementKey(tag).has_value(), isKey);
}

void tst_HomePage::elementLookupComparesNumbers()
{
    auto rs = platform::Recordset::fromRows({"FAppType", "FQAVSubID", "FQAVIndex", "FQAVCaption"},
                                            {{0, 3, 5, "a"}, {"0", "3", "50", "b"}, {0, 1, 1, "c"}, {0, 1, 1, "d"}});
    QVERIFY(homepage::moveToElement(rs.get(), {0, 3, 50}));
    QCOMPARE(rs->value("FQAVCaption").toString(), QStringLiteral("b"));
    QVERIFY(homepage::moveToElement(rs.get(), {0, 3, 5}));
    QCOMPARE(rs->value("FQAVCaption").toString(), QStringLiteral("a"));
    QVERIFY(!homepage::moveToElement(rs.get(), {0, 1, 1})); // two rows
    QVERIFY(!homepage::moveToElement(rs.get(), {9, 9, 9})); // none
    QVERIFY(rs->filter().isEmpty());
}

// ---- window ----

void tst_HomePage::firstBuildOnlyWhenMaximisedAndOnce()
{
    HomePageFixture f;
    f.addSuiteReport(1, "应收款明细");
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    QVERIFY(framework::gHomePageReady);
    QVERIFY(ui.picBack->isVisibleTo(page));
    QCOMPARE(catalogue(f.acctPath), QStringList({"1 应收款明细 0"})); // synchronised at load
    QVERIFY(framework::gConnAcct && framework::gConnAcct->isOpen());

    // Activating again builds nothing more: the tags set by the build stay as they are.
    homepage::setTag(ui.lblBottom[2], "changed");
    framework::MDIMain *main = framework::MDIMain::existing();
    page->Form_Activate();
    QCOMPARE(homepage::tagOf(ui.lblBottom[2]), QStringLiteral("changed"));

    // A refresh loads a new page, which builds again once it is maximised and active.
    QPointer<dlgDataFlow> old(page);
    main->RefreshEnvironment(false);
    QTRY_VERIFY(!old);
    auto *fresh = qobject_cast<dlgDataFlow *>(main->homePage());
    QVERIFY(fresh);
    QTRY_VERIFY(framework::gHomePageReady);
    QTRY_COMPARE(homepage::tagOf(inside(fresh).lblBottom[2]), QStringLiteral("0|3|5"));

    // A page that is not maximised keeps its picture hidden and the console unready.
    QPointer<dlgDataFlow> freshGuard(fresh);
    fresh->closeWithMode(framework::HomePage::ByCode);
    QTRY_VERIFY(!freshGuard);
    framework::gHomePageReady = false;
    auto *plain = new dlgDataFlow;
    plain->Form_Load();
    main->mdiArea()->addSubWindow(plain);
    plain->showNormal();
    main->mdiArea()->setActiveSubWindow(plain);
    plain->Form_Activate();
    QVERIFY(!framework::gHomePageReady);
    QVERIFY(!inside(plain).picBack->isVisibleTo(plain));
    plain->showMaximized();
    QTRY_VERIFY(framework::gHomePageReady);
    QVERIFY(inside(plain).picBack->isVisibleTo(plain));
    plain->closeWithMode(framework::HomePage::ByCode);
}

void tst_HomePage::timeListSizedAtLoad()
{
    HomePageFixture f;
    auto *page = new dlgDataFlow;
    QPointer<dlgDataFlow> guard(page);
    page->Form_Load();
    // Moved to 75 pixels wide; its list opens at most 330 high.
    QCOMPARE(inside(page).cboSJ->width(), 75);
    QCOMPARE(inside(page).cboSJ->view()->parentWidget()->maximumHeight(), 330);
    page->closeWithMode(framework::HomePage::ByCode);
    QTRY_VERIFY(!guard);
}

void tst_HomePage::closeRefusedToUserAllowedToMainWindow()
{
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    QPointer<dlgDataFlow> guard(page);
    QVERIFY(!page->close()); // the close box
    QVERIFY(guard);
    framework::MDIMain *main = framework::MDIMain::existing();
    f.messages.setDefaultAnswer(0); // yes to the exit question
    QVERIFY(main->close());
    QTRY_VERIFY(!guard);
    QVERIFY(!framework::gConnAcct->isOpen()); // closed by the page's unload
}

void tst_HomePage::pageBarMergedBesideFrameTools()
{
    HomePageFixture f;
    f.showPage();
    framework::MDIMain *main = framework::MDIMain::existing();
    platform::Band *pageBand = main->Bar()->band("mnuHomePage");
    QVERIFY(pageBand);
    QStringList names;
    for (auto *tool : pageBand->tools())
        names << tool->name();
    QCOMPARE(names, QStringList({"mnuConfigs", "mnuPropertySet", "mnuOptionSet", "Import"}));
    QVERIFY(main->Bar()->band("Menu")->findTool("mnuConfigs"));
    QCOMPARE(main->windowTitle(), framework::Translate(framework::GetProductTitle()) + QStringLiteral(" - [主界面]"));
    // The page's own tools do nothing; Import reaches the report import.
    main->Bar_Click(pageBand->findTool("mnuPropertySet"));
    main->Bar_Click(pageBand->findTool("Import"));
    QCOMPARE(events().filter("Import").size(), 1);
}

void tst_HomePage::menuKeys_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("handed");
    // A letter that is no menu's mnemonic: while the frame is active its menu bar takes its own
    // mnemonics before any widget sees the key.
    QTest::newRow("Alt+Q") << "Alt+Q" << true;
    QTest::newRow("Shift+F10") << "Shift+F10" << false;
    QTest::newRow("Ctrl+F10") << "Ctrl+F10" << false;
    QTest::newRow("Alt+1") << "Alt+1" << false;
    QTest::newRow("Alt+F5") << "Alt+F5" << false;
    QTest::newRow("Ctrl+Alt+S") << "Ctrl+Alt+S" << false;
}

void tst_HomePage::menuKeys()
{
    QFETCH(QString, shortcut);
    QFETCH(bool, handed);
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    framework::MDIMain *main = framework::MDIMain::existing();
    // A tool of the frame's bar with that shortcut tells whether the key reached the bar.
    platform::Tool *probe = main->Bar()->addBand("Probe", platform::Band::Toolbar)->addTool("Probe", 9999);
    const QKeySequence sequence(shortcut);
    probe->setShortcut(sequence);
    int fired = 0;
    QObject::connect(main->Bar(), &platform::CommandBar::toolClicked, [&](platform::Tool *t) {
        if (t->name() == QLatin1String("Probe"))
            ++fired;
    });
    const QKeyCombination combination = sequence[0];
    QTest::keyClick(inside(page).lblSub.at(0), combination.key(), combination.keyboardModifiers());
    QCOMPARE(fired, handed ? 1 : 0);
}

// F1 on the page: help that no viewer can show is reported once, naming the file; a missing help
// file shows nothing. Either way the key goes no further than the page.
void tst_HomePage::helpKeyReportsHelpThatCannotOpen_data()
{
    QTest::addColumn<bool>("helpFile");
    QTest::newRow("help file") << true;
    QTest::newRow("no help file") << false;
}

void tst_HomePage::helpKeyReportsHelpThatCannotOpen()
{
    QFETCH(bool, helpFile);
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    HelpWithoutViewer help(helpFile);
    const int before = f.messages.count(); // the fixture's account set lacks the analyses' tables
    EventCounter reached(inside(page).lblSub.at(0), QEvent::KeyPress);
    QTest::keyClick(inside(page).lblSub.at(0), Qt::Key_F1);
    QCOMPARE(reached.count, 0);
    QCOMPARE(help.tries, helpFile ? 1 : 0);
    QCOMPARE(f.messages.count() - before, helpFile ? 1 : 0);
    if (helpFile) {
        QVERIFY2(f.messages.last().text.contains(help.file()), qPrintable(f.messages.last().text));
        QCOMPARE(f.messages.last().title, QStringLiteral("宁伽提示"));
        QCOMPARE(f.messages.last().icon, platform::MessagePresenter::Icon::Critical);
    }
}

// F1 on the page shows the help at every press, wherever on the page the key arrives: the keys
// come as the keyboard's do (a shortcut offer, then the press, to the window's focus), or straight
// to a report label, and after the menu bar was opened and left.
void tst_HomePage::helpKeyShowsHelpOnEveryPress_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("the page's focus") << "focus";
    QTest::newRow("a report label") << "label";
    QTest::newRow("the focus after the menu bar") << "menu bar";
}

void tst_HomePage::helpKeyShowsHelpOnEveryPress()
{
    QFETCH(QString, where);
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    framework::MDIMain *main = framework::MDIMain::existing();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    HelpFileScope help(true, true); // each start of the viewer counted
    if (where == "menu bar") {
        QTest::keyClick(main->windowHandle(), Qt::Key_S, Qt::AltModifier);
        QVERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    }
    for (int press = 0; press < 6; ++press) {
        if (where == "label")
            QTest::keyClick(inside(page).lblSub.at(0), Qt::Key_F1);
        else
            QTest::keyClick(main->windowHandle(), Qt::Key_F1);
    }
    QCOMPARE(help.tries, 6);
}

// ---- lists ----

void tst_HomePage::reportListInOrderWithPositions()
{
    HomePageFixture f;
    f.addElement(0, 2, 2, "第二个", 3, true, 2);
    f.addElement(0, 2, 1, "第一个", 3, true, 1);
    f.addElement(0, 2, 3, "不显示", 3, false, 0);
    reportLists().owners = {{"老板报表", 501, "Fake.Report", "gl", "P", "True"}};
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    dlgDataFlowTest ui = inside(page);
    QCOMPARE(captions(page), QStringList({"第一个", "第二个", "老板报表"}));
    QCOMPARE(homepage::tagOf(ui.lblSub.at(0)), QStringLiteral("0|2|1"));
    QCOMPARE(homepage::tagOf(ui.lblSub.at(2)), QStringLiteral("501;Fake.Report;gl;P;老板报表;True"));
    QCOMPARE(ui.lblSub.at(0)->toolTip(), QStringLiteral("第一个"));
    // Placed in twips: the first label after the icon, the others 150 below the one before.
    QCOMPARE(homepage::twLeft(ui.imgTool), 0.0);
    QCOMPARE(homepage::twLeft(ui.lblSub.at(0)), homepage::twWidth(ui.imgTool) + 60);
    QCOMPARE(homepage::twTop(ui.lblSub.at(0)), 215.0);
    for (int i = 1; i < 3; ++i)
        QCOMPARE(homepage::twTop(ui.lblSub.at(i)),
                 homepage::twTop(ui.lblSub.at(i - 1)) + homepage::twHeight(ui.lblSub.at(i - 1)) + 150);
    // The first build highlights the first label.
    QVERIFY(ui.lblBack->isVisibleTo(page));
    QCOMPARE(homepage::twTop(ui.lblBack), 215.0 - 80);
    QCOMPARE(homepage::twTop(ui.imgTool), 215.0 - 30);
    QVERIFY(ui.imgTool->isVisibleTo(page));
    QCOMPARE(ui.imgTool->pixmap().size(), QSize(16, 16)); // the hover icon shows its picture
    QCOMPARE(ui.lblSub.at(1)->cursor().hotSpot(), QPoint(6, 0));

    // The owner's list failing leaves only the owner's part empty; the list is rebuilt without leftovers.
    reportLists().ownersFail = true;
    ui.BuildReportList();
    QCOMPARE(captions(page), QStringList({"第一个", "第二个"}));
}

void tst_HomePage::reportListWithoutLocalFile()
{
    HomePageFixture f;
    reportLists().owners = {{"老板报表", 501, "Fake.Report", "gl", "P", "True"}};
    dlgDataFlow *page = f.showPage(); // no local data file open
    dlgDataFlowTest ui = inside(page);
    QVERIFY(captions(page).isEmpty());
    QVERIFY(!ui.lblBack->isVisibleTo(page));
    QVERIFY(!ui.VScrollRpt->isVisibleTo(page));
    QCOMPARE(ui.lblLeft[0]->text(), QStringLiteral("供应商"));
    QVERIFY(homepage::tagOf(ui.lblLeft[0]).isEmpty());
    QCOMPARE(homepage::tagOf(ui.lblBottom[2]), QStringLiteral("0|3|5"));
}

void tst_HomePage::ownersReportsFillTheListWithoutCommonReports()
{
    HomePageFixture f;
    f.addElement(0, 2, 1, "不显示", 3, false, 1);
    reportLists().owners = {{"老板日报", 501, "Fake.Report", "gl", "P", "True"},
                            {"老板月报", 502, "Fake.Report", "gl", "Q", "False"}};
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    dlgDataFlowTest ui = inside(page);
    // The first owner's report takes the design label, at its place, and is highlighted.
    QCOMPARE(captions(page), QStringList({"老板日报", "老板月报"}));
    QCOMPARE(homepage::tagOf(ui.lblSub.at(0)), QStringLiteral("501;Fake.Report;gl;P;老板日报;True"));
    QCOMPARE(homepage::twTop(ui.lblSub.at(0)), 215.0);
    QCOMPARE(homepage::twTop(ui.lblBack), 215.0 - 80);
    QVERIFY(ui.lblBack->isVisibleTo(page));
    events().clear();
    click(ui.lblSub.at(0));
    QCOMPARE(events().filter("loadAPPfunc").size(), 1);
    QVERIFY(events().filter("loadAPPfunc").first().contains(QStringLiteral("FFuncName=老板日报")));
}

void tst_HomePage::reportListScrollsAndHovers()
{
    HomePageFixture f;
    for (int i = 0; i < 12; ++i)
        f.addElement(0, 2, i, QStringLiteral("报表%1").arg(i), 3, true, i);
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    dlgDataFlowTest ui = inside(page);
    // A list area of 2000 twips: labels 180 high every 330 from 215 leave five fitting.
    homepage::moveTw(ui.picContent, homepage::kKeep, homepage::kKeep, homepage::kKeep, 2000);
    ui.SetupReportScroll();
    QVERIFY(ui.VScrollRpt->isVisibleTo(page));
    QCOMPARE(ui.VScrollRpt->maximum(), 7);
    QCOMPARE(ui.VScrollRpt->pageStep(), 5);
    QCOMPARE(int(ui.mReportTop), 215);
    // Only the labels inside the list area are shown widgets, so that a list of any length appears
    // at once (each shown widget costs every repaint a walk over all its siblings).
    const auto shownLabels = [&ui, page] {
        QList<int> shown;
        for (int i = 0; i < ui.lblSub.size(); ++i) {
            if (ui.lblSub.at(i)->isVisibleTo(page))
                shown << i;
        }
        return shown;
    };
    QCOMPARE(shownLabels(), QList<int>({0, 1, 2, 3, 4, 5}));

    ui.VScrollRpt->setValue(ui.VScrollRpt->maximum());
    QLabel *last = ui.lblSub.at(11);
    QCOMPARE(homepage::twTop(last) + 1.5 * homepage::twHeight(last), 2000.0);
    QCOMPARE(shownLabels(), QList<int>({6, 7, 8, 9, 10, 11}));
    ui.lblSub_MouseMove(11, 0, 0, 0, 0);
    QCOMPARE(homepage::twTop(ui.lblBack), homepage::twTop(last) - 80);
    QCOMPARE(homepage::twTop(ui.imgTool), homepage::twTop(last) - 30);

    ui.VScrollRpt->setValue(0);
    QCOMPARE(homepage::twTop(ui.lblSub.at(0)), 215.0);
    QCOMPARE(homepage::twTop(last), 215.0 + 11 * 330);
    QCOMPARE(homepage::twTop(ui.lblBack), homepage::twTop(last) - 80);
    QCOMPARE(shownLabels(), QList<int>({0, 1, 2, 3, 4, 5}));
    // A label of the list below the area still takes the highlight, as any label of the list does.
    ui.lblSub_MouseMove(10, 0, 0, 0, 0);
    QCOMPARE(homepage::twTop(ui.lblBack), homepage::twTop(ui.lblSub.at(10)) - 80);

    // Everything fits again: the bar hides.
    homepage::moveTw(ui.picContent, homepage::kKeep, homepage::kKeep, homepage::kKeep, 8000);
    ui.SetupReportScroll();
    QVERIFY(!ui.VScrollRpt->isVisibleTo(page));
    QCOMPARE(shownLabels().size(), 12);
}

void tst_HomePage::linksTaggedFromElementsAndStandardReports()
{
    HomePageFixture f;
    f.addElement(0, 1, 2, "客户资料", 1, true, 2);
    f.addElement(0, 1, 1, "供应商资料", 1, true, 1);
    f.addElement(0, 1, 3, "隐藏", 1, false, 3);
    reportLists().standard = {{"资产负债表", 1, "Fake.Report", "gl", "A", "True"},
                              {"利润表", 2, "Fake.Report", "gl", "B", "True"},
                              {"利润表", 3, "Fake.Report", "gl", "C", "True"}};
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    dlgDataFlowTest ui = inside(page);
    QCOMPARE(ui.lblLeft[0]->text(), QStringLiteral("供应商资料"));
    QCOMPARE(homepage::tagOf(ui.lblLeft[0]), QStringLiteral("0|1|1"));
    QCOMPARE(homepage::tagOf(ui.lblLeft[1]), QStringLiteral("0|1|2"));
    QCOMPARE(ui.lblLeft[2]->text(), QStringLiteral("采购价格资料"));
    QVERIFY(homepage::tagOf(ui.lblLeft[2]).isEmpty());
    QCOMPARE(homepage::tagOf(ui.lblBottom[0]), QStringLiteral("1;Fake.Report;gl;A;资产负债表;True"));
    QCOMPARE(homepage::tagOf(ui.lblBottom[1]), QStringLiteral("3;Fake.Report;gl;C;利润表;True")); // the last wins

    // A seventh master-data row is an error after six links are set.
    for (int i = 4; i <= 8; ++i)
        f.addElement(0, 1, i, QStringLiteral("资料%1").arg(i), 1, true, i);
    ui.LoadElements();
    QVERIFY_THROWS_EXCEPTION(platform::ComError, ui.FillMasterDataLinks());
    QCOMPARE(ui.lblLeft[5]->text(), QStringLiteral("资料7"));
}

// ---- launching ----

void tst_HomePage::clickRouting()
{
    HomePageFixture f;
    f.addElement(0, 2, 1, "常用报表", 3, true, 1);
    f.addElement(0, 1, 1, "供应商资料", 1, true, 1);
    reportLists().owners = {{"老板报表", 501, "Fake.Report", "gl", "A|B|C", "True"},
                            {"坏组件", 502, "No.Such", "gl", "", "False"}};
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    dlgDataFlowTest ui = inside(page);

    // A common report: element launch through the automation service, with FNoFilter.
    events().clear();
    click(ui.lblSub.at(0));
    QTRY_COMPARE(events().filter("RunFunction").size(), 1);
    const QString report = events().filter("RunFunction").first();
    for (const char *pair : {"FUNCID=101", "OTHERPARAM=p101", "FSubSystemID=s101", "FNoFilter=false",
                             "FQAVCaption=常用报表", "FClassName=Fake.Element"})
        QVERIFY2(report.contains(QString::fromUtf8(pair)), qPrintable(report));

    // A master-data link: no FNoFilter.
    events().clear();
    click(ui.lblLeft[0]);
    QTRY_COMPARE(events().filter("RunFunction").size(), 1);
    QVERIFY(!events().filter("RunFunction").first().contains("FNoFilter"));

    // An owner's report whose parameter holds two "|" still launches by its tag.
    events().clear();
    click(ui.lblSub.at(1));
    QCOMPARE(events().filter("loadAPPfunc").size(), 1);
    const QString owner = events().filter("loadAPPfunc").first();
    for (const char *pair : {"used=1", "ClassObject=Fake.Report", "LoginType=-Straight", "FUNCID=501",
                             "OTHERPARAM=A|B|C", "FFuncName=老板报表", "FClassParam=A|B|C", "FClassName=Fake.Report",
                             "AcctID=1", "UserName=管理员", "FFuncType=true"})
        QVERIFY2(owner.contains(QString::fromUtf8(pair)), qPrintable(owner));
    QVERIFY(!owner.contains("FSubSystemID"));
    QCOMPARE(ui.lblSub.at(1)->cursor().hotSpot(), QPoint(6, 0));

    // A component that cannot be created: the error is shown, the console goes on.
    f.messages.clear();
    click(ui.lblSub.at(2));
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(ui.lblSub.at(2)->cursor().hotSpot(), QPoint(6, 0));

    // A link without a tag does nothing.
    events().clear();
    click(ui.lblLeft[3]);
    QCoreApplication::processEvents();
    QVERIFY(events().filter("RunFunction").isEmpty());
}

void tst_HomePage::statementLinks()
{
    HomePageFixture f;
    reportLists().standard = {{"资产负债表", 1, "Fake.Report", "gl", "A", "True"}};
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    dlgDataFlowTest ui = inside(page);
    // No income statement in the list: the message names the link.
    click(ui.lblBottom[1]);
    QCOMPARE(f.messages.last().text, QStringLiteral("所登录账套中不存在利润表或者用户没有权限！"));
    QCOMPARE(f.messages.last().title, QStringLiteral("宁伽提示"));
    events().clear();
    click(ui.lblBottom[0]);
    QCOMPARE(events().filter("loadAPPfunc").size(), 1);
    // Cash flow: only with exactly one (0, 3, 5) row, shown or not.
    click(ui.lblBottom[2]);
    QCoreApplication::processEvents();
    QVERIFY(events().filter("RunFunction").isEmpty());
    f.addElement(0, 3, 5, "现金流量表", 3, false, 9);
    click(ui.lblBottom[2]);
    QTRY_COMPARE(events().filter("RunFunction").size(), 1);
    QVERIFY(!events().filter("RunFunction").first().contains("FNoFilter"));
    f.addElement(0, 3, 5, "重复", 3, false, 9);
    click(ui.lblBottom[2]);
    QCoreApplication::processEvents();
    QCOMPARE(events().filter("RunFunction").size(), 1);
}

void tst_HomePage::statementLinksWithoutTheStandardList()
{
    HomePageFixture f;
    reportLists().standardMissing = true;
    reportLists().owners = {{"老板报表", 501, "Fake.Report", "gl", "P", "True"}};
    f.addElement(0, 3, 5, "现金流量表", 3, false, 9);
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    dlgDataFlowTest ui = inside(page);
    // No standard list at all: every statement link keeps its empty tag, the cash flow's too,
    // and says so when clicked; the owner's reports are listed as ever.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(homepage::tagOf(ui.lblBottom[i]).isEmpty());
        f.messages.clear();
        events().clear();
        click(ui.lblBottom[i]);
        QCoreApplication::processEvents();
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(f.messages.last().text,
                 QStringLiteral("所登录账套中不存在%1或者用户没有权限！").arg(ui.lblBottom[i]->text()));
        QVERIFY(events().filter("RunFunction").isEmpty());
    }
    QCOMPARE(captions(page), QStringList({"老板报表"}));
}

void tst_HomePage::launchTagWithSemicolonInAValue_data()
{
    QTest::addColumn<QVariantList>("row");      // FFuncName, FDetailFuncID, FClassName, FSubFuncID, FClassParam, FFuncType
    QTest::addColumn<QStringList>("launched"); // pairs of the dictionary; empty: the launch fails with a message
    // The tag is split at every ";": the fields after the value move one place on.
    QTest::newRow("in the parameter: the next field becomes the name")
        << QVariantList{"1", 501, "Fake.Report", "gl", "A;B", "True"}
        << QStringList{"OTHERPARAM=A", "FClassParam=A", "FFuncName=B", "FFuncType=true", "FUNCID=501"};
    QTest::newRow("in the parameter: the name becomes the type, which is no Boolean")
        << QVariantList{"老板报表", 501, "Fake.Report", "gl", "A;B", "True"} << QStringList{};
    QTest::newRow("in the type: the extra field is left over")
        << QVariantList{"老板报表", 501, "Fake.Report", "gl", "P", "0;x"}
        << QStringList{"OTHERPARAM=P", "FFuncName=老板报表", "FFuncType=false"};
}

void tst_HomePage::launchTagWithSemicolonInAValue()
{
    QFETCH(QVariantList, row);
    QFETCH(QStringList, launched);
    HomePageFixture f;
    reportLists().owners = {row};
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    f.messages.clear();
    events().clear();
    click(inside(page).lblSub.at(0));
    QCoreApplication::processEvents();
    const QStringList launches = events().filter("loadAPPfunc");
    if (launched.isEmpty()) {
        QVERIFY(launches.isEmpty());
        QCOMPARE(f.messages.count(), 1);
        QCOMPARE(inside(page).lblSub.at(0)->cursor().hotSpot(), QPoint(6, 0)); // the hand again
        return;
    }
    QCOMPARE(launches.size(), 1);
    QCOMPARE(f.messages.count(), 0);
    for (const QString &pair : std::as_const(launched))
        QVERIFY2(launches.first().contains(pair), qPrintable(launches.first()));
}

void tst_HomePage::settingsCancelledLeavesPage()
{
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    QPointer<dlgDataFlow> guard(page);
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    inside(page).imgSet_Click();
    QCoreApplication::processEvents();
    QVERIFY(guard);
}

void tst_HomePage::settingsSavedRebuildsPageWithTheNewList()
{
    HomePageFixture f;
    f.addElement(0, 2, 1, "第一个", 3, true, 1);
    f.addElement(0, 2, 2, "加进来", 3, false, 2);
    f.openLocal();
    dlgDataFlow *page = f.showPage();
    QCOMPARE(captions(page), QStringList({"第一个"}));
    QPointer<dlgDataFlow> guard(page);
    QTimer::singleShot(0, [] {
        // The user adds the hidden report, saves and leaves.
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        for (const char *button : {"cmdAdd", "cmdOK", "cmdExit"})
            QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    });
    page->SetReport();
    QCOMPARE(f.messages.last().text, QStringLiteral("保存成功!"));
    // A new login and a new page, built from the saved choice.
    QTRY_VERIFY(!guard);
    framework::MDIMain *main = framework::MDIMain::existing();
    QTRY_VERIFY(main->homePage());
    QTRY_VERIFY(framework::gHomePageReady);
    auto *fresh = qobject_cast<dlgDataFlow *>(main->homePage());
    QVERIFY(fresh);
    QCOMPARE(captions(fresh), QStringList({"第一个", "加进来"}));
}

void tst_HomePage::importRefreshesOnlyWhenChanged()
{
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    QPointer<dlgDataFlow> guard(page);
    page->imgImport_Click();
    QCOMPARE(events().filter("Import").last(), QStringLiteral("Import version=3 dir=1"));
    QCoreApplication::processEvents();
    QVERIFY(guard);
    importScript().hasChanged = true;
    page->imgImport_Click();
    QVERIFY(guard); // not inside its own handler
    QTRY_VERIFY(!guard);
    QTRY_VERIFY(framework::MDIMain::existing()->homePage());
    QTRY_VERIFY(framework::gHomePageReady);
}

void tst_HomePage::refreshDuringModalDialogWaits()
{
    HomePageFixture f;
    dlgDataFlow *page = f.showPage();
    QPointer<dlgDataFlow> guard(page);
    framework::MDIMain *main = framework::MDIMain::existing();
    bool stillThere = false;
    QTimer::singleShot(0, [&] {
        // An automation refresh arrives while the page's dialog is open.
        main->RefreshEnvironment(false);
        QCoreApplication::processEvents();
        stillThere = bool(guard);
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    page->SetReport();
    QVERIFY(stillThere);
    QVERIFY(guard);
    QTRY_VERIFY(!guard); // the refresh ran after the dialog
    QTRY_VERIFY(main->homePage());
}

QV_TEST_MAIN(tst_HomePage)
#include "tst_homepage.moc"
