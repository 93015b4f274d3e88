// The command bar's model without a display: bands, tools, pool, layouts, late binding, keys and
// the band event.
#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/ui/barcollections.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/keycodes.h"
#include "mainbarfixture.h"
#include "testmain.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::platform;
using qv::test::mainBarFixture;

namespace {

// Collects a band's tool names in band order, so a whole band can be checked against one list in a
// single QCOMPARE.
QStringList toolNames(const Band *band)
{
    QStringList names;
    for (const Tool *t : band->tools())
        names.append(t->name());
    return names;
}

// Runs the statement and compares the number of the ComError it throws with the expected number. A
// statement that throws nothing leaves the number at 0, so expecting a nonzero number also proves
// that the throw happened. Exceptions of other types are not caught here. The do/while(false)
// wrapper lets the macro stand as a single statement before a semicolon.
#define QCOMPARE_COMERROR(statement, expectedNumber)                                                        \
    do {                                                                                                   \
        int number_ = 0;                                                                                   \
        try {                                                                                              \
            statement;                                                                                     \
        } catch (const ComError &e) {                                                                      \
            number_ = e.number();                                                                          \
        }                                                                                                  \
        QCOMPARE(number_, expectedNumber);                                                                 \
    } while (false)

} // namespace

// Tests CommandBar, Band and Tool with no window: loading and saving layouts, lookups by index and
// by name, copying tools between bars, late-bound access through dispatch, and key handling. No
// bar is shared between slots, so nothing one test changes reaches the next.
class TestCommandBar : public QObject
{
    Q_OBJECT
private slots:
    // The fixture layout loaded here is the one most other tests rely on. It has nine bands with
    // the menu bar first, and each menu-bar tool names the popup band it opens.
    void loadsBandsToolsAndPool()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        QCOMPARE(bar.bandCount(), 9);
        QCOMPARE(bar.band(0)->name(), QStringLiteral("Menu"));
        QCOMPARE(bar.band(0)->type(), int(Band::MenuBar));
        QCOMPARE(toolNames(bar.band(0)), QStringList({"mnuSystem", "mnuConfigs", "mnuWindow", "mnuHelp"}));
        // A menu-bar tool is tied to its popup by subBand: the second title opens the band named
        // mnuSet.
        QCOMPARE(bar.band(0)->tool(1)->subBand(), QStringLiteral("mnuSet"));

        const Band *window = bar.band(QStringLiteral("mnuWindow"));
        QVERIFY(window);
        QCOMPARE(window->type(), int(Band::Popup));
        QCOMPARE(window->count(), 4);
        QCOMPARE(window->tool(2)->caption(), QStringLiteral("垂直平铺(&V)"));
        QCOMPARE(window->tool(2)->tag(), 2);
        // Two tools in mnuWindow share the name Arrange. findTool returns the first match, id 201,
        // and does not fail on the duplicate.
        QCOMPARE(window->findTool(QStringLiteral("Arrange"))->id(), 201);   // first of a shared name

        const Band *system = bar.band(QStringLiteral("mnuSystem"));
        QCOMPARE(system->tool(3)->description(), QStringLiteral("清除当前账户滞留在网络控制中的任务"));
        // Quit is the fifth tool (index 4, as namesMatchIgnoringCase also shows), and beginGroup
        // marks it as starting a new group.
        QVERIFY(system->tool(4)->beginGroup());
        QCOMPARE(system->tool(4)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(bar.band(QStringLiteral("Standard"))->options(), 64);
        QCOMPARE(bar.band(QStringLiteral("Standard"))->tool(0)->positionCode(), 3);
        QCOMPARE(bar.band(QStringLiteral("Standard"))->tool(1)->displayStyle(), 16);
        // backColor is compared as the plain integer stored in the layout.
        QCOMPARE(bar.backColor(), 15790320);

        // Pool tools are on no band and reached by name.
        QVERIFY(bar.poolTool(QStringLiteral("ShowCaption")));
        // Pool tools keep their own state, here the checked flag, even though they sit on no band.
        QVERIFY(bar.poolTool(QStringLiteral("ShowCaption"))->checked());
        QCOMPARE(bar.poolTool(QStringLiteral("MenuCheck"))->category(), QStringLiteral("Window"));
        // band() is null for a pool tool while bar() still reaches the owning bar. A tool on a
        // band answers both, as the last check shows.
        QVERIFY(!bar.poolTool(QStringLiteral("MenuCheck"))->band());
        QCOMPARE(bar.poolTool(QStringLiteral("MenuCheck"))->bar(), &bar);
        // Pool names are kept apart from band names, so a band lookup by a pool tool's name finds
        // nothing.
        QVERIFY(!bar.band(QStringLiteral("MenuCheck")));
        QCOMPARE(bar.band(QStringLiteral("mnuHelp"))->tool(0)->band(), bar.band(QStringLiteral("mnuHelp")));
    }

    // Band and tool names match without regard to letter case, as the frame's own index does.
    void namesMatchIgnoringCase()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        // Lowercase and original case must give the same pointer. The next check makes sure that
        // pointer is not null, because two nulls would also compare equal.
        QCOMPARE(bar.band(QStringLiteral("menu")), bar.band(QStringLiteral("Menu")));
        QVERIFY(bar.band(QStringLiteral("menu")));
        QCOMPARE(bar.band(QStringLiteral("mnuSystem"))->findTool(QStringLiteral("quit"))->name(), QStringLiteral("Quit"));
        QCOMPARE(bar.band(QStringLiteral("MNUSYSTEM"))->indexOf(QStringLiteral("QUIT")), 4);
        // Because band names are compared without regard to case, MENU clashes with the existing
        // Menu band and addBand throws.
        QVERIFY_THROWS_EXCEPTION(ComError, bar.addBand(QStringLiteral("MENU")));
        // Renaming a band to its own name in another case must not be taken as a clash with
        // itself. The test passes if nothing throws here.
        bar.band(QStringLiteral("mnuSystem"))->setName(QStringLiteral("MnuSystem")); // its own name in other case
    }

    void insertsAndRemovesByIndex()
    {
        CommandBar bar;
        // addBand returns the new band, which then owns the tools added to it.
        Band *band = bar.addBand(QStringLiteral("mnuSystem"), Band::Popup);
        band->addTool(QStringLiteral("A"), 1);
        band->addTool(QStringLiteral("C"), 3);
        // insertTool places the tool before the one at the given index, takes ownership of it and
        // returns it.
        Tool *b = band->insertTool(1, new Tool(QStringLiteral("B"), 2));
        QCOMPARE(toolNames(band), QStringList({"A", "B", "C"}));
        QCOMPARE(b->band(), band);
        // Index 3 equals the current count, so the tool is appended at the end rather than
        // refused.
        band->insertTool(3, new Tool(QStringLiteral("D"), 4));   // at the end
        band->insertTool(0, new Tool(QStringLiteral("Z"), 0));
        QCOMPARE(toolNames(band), QStringList({"Z", "A", "B", "C", "D"}));

        // Removal from the last index down, as the bar is stripped.
        QPointer<Tool> removed = band->tool(4);
        // Walking the indices downward keeps the indices not yet visited valid while tools are
        // removed. Walking upward would skip the tool that follows each removal.
        for (int i = band->count() - 1; i >= 0; --i) {
            if (band->tool(i)->name() != QLatin1String("B"))
                band->removeTool(i);
        }
        QCOMPARE(toolNames(band), QStringList({"B"}));
        // removeTool detaches the tool at once but defers its deletion. A handler still holding
        // the pointer can read the tool until deferred deletes are processed.
        QVERIFY(removed);   // still readable until the event loop runs
        QCOMPARE(removed->name(), QStringLiteral("D"));
        QVERIFY(!removed->band());
        // Processing deferred deletes is what finally destroys the removed tool, so the QPointer
        // is null afterward.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!removed);
    }

    void indexErrors()
    {
        CommandBar bar;
        Band *band = bar.addBand(QStringLiteral("x"));
        band->addTool(QStringLiteral("A"), 1);
        // An index one past the end and a negative index are both refused with error 9.
        QCOMPARE_COMERROR(band->tool(1), 9);
        QCOMPARE_COMERROR(band->tool(-1), 9);
        QCOMPARE_COMERROR(band->removeTool(1), 9);
        // The tool lives on the stack. If a refused insert still took ownership of it, the tool
        // would later be deleted twice, so it must stay without a parent.
        Tool spare;   // refused: stays the caller's
        QCOMPARE_COMERROR(band->insertTool(3, &spare), 9);
        QVERIFY(!spare.parent());
        // A null tool gets error 91, which is a different error from a bad index.
        QCOMPARE_COMERROR(band->insertTool(0, nullptr), 91);
        QCOMPARE_COMERROR(bar.band(1), 9);
        QCOMPARE_COMERROR(bar.removeBand(5), 9);
        // A second band named x is refused with error 5.
        QCOMPARE_COMERROR(bar.addBand(QStringLiteral("x")), 5);   // names are unique
        // 7 is not an accepted band type and is refused with error 380.
        QCOMPARE_COMERROR(bar.addBand(QStringLiteral("y"), 7), 380);
        // None of the failed calls changed the band: it still holds only A.
        QCOMPARE(band->count(), 1);
    }

    void toolsOfAnotherBarAreCopied()
    {
        CommandBar child;
        child.loadLayout(mainBarFixture());
        CommandBar frame;
        Band *target = frame.addBand(QStringLiteral("mnuSystem"), Band::Popup);
        Tool *source = child.band(QStringLiteral("mnuSystem"))->tool(1);
        // A tool that belongs to another bar is not moved. A copy owned by this bar is inserted,
        // and the source stays on its own band.
        Tool *inserted = target->insertTool(0, source);
        QVERIFY(inserted != source);
        QCOMPARE(inserted->bar(), &frame);
        QCOMPARE(source->bar(), &child);
        QCOMPARE(inserted->name(), source->name());
        QCOMPARE(inserted->shortcut(), source->shortcut());
        // After the insert, changes reach only the side they are made on. The copy keeps the
        // caption it had when it was copied, not the source's new caption.
        inserted->setPositionCode(0);
        source->setCaption(QStringLiteral("changed"));
        QCOMPARE(inserted->caption(), QStringLiteral("自动刷新设置"));
        // A free tool is taken over as it is.
        auto *free = new Tool(QStringLiteral("Free"), 9);
        QCOMPARE(target->addTool(free), free);
        QCOMPARE(free->parent(), target);
    }

    void layoutDataRoundTripIntoAnotherBar()
    {
        CommandBar child;
        child.loadLayout(mainBarFixture());
        Tool *t = child.band(QStringLiteral("mnuHelp"))->tool(1);
        // Each property set here must be carried by layoutData. Reading every one back from the
        // copy proves it survives serialization.
        t->setParameterText(QStringLiteral("1;QAVRpt.Sale;12;;销售日报;True"));
        t->setTag(-7);
        t->setChecked(true);
        t->setKind(Tool::Label);
        t->setLayoutCode(3);
        t->setPictureSource(QStringLiteral(":/pictures/check.png"));
        t->setVisible(false);
        child.band(QStringLiteral("mnuHelp"))->setOptions(0x240);

        CommandBar frame;
        frame.addBand(QStringLiteral("Menu"), Band::MenuBar);
        // addBandFromLayout builds a band from one band's data under the name it is given and adds
        // it next to the existing Menu band, which gives a count of 2.
        Band *copy = frame.addBandFromLayout(QStringLiteral("mnuHelp"), child.layoutData(QStringLiteral("mnuHelp")));
        QCOMPARE(frame.bandCount(), 2);
        QCOMPARE(copy->name(), QStringLiteral("mnuHelp"));
        QCOMPARE(copy->caption(), QStringLiteral("帮助(&H)"));
        QCOMPARE(copy->type(), int(Band::Popup));
        QCOMPARE(copy->options(), 0x240);
        // Serializing the copy gives the same bytes as the source, so layoutData output depends
        // only on the band's contents.
        QCOMPARE(frame.layoutData(QStringLiteral("mnuHelp")), child.layoutData(QStringLiteral("mnuHelp")));
        const Tool *c = copy->tool(1);
        QCOMPARE(c->parameterText(), QStringLiteral("1;QAVRpt.Sale;12;;销售日报;True"));
        QCOMPARE(c->tag(), -7);
        QVERIFY(c->checked());
        // This tool was never disabled in this test. Its disabled state comes from the fixture and
        // is carried through the data as well.
        QVERIFY(!c->enabled());
        QVERIFY(!c->visible());
        QCOMPARE(c->kind(), int(Tool::Label));
        QCOMPARE(c->layoutCode(), 3);
        QCOMPARE(c->pictureSource(), QStringLiteral(":/pictures/check.png"));
        QCOMPARE(c->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));

        // Under another name, and the whole bar through a saved layout.
        QCOMPARE(frame.addBandFromLayout(QStringLiteral("Other"), child.layoutData(QStringLiteral("Standard")))->name(),
                 QStringLiteral("Other"));
        CommandBar again;
        // saveLayout and loadLayoutData round trip the whole bar. A second save equal to the first
        // shows that nothing was lost or reordered.
        again.loadLayoutData(child.saveLayout());
        QCOMPARE(again.saveLayout(), child.saveLayout());
    }

    // Each row is malformed in one way: invalid JSON, a wrong top-level type, a field of the wrong
    // type, a non-integral id, a duplicate band name, or a shortcut that cannot be parsed.
    void badLayoutsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not json") << QByteArray("{bands: ");
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("bands not array") << QByteArray(R"({"bands": {}})");
        QTest::newRow("band type") << QByteArray(R"({"bands": [{"name": "a", "type": 9}]})");
        QTest::newRow("id text") << QByteArray(R"({"bands": [{"name": "a", "tools": [{"name": "t", "id": "x"}]}]})");
        QTest::newRow("id fraction") << QByteArray(R"({"bands": [{"name": "a", "tools": [{"name": "t", "id": 1.5}]}]})");
        QTest::newRow("tool not object") << QByteArray(R"({"bands": [{"name": "a", "tools": [3]}]})");
        QTest::newRow("duplicate band") << QByteArray(R"({"bands": [{"name": "a"}, {"name": "a"}]})");
        QTest::newRow("bad shortcut") << QByteArray(R"({"bands": [{"name": "a", "tools": [{"name": "t", "shortcut": "Ctrl+Nokey"}]}]})");
        QTest::newRow("pool not array") << QByteArray(R"({"pool": 1})");
    }
    // loadLayoutData must fail with error 5 and leave the layout loaded before it unchanged, so a
    // bad layout never partly replaces a good one.
    void badLayoutsAreRefused()
    {
        QFETCH(QByteArray, data);
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        const QByteArray before = bar.saveLayout();
        QCOMPARE_COMERROR(bar.loadLayoutData(data), 5);
        QCOMPARE(bar.saveLayout(), before);   // left as it was
    }

    // Band data is a single band's object. Empty input and a whole layout (an object with a bands
    // array) are refused just like malformed JSON.
    void badBandDataIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("{\"tools\": [");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("a whole layout") << QByteArray(R"({"bands": []})");
        QTest::newRow("tools not array") << QByteArray(R"({"type": 2, "tools": {}})");
        QTest::newRow("type") << QByteArray(R"({"type": -1, "tools": []})");
        QTest::newRow("tool id") << QByteArray(R"({"type": 2, "tools": [{"name": "t", "id": true}]})");
    }
    void badBandDataIsRefused()
    {
        QFETCH(QByteArray, data);
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        // Each refused row must leave the bar with its nine fixture bands.
        QCOMPARE_COMERROR(bar.addBandFromLayout(QStringLiteral("new"), data), 5);
        QCOMPARE(bar.bandCount(), 9);
    }

    void layoutFileErrors()
    {
        CommandBar bar;
        // A layout file that does not exist gives error 53. Asking for the data of an unknown band
        // gives error 5.
        QCOMPARE_COMERROR(bar.loadLayout(QStringLiteral("/nonexistent/bar.json")), 53);
        QCOMPARE_COMERROR(bar.layoutData(QStringLiteral("nope")), 5);
        bar.loadLayout(mainBarFixture());
        // Adding from data under the name of an existing band fails with 5, just as addBand does.
        QCOMPARE_COMERROR(bar.addBandFromLayout(QStringLiteral("Menu"), bar.layoutData(QStringLiteral("mnuHelp"))), 5);
    }

    void relativePicturesResolveAgainstTheLayoutFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("bar.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"bands": [{"name": "a", "tools": [{"name": "t", "picture": "pics/t.png"},
                    {"name": "u", "picture": ":/x.png"}]}]})");
        file.close();
        CommandBar bar;
        bar.loadLayout(file.fileName());
        // A relative picture path is resolved against the directory of the layout file. A Qt
        // resource path starting with ":/" is kept as written.
        QCOMPARE(bar.band(0)->tool(0)->pictureSource(), dir.filePath(QStringLiteral("pics/t.png")));
        QCOMPARE(bar.band(0)->tool(1)->pictureSource(), QStringLiteral(":/x.png"));
    }

    void reachableByName()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        // Bands and Tools are collection objects reached through dispatch by property and method
        // name. Item accepts a band name as well as a zero-based index, as the "Menu" and 8
        // lookups show.
        QObject *bands = variantObject(dispatch::get(&bar, QStringLiteral("Bands")));
        QCOMPARE(dispatch::get(bands, QStringLiteral("Count")).toInt(), 9);
        QObject *menu = variantObject(dispatch::call(bands, QStringLiteral("Item"), {QStringLiteral("Menu")}));
        QCOMPARE(menu, bar.band(0));
        QCOMPARE(variantObject(dispatch::call(bands, QStringLiteral("Item"), {8})), bar.band(8));
        // Type 1 is the value of Band::MenuBar, since the first test finds the Menu band to be of
        // that type.
        QCOMPARE(dispatch::get(menu, QStringLiteral("Type")).toInt(), 1);
        QObject *tools = variantObject(dispatch::get(menu, QStringLiteral("Tools")));
        QCOMPARE(dispatch::get(tools, QStringLiteral("Count")).toInt(), 4);
        QObject *tool = variantObject(dispatch::call(tools, QStringLiteral("Item"), {3}));
        QCOMPARE(dispatch::get(tool, QStringLiteral("Caption")).toString(), QStringLiteral("帮助(&H)"));

        // Every late-bound set lands on the same Tool object that the typed API reads back.
        // Shortcut accepts text and is parsed into a QKeySequence.
        dispatch::set(tool, QStringLiteral("Checked"), true);
        dispatch::set(tool, QStringLiteral("Tag"), 42);
        dispatch::set(tool, QStringLiteral("ParameterText"), QStringLiteral("a;b"));
        dispatch::set(tool, QStringLiteral("PositionCode"), 4);
        dispatch::set(tool, QStringLiteral("DisplayStyle"), 34);
        dispatch::set(tool, QStringLiteral("Shortcut"), QStringLiteral("Ctrl+H"));
        const Tool *t = bar.band(0)->tool(3);
        QVERIFY(t->checked());
        QCOMPARE(t->tag(), 42);
        QCOMPARE(t->parameterText(), QStringLiteral("a;b"));
        QCOMPARE(t->positionCode(), 4);
        QCOMPARE(t->displayStyle(), 34);
        QCOMPARE(t->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));

        // Insert a tool of another bar and remove it again, late-bound.
        CommandBar other;
        Tool *foreign = other.addBand(QStringLiteral("b"))->addTool(QStringLiteral("Extra"), 77);
        // The foreign tool crosses as a QObject variant. Insert copies it as insertTool does, so
        // the result is a new object placed at index 0 of this bar's band.
        QObject *inserted = variantObject(
            dispatch::call(tools, QStringLiteral("Insert"), {0, objectVariant(static_cast<QObject *>(foreign))}));
        QVERIFY(inserted && inserted != foreign);
        QCOMPARE(bar.band(0)->tool(0)->id(), 77);
        // Remove also accepts a tool name, and the band is back to its four fixture tools.
        dispatch::call(tools, QStringLiteral("Remove"), {QStringLiteral("Extra")});
        QCOMPARE(bar.band(0)->count(), 4);

        // The bar's own members.
        QCOMPARE(variantObject(dispatch::call(&bar, QStringLiteral("PoolTool"), {QStringLiteral("ShowCaption")})),
                 bar.poolTool(QStringLiteral("ShowCaption")));
        // GetLayoutData gives the same bytes as the typed layoutData.
        const QByteArray data = dispatch::call(&bar, QStringLiteral("GetLayoutData"), {QStringLiteral("mnuHelp")}).toByteArray();
        QCOMPARE(data, bar.layoutData(QStringLiteral("mnuHelp")));
        dispatch::set(&bar, QStringLiteral("LocaleString"), QStringLiteral("自定义;工具栏;"));
        QCOMPARE(bar.localeString(), QStringLiteral("自定义;工具栏;"));
        dispatch::set(&bar, QStringLiteral("FontName"), QStringLiteral("宋体"));
        dispatch::set(&bar, QStringLiteral("FontSize"), 9);
        // FontName and FontSize set through dispatch end up in the bar's font.
        QCOMPARE(bar.font().family(), QStringLiteral("宋体"));
        QCOMPARE(bar.font().pointSizeF(), 9.0);
        // RecalcLayout can be called late-bound on a bar that is attached to no window.
        dispatch::call(&bar, QStringLiteral("RecalcLayout"));
        // Late-bound Item with an unknown name, or with index 4 on a band of four tools, throws
        // error 9 as typed access does.
        QCOMPARE_COMERROR(dispatch::call(bands, QStringLiteral("Item"), {QStringLiteral("none")}), 9);
        QCOMPARE_COMERROR(dispatch::call(tools, QStringLiteral("Item"), {4}), 9);
    }

    void creatableByProgId()
    {
        // The component registry creates a CommandBar from its ProgID string, so a host that
        // creates components by name gets the real class.
        const ComPtr object = ComponentRegistry::instance().create(QStringLiteral("QvMain.CommandBar"));
        QVERIFY(qobject_cast<CommandBar *>(object.get()));
    }

    void keyTable_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("clicked");   // empty: the key is not a shortcut
        // As the rows use it, shift is a bit mask: 1 for Shift, 2 for Ctrl and 4 for Alt, so 3 is
        // Ctrl+Shift and 6 is Ctrl+Alt. Modifiers must match exactly, which is why Ctrl+Shift+Q
        // and Ctrl+Alt+Q fire nothing.
        QTest::newRow("Ctrl+Q") << 81 << 2 << "Quit";
        QTest::newRow("Ctrl+I") << 73 << 2 << "mnuDataTransfer";
        // Shortcuts of toolbar bands are found as well as those of menus.
        QTest::newRow("Ctrl+P on a toolbar") << 80 << 2 << "Print";
        QTest::newRow("F5") << 116 << 0 << "RefreshA";
        QTest::newRow("F1") << 112 << 0 << "miHContents";
        QTest::newRow("Shift+F5") << 116 << 1 << "";
        QTest::newRow("Ctrl+Shift+Q") << 81 << 3 << "";
        QTest::newRow("Q alone") << 81 << 0 << "";
        QTest::newRow("Ctrl+T disabled tool") << 84 << 2 << "";
        QTest::newRow("Ctrl+Alt+Q") << 81 << 6 << "";
    }
    void keyTable()
    {
        QFETCH(int, keyCode);
        QFETCH(int, shift);
        QFETCH(QString, clicked);
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        QSignalSpy spy(&bar, &CommandBar::toolClicked);
        int code = keyCode;
        int sh = shift;
        // processKeyDown returns true only when it fired a tool, and toolClicked carries that
        // tool. A key that is not a shortcut returns false and emits nothing.
        QCOMPARE(bar.processKeyDown(code, sh), !clicked.isEmpty());
        QCOMPARE(spy.count(), clicked.isEmpty() ? 0 : 1);
        if (!clicked.isEmpty())
            QCOMPARE(spy.at(0).at(0).value<Tool *>()->name(), clicked);
    }

    void hiddenToolsHaveNoShortcut()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        bar.band(QStringLiteral("mnuSystem"))->findTool(QStringLiteral("Quit"))->setVisible(false);
        // Hiding a tool takes its shortcut away: shortcutTool finds nothing for Ctrl+Q.
        QVERIFY(!bar.shortcutTool(81, 2));
        // Pool tools are on no band: their shortcuts do nothing.
        bar.poolTool(QStringLiteral("ShowCaption"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
        // Giving a pool tool a shortcut does not make it reachable, because only tools on bands
        // are searched.
        QVERIFY(!bar.shortcutTool(75, 2));
    }

    void menuBarKeys()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        int code = 121;
        int shift = 0;
        // F10 down opens the menu bar, its key-up does not close it again.
        QVERIFY(bar.processKeyDown(code, shift));
        QVERIFY(bar.isMenuBarActive());
        QVERIFY(bar.processKeyUp(code, shift));
        QVERIFY(bar.isMenuBarActive());
        // A key-up of F10 alone (its key-down went elsewhere) leaves the menu bar.
        QVERIFY(bar.processKeyUp(code, shift));
        QVERIFY(!bar.isMenuBarActive());
        shift = 1;
        QVERIFY(!bar.processKeyDown(code, shift));   // Shift+F10 is no menu key

        // Alt pressed and released alone opens; Alt with another key between does not.
        code = 18, shift = 4;
        QVERIFY(!bar.processKeyDown(code, shift));
        shift = 0;
        QVERIFY(bar.processKeyUp(code, shift));
        QVERIFY(bar.isMenuBarActive());
        // The menu bar is still active from the step above. Alt+Z matches no menu, and an Alt
        // key-up that follows another key is neither consumed nor toggles anything, so the menu
        // bar stays active.
        code = 18, shift = 4;
        bar.processKeyDown(code, shift);
        code = 90, shift = 4;   // Alt+Z: no menu has Z
        QVERIFY(!bar.processKeyDown(code, shift));
        code = 18, shift = 0;
        QVERIFY(!bar.processKeyUp(code, shift));
        QVERIFY(bar.isMenuBarActive());

        // Alt with a menu's mnemonic letter; its key-up is consumed.
        CommandBar other;
        other.loadLayout(mainBarFixture());
        // W is a mnemonic of a menu-bar title, so Alt+W opens the menu bar and its key-up is
        // consumed as well.
        code = 'W', shift = 4;
        QVERIFY(other.processKeyDown(code, shift));
        QVERIFY(other.isMenuBarActive());
        QVERIFY(other.processKeyUp(code, shift));
        code = 'X', shift = 4;   // X is the mnemonic of a menu entry, not of the menu bar
        QVERIFY(!other.processKeyDown(code, shift));
    }

    void keysThroughLateBinding()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        QSignalSpy spy(&bar, &CommandBar::toolClicked);
        // callByRef hands the argument list to processKeyDown by reference. Reached through
        // dispatch, Ctrl+Q fires Quit just as the direct call does.
        QVariantList args{81, 2};
        QVERIFY(dispatch::callByRef(&bar, QStringLiteral("processKeyDown"), args).toBool());
        QCOMPARE(spy.count(), 1);
    }

    void keySequencesToCodes_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("shift");
        QTest::newRow("Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C) << 67 << 2;
        QTest::newRow("Shift+F2") << QKeySequence(Qt::SHIFT | Qt::Key_F2) << 113 << 1;
        QTest::newRow("Ctrl+Shift+F1") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1) << 112 << 3;
        // Keypad keys have their own codes, separate from the main row: keypad 5 is 101 while
        // digit 5 is 53, and keypad plus is 107.
        QTest::newRow("Alt+Backspace") << QKeySequence(Qt::ALT | Qt::Key_Backspace) << 8 << 4;
        QTest::newRow("Ctrl+Insert") << QKeySequence(Qt::CTRL | Qt::Key_Insert) << 45 << 2;
        QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << 46 << 0;
        QTest::newRow("F12") << QKeySequence(Qt::Key_F12) << 123 << 0;
        QTest::newRow("keypad plus") << QKeySequence(Qt::KeypadModifier | Qt::Key_Plus) << 107 << 0;
        QTest::newRow("keypad 5") << QKeySequence(Qt::KeypadModifier | Qt::Key_5) << 101 << 0;
        QTest::newRow("digit 5") << QKeySequence(Qt::Key_5) << 53 << 0;
    }
    void keySequencesToCodes()
    {
        QFETCH(QKeySequence, sequence);
        QFETCH(int, keyCode);
        QFETCH(int, shift);
        // Both directions are checked, so each row must be a pair that maps back exactly.
        QCOMPARE(keys::fromKeySequence(sequence), (keys::KeyState{keyCode, shift}));
        QCOMPARE(keys::toKeySequence(keyCode, shift), sequence);
    }

    void keyEventsToCodes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("shift");
        const int press = QEvent::KeyPress;
        const int release = QEvent::KeyRelease;
        QTest::newRow("Ctrl+C") << press << int(Qt::Key_C) << int(Qt::ControlModifier) << 67 << 2;
        QTest::newRow("Ctrl+Shift+F1") << press << int(Qt::Key_F1) << int(Qt::ControlModifier | Qt::ShiftModifier) << 112 << 3;
        QTest::newRow("F10") << press << int(Qt::Key_F10) << 0 << 121 << 0;
        // For a modifier key's own event, shift gives the state after the event. Pressing Alt
        // yields 4 with no modifier flag set, and releasing Alt yields 0 even though the flag is
        // set.
        QTest::newRow("keypad plus") << press << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 107 << 0;
        // A shifted character maps to the code of the key that produces it. Key_Exclam with Shift
        // gives 49, the 1 key, and plus with Shift gives 187 rather than the keypad's 107.
        QTest::newRow("plus") << press << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 187 << 1;
        QTest::newRow("shifted 1") << press << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 49 << 1;
        QTest::newRow("Alt pressed") << press << int(Qt::Key_Alt) << 0 << 18 << 4;
        QTest::newRow("Alt released") << release << int(Qt::Key_Alt) << int(Qt::AltModifier) << 18 << 0;
        QTest::newRow("Alt+S released") << release << int(Qt::Key_S) << int(Qt::AltModifier) << 83 << 4;
        QTest::newRow("Alt+Backspace") << press << int(Qt::Key_Backspace) << int(Qt::AltModifier) << 8 << 4;
        QTest::newRow("Shift+Delete") << press << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 46 << 1;
        // A key with no code maps to 0 and 0.
        QTest::newRow("no code") << press << int(Qt::Key_VolumeUp) << 0 << 0 << 0;
    }
    void keyEventsToCodes()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, keyCode);
        QFETCH(int, shift);
        // The event is built directly and not sent, so only the way fromKeyEvent reads type, key
        // and modifiers is tested.
        const QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(keys::fromKeyEvent(&event), (keys::KeyState{keyCode, shift}));
    }

    void bandEventHandsOverTheBand()
    {
        CommandBar bar;
        bar.loadLayout(mainBarFixture());
        QSignalSpy spy(&bar, &CommandBar::bandOpening);
        // fireBandOpening emits bandOpening with the band itself. This is the hook the Window menu
        // handler in the render tests uses to rebuild a band before it shows.
        bar.fireBandOpening(bar.band(QStringLiteral("mnuWindow")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Band *>(), bar.band(QStringLiteral("mnuWindow")));
    }
};

QV_TEST_GUILESS_MAIN(TestCommandBar)
#include "tst_commandbar.moc"
