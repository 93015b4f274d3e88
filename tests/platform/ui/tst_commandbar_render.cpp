// The command bar drawn into a main window: menus with captions, separators and check marks,
// the Window menu rebuilt as it opens, toolbars, clicks, and changes shown.
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/ui/commandbar.h"
#include "mainbarfixture.h"
#include "testmain.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

using namespace qv::platform;
using qv::test::mainBarFixture;

namespace {

// Entries of a menu: captions, "-" for a separator, a leading "*" for a check mark.
QStringList entries(const QWidget *menu)
{
    // Hidden actions are skipped so the list matches what a user sees. Taking a QWidget lets the
    // same helper read menus, the menu bar and toolbars.
    QStringList list;
    for (const QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            list.append(QStringLiteral("-"));
        else
            list.append((a->isChecked() ? QStringLiteral("*") : QString()) + a->text());
    }
    return list;
}

QIcon square(const QColor &color)
{
    // A 16×16 solid-colour icon is enough to make a picture non-null and to let its pixel colour
    // be checked.
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Opens a menu of the menu bar as a click on its title does, and waits until it shows.
bool openMenu(QMainWindow &window, QMenu *menu)
{
    // Making the menu's action active on the menu bar pops the menu up. qWaitFor runs the event
    // loop until the menu shows and returns false if it times out.
    window.menuBar()->setActiveAction(menu->menuAction());
    return QTest::qWaitFor([menu] { return menu->isVisible(); });
}

struct Fixture
{
    // Members are destroyed in reverse order, so the bar goes before the window it is attached to.
    QMainWindow window;
    CommandBar bar;
    Fixture()
    {
        bar.loadLayout(mainBarFixture());
        window.resize(800, 600);
        bar.attach(&window);
        window.show();
    }
    // Hides every open top-level menu and closes the window, so that cleanup's check for visible
    // top-level widgets passes after each test.
    ~Fixture()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *m = qobject_cast<QMenu *>(w))
                m->hide();
        }
        window.close();
    }
};

} // namespace

class TestCommandBarRender : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Runs after each test. Deferred deletes are processed first so widgets already queued for
        // deletion are not counted. Any top-level widget still visible fails the test, reported by
        // its class name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
    }

    void menusWithCaptionsSeparatorsAndSubMenus()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The menu bar shows the captions of the Menu band's tools in band order.
        QCOMPARE(entries(f.window.menuBar()), QStringList({"系统(&S)", "收藏(&A)", "窗口(&W)", "帮助(&H)"}));
        QMenu *system = f.bar.menuOfBand(QStringLiteral("mnuSystem"));
        QVERIFY(system);
        QCOMPARE(system->title(), QStringLiteral("系统(&S)"));
        QCOMPARE(entries(system), QStringList({"重新登录", "自动刷新设置", "报表导入", "报表设置", "-", "退出系统(&X)"}));
        // A tool's shortcut is shown on its menu action.
        QCOMPARE(system->actions().at(1)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(entries(f.bar.menuOfBand(QStringLiteral("mnuHelp"))),
                 QStringList({"帮助手册(&C)", "日积月累(&T)", "-", "QAV网站(&K)", "在线服务(&O)", "-", "关于(&A)"}));
        // The disabled help tool gives a disabled action.
        QVERIFY(!f.bar.menuOfBand(QStringLiteral("mnuHelp"))->actions().at(1)->isEnabled());
        // Nested: the favourites menu opens the three favourites bands.
        QMenu *favourites = f.bar.menuOfBand(QStringLiteral("mnuSet"));
        QCOMPARE(entries(favourites), QStringList({"单据(&B)", "序时簿(&L)", "报表(&R)", "-", "收藏夹定制(&S)..."}));
        // A tool with a subBand becomes an action that carries its own submenu.
        QVERIFY(favourites->actions().at(0)->menu());
        // A toolbar band becomes a QToolBar and never a menu.
        QVERIFY(f.bar.toolBarOfBand(QStringLiteral("Standard")));
        QVERIFY(!f.bar.menuOfBand(QStringLiteral("Standard")));
    }

    void clickFiresTheModelTool()
    {
        Fixture f;
        QSignalSpy spy(&f.bar, &CommandBar::toolClicked);
        QMenu *window = f.bar.menuOfBand(QStringLiteral("mnuWindow"));
        // Triggering the action emits toolClicked with the model Tool, not the QAction, so
        // handlers can read its tag and other properties.
        window->actions().at(2)->trigger();
        QCOMPARE(spy.count(), 1);
        Tool *tool = spy.at(0).at(0).value<Tool *>();
        QCOMPARE(tool, f.bar.band(QStringLiteral("mnuWindow"))->tool(2));
        QCOMPARE(tool->tag(), 2);
    }

    void checkMarksFollowTheModel()
    {
        Fixture f;
        Tool *tool = f.bar.band(QStringLiteral("mnuWindow"))->tool(0);
        QMenu *window = f.bar.menuOfBand(QStringLiteral("mnuWindow"));
        // An action whose tool is unchecked is not checkable at all. setChecked makes it checkable
        // and checked at once, with no RecalcLayout needed.
        QVERIFY(!window->actions().at(0)->isCheckable());
        tool->setChecked(true);   // shown at once
        QVERIFY(window->actions().at(0)->isChecked());
        QCOMPARE(entries(window).at(0), QStringLiteral("*层叠(&C)"));
        // A click leaves the state to the click handler: unchanged here.
        window->actions().at(0)->trigger();
        QVERIFY(tool->checked());
        QVERIFY(window->actions().at(0)->isChecked());
        tool->setCaption(QStringLiteral("层叠"));
        tool->setEnabled(false);
        QCOMPARE(window->actions().at(0)->text(), QStringLiteral("层叠"));
        QVERIFY(!window->actions().at(0)->isEnabled());
    }

    void windowMenuIsRebuiltBeforeItShows()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QStringList open = {QStringLiteral("主界面")};
        QList<bool> visibleAtEvent;
        // The band event: the window list is rebuilt in the band as the menu opens.
        CommandBar &bar = f.bar;
        // Runs inside bandOpening before the menu is shown, which is why visibleAtEvent records
        // false. It removes the previous MDIChild entries from the end down, then appends one per
        // open window. The first entry starts a group and so gets a separator; the last is checked
        // and given a picture.
        connect(&bar, &CommandBar::bandOpening, &bar, [&](Band *band) {
            visibleAtEvent.append(bar.menuOfBand(band->name()) && bar.menuOfBand(band->name())->isVisible());
            if (band->name() != QLatin1String("mnuWindow"))
                return;
            for (int i = band->count() - 1; i >= 0; --i) {
                if (band->tool(i)->name() == QLatin1String("MDIChild"))
                    band->removeTool(i);
            }
            for (int n = 0; n < open.size(); ++n) {
                Tool *t = band->addTool(QStringLiteral("MDIChild"), 400 + n);
                t->setBeginGroup(n == 0);
                t->setTag(n);
                t->setCaption(open.at(n));
                t->setChecked(n == open.size() - 1);
                if (t->checked())
                    t->setPicture(square(Qt::black));
            }
        });
        QMenu *menu = f.bar.menuOfBand(QStringLiteral("mnuWindow"));
        QVERIFY(openMenu(f.window, menu));
        // Exactly one band event fired for this opening, and the menu was not yet visible when it
        // did, so the rebuilt band is what appears.
        QCOMPARE(visibleAtEvent, QList<bool>({false}));
        // Tools added during the event show in the opening menu without a RecalcLayout.
        QCOMPARE(entries(menu), QStringList({"层叠(&C)", "水平平铺(&H)", "垂直平铺(&V)", "重排图标(&A)", "-", "*主界面"}));
        menu->hide();

        open.append(QStringLiteral("销售日报"));
        QVERIFY(openMenu(f.window, menu));
        // The second opening runs the handler again, and the old window entries are replaced
        // rather than added to.
        QCOMPARE(entries(menu).mid(4), QStringList({"-", "主界面", "*销售日报"}));
        QVERIFY(!menu->actions().last()->icon().isNull());
        // A click on a window entry reaches the handler with the entry's tag.
        QSignalSpy spy(&f.bar, &CommandBar::toolClicked);
        // Index 5 is the first window entry, which carries tag 0.
        menu->actions().at(5)->trigger();
        QCOMPARE(spy.at(0).at(0).value<Tool *>()->tag(), 0);
        menu->hide();
    }

    void structureChangesShowOnRecalcLayout()
    {
        Fixture f;
        // Inserting at 2 places the new title before the Window menu. Structure changes are not
        // shown until RecalcLayout: the menu bar keeps four actions and structureDirty is set.
        f.bar.band(0)->insertTool(2, new Tool(QStringLiteral("mnuView"), 0, QStringLiteral("查看(&V)")))
            ->setSubBand(QStringLiteral("mnuView"));
        Band *view = f.bar.addBand(QStringLiteral("mnuView"), Band::Popup, QStringLiteral("查看"));
        view->addTool(QStringLiteral("ShowCaption"), 901)->setCaption(QStringLiteral("标准显示"));
        QCOMPARE(f.window.menuBar()->actions().size(), 4);
        QVERIFY(f.bar.structureDirty());
        f.bar.RecalcLayout();
        QCOMPARE(entries(f.window.menuBar()), QStringList({"系统(&S)", "收藏(&A)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
        QCOMPARE(entries(f.bar.menuOfBand(QStringLiteral("mnuView"))), QStringList({"标准显示"}));

        // Back to the designed bar.
        f.bar.removeBand(f.bar.indexOfBand(QStringLiteral("mnuView")));
        f.bar.band(0)->removeTool(2);
        f.bar.RecalcLayout();
        QCOMPARE(entries(f.window.menuBar()), QStringList({"系统(&S)", "收藏(&A)", "窗口(&W)", "帮助(&H)"}));
    }

    void recalcLayoutWaitsForAnOpenMenu()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QMenu *help = f.bar.menuOfBand(QStringLiteral("mnuHelp"));
        QVERIFY(openMenu(f.window, help));
        f.bar.band(QStringLiteral("mnuHelp"))->addTool(QStringLiteral("New"), 9)->setCaption(QStringLiteral("新"));
        // The Help menu is open, so RecalcLayout keeps the same QMenu on screen. The rebuild
        // happens only after the menu hides, giving a new QMenu with the added entry, which is why
        // QTRY_VERIFY waits for it.
        f.bar.RecalcLayout();
        QVERIFY(help->isVisible());   // not torn down under the user
        QCOMPARE(f.bar.menuOfBand(QStringLiteral("mnuHelp")), help);
        help->hide();
        QTRY_VERIFY(f.bar.menuOfBand(QStringLiteral("mnuHelp")) != help);
        QCOMPARE(entries(f.bar.menuOfBand(QStringLiteral("mnuHelp"))).last(), QStringLiteral("新"));
    }

    void clickHandlerMayStripTheBar()
    {
        Fixture f;
        Band *system = f.bar.band(QStringLiteral("mnuSystem"));
        CommandBar &bar = f.bar;
        // The handler removes the clicked tool from its own band and rebuilds while the click is
        // still being handled. The tool stays readable until deferred deletes run, after which the
        // action is gone.
        connect(&bar, &CommandBar::toolClicked, &bar, [&](Tool *tool) {
            QCOMPARE(tool->name(), QStringLiteral("Quit"));
            system->removeTool(system->indexOf(tool));
            bar.RecalcLayout();
            QCOMPARE(tool->name(), QStringLiteral("Quit"));   // still readable in the handler
        });
        QPointer<QAction> quit = f.bar.menuOfBand(QStringLiteral("mnuSystem"))->actions().last();
        quit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!quit);
        QVERIFY(!entries(f.bar.menuOfBand(QStringLiteral("mnuSystem"))).contains(QStringLiteral("退出系统(&X)")));
    }

    void toolbarsShowCaptionsByDisplayStyle()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        Band *standard = f.bar.band(QStringLiteral("Standard"));
        for (Tool *t : standard->tools())
            t->setPicture(square(Qt::darkGreen));
        // Late-bound callers hand pictures as they have them.
        QPixmap red(16, 16);
        red.fill(Qt::red);
        // A QPixmap set through dispatch comes back as a QIcon with the same pixels, while a
        // number is refused with error 13.
        dispatch::set(standard->tool(2), QStringLiteral("Picture"), red);
        QCOMPARE(dispatch::get(standard->tool(2), QStringLiteral("Picture")).value<QIcon>().pixmap(16).toImage().pixelColor(3, 3),
                 QColor(Qt::red));
        try {
            dispatch::set(standard->tool(2), QStringLiteral("Picture"), 5);
            QFAIL("a number taken as a picture");
        } catch (const ComError &e) {
            QCOMPARE(e.number(), 13);
        }
        f.bar.RecalcLayout();
        QToolBar *tb = f.bar.toolBarOfBand(QStringLiteral("Standard"));
        QVERIFY(tb);
        QVERIFY(tb->isVisible());
        QCOMPARE(tb->windowTitle(), QStringLiteral("标准"));
        QCOMPARE(entries(tb), QStringList({"刷新", "打印", "-", "关闭"}));
        auto button = [tb](int i) { return qobject_cast<QToolButton *>(tb->widgetForAction(tb->actions().at(i))); };
        // After RecalcLayout, each button's style follows its tool's displayStyle value.
        QCOMPARE(button(0)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);   // 34
        QCOMPARE(button(1)->toolButtonStyle(), Qt::ToolButtonIconOnly);        // 16
        QCOMPARE(button(3)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);  // 0

        // Captions off, as the caption mode does it.
        for (Tool *t : standard->tools())
            t->setDisplayStyle(16);
        f.bar.RecalcLayout();
        QCOMPARE(button(0)->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QSignalSpy spy(&f.bar, &CommandBar::toolClicked);
        QTest::mouseClick(button(3), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Tool *>()->name(), QStringLiteral("Close"));

        // Hiding the band hides its toolbar. Removing the band deletes the QToolBar named
        // band:Standard, and QTRY_VERIFY waits for the deferred delete.
        standard->setVisible(false);
        f.bar.RecalcLayout();
        QVERIFY(!tb->isVisible());
        f.bar.removeBand(f.bar.indexOfBand(QStringLiteral("Standard")));
        f.bar.RecalcLayout();
        QTRY_VERIFY(!f.window.findChild<QToolBar *>(QStringLiteral("band:Standard")));
    }

    void childWindowShowsItsOwnToolBar()
    {
        CommandBar bar;
        bar.addBand(QStringLiteral("mnuFile"), Band::Popup)->addTool(QStringLiteral("Save"), 1);
        Band *plain = bar.addBand(QStringLiteral("Tools"));
        plain->addTool(QStringLiteral("Save"), 1)->setCaption(QStringLiteral("保存"));
        plain->addTool(QStringLiteral("close"), 2)->setCaption(QStringLiteral("关闭"));
        QWidget child;
        // createToolBarWidget builds a toolbar from the bar's non-menu bands under the given
        // widget. RecalcLayout updates that toolbar too, and window() stays null because the bar
        // was never attached.
        QToolBar *tb = bar.createToolBarWidget(&child);
        QCOMPARE(tb->parentWidget(), &child);
        QCOMPARE(entries(tb), QStringList({"保存", "关闭"}));   // the menu band is not in it
        plain->addTool(QStringLiteral("Print"), 3)->setCaption(QStringLiteral("打印"));
        bar.RecalcLayout();
        QCOMPARE(entries(tb), QStringList({"保存", "关闭", "打印"}));
        QSignalSpy spy(&bar, &CommandBar::toolClicked);
        tb->actions().at(1)->trigger();
        QCOMPARE(spy.at(0).at(0).value<Tool *>()->name(), QStringLiteral("close"));
        QVERIFY(!bar.window());
    }

    // A rebuild while the window around the toolbar draws nothing (the frame merging menus) leaves
    // the toolbar drawing again once the window does.
    void childToolBarDrawsAgainAfterARebuildUnderALockedWindow()
    {
        CommandBar bar;
        bar.addBand(QStringLiteral("Tools"))->addTool(QStringLiteral("Save"), 1)->setCaption(QStringLiteral("保存"));
        QWidget frame;
        QWidget child(&frame);
        QToolBar *tb = bar.createToolBarWidget(&child);
        // Turning off updates on the frame also turns them off for the toolbar inside it. After
        // the frame turns them back on, the rebuilt toolbar must draw again.
        frame.setUpdatesEnabled(false);
        bar.RecalcLayout();
        frame.setUpdatesEnabled(true);
        QVERIFY(tb->updatesEnabled());
        // A toolbar its owner stopped keeps that state.
        tb->setUpdatesEnabled(false);
        bar.RecalcLayout();
        QVERIFY(!tb->updatesEnabled());
    }

    void menuKeysOpenAndLeaveTheMenuBar()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        int code = 121;
        int shift = 0;
        // An F10 key-up on its own opens the menu bar and shows the first menu; a second key-up
        // leaves the menu bar and hides that menu.
        QVERIFY(f.bar.processKeyUp(code, shift));
        QTRY_VERIFY(f.bar.isMenuBarActive());
        QVERIFY(f.bar.menuOfBand(QStringLiteral("mnuSystem"))->isVisible());
        QVERIFY(f.bar.processKeyUp(code, shift));
        QTRY_VERIFY(!f.bar.isMenuBarActive());
        QVERIFY(!f.bar.menuOfBand(QStringLiteral("mnuSystem"))->isVisible());

        code = 'H';
        shift = 4;
        // Alt+H on key-down opens the Help menu directly.
        QVERIFY(f.bar.processKeyDown(code, shift));
        QTRY_VERIFY(f.bar.menuOfBand(QStringLiteral("mnuHelp"))->isVisible());
        f.bar.menuOfBand(QStringLiteral("mnuHelp"))->hide();
    }

    void barAndWindowMayGoInEitherOrder()
    {
        // The bar as a child of its window, both going at once.
        auto *window = new QMainWindow;
        // The window owns the bar. Deleting the window deletes the attached bar as its child, and
        // the test passes if that causes no crash.
        auto *bar = new CommandBar(window);
        bar->loadLayout(mainBarFixture());
        bar->attach(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The bar alone: what it drew leaves the window.
        QMainWindow kept;
        auto *own = new CommandBar;
        own->loadLayout(mainBarFixture());
        own->attach(&kept);
        QWidget holder;
        own->createToolBarWidget(&holder);
        // Deleting the bar alone removes its menus and toolbars from the window. The toolbar under
        // holder stays in place but is emptied of actions.
        delete own;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept.menuBar()->actions().isEmpty());
        QVERIFY(!kept.findChild<QToolBar *>());
        QVERIFY(holder.findChild<QToolBar *>()->actions().isEmpty());
    }

    void attachingAnotherWindowMovesTheBar()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        QMainWindow first;
        QMainWindow second;
        bar.attach(&first);
        QCOMPARE(first.menuBar()->actions().size(), 4);
        // Attaching to a second window moves everything drawn: the first window's menu bar is
        // emptied, and its toolbar is gone once deferred deletes run.
        bar.attach(&second);
        QCOMPARE(first.menuBar()->actions().size(), 0);
        QCOMPARE(second.menuBar()->actions().size(), 4);
        QCOMPARE(bar.window(), &second);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first.findChild<QToolBar *>(QStringLiteral("band:Standard")));
    }
};

QV_TEST_MAIN(TestCommandBarRender)
#include "tst_commandbar_render.moc"
