// The demo function components and their view, driven as the console drives them: the function
// through its console interface with a service that hosts the view, the view through a form
// proxy with the console's properties and events.
#include "standinsfixture.h"

#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/com/suiteinterfaces.h"
#include "platform/data/connection.h"
#include "platform/ui/band.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/spreadgrid.h"
#include "platform/ui/tool.h"
#include "testmain.h"

#include <QIcon>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace qv::platform;

namespace {

// The form proxy as the console's child window hands it to a hosted control.
class FakeProxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QObject *ToolBar READ toolBar WRITE setToolBar)
    Q_PROPERTY(QString StatusString READ statusString WRITE setStatusString)
    Q_PROPERTY(QIcon Icon READ icon WRITE setIcon)
public:
    QString caption() const { return m_caption; }
    QObject *toolBar() const { return m_toolBar; }
    QString statusString() const { return m_statusString; }
    QIcon icon() const { return m_icon; }
    // Each setter stores its value and emits PropertyChanged with the property's name.
    void setIcon(const QIcon &i) { m_icon = i; emit PropertyChanged(QStringLiteral("Icon")); }
    void setCaption(const QString &c) { m_caption = c; emit PropertyChanged(QStringLiteral("Caption")); }
    void setToolBar(QObject *t) { m_toolBar = t; emit PropertyChanged(QStringLiteral("ToolBar")); }
    void setStatusString(const QString &s) { m_statusString = s; emit PropertyChanged(QStringLiteral("StatusString")); }
    // Band events are accepted and ignored.
    Q_INVOKABLE void FireBandEvent(QObject *band) { Q_UNUSED(band); }
    // Re-emits a tool click as ToolBarClick. FakeWindow's close handler and the view both react to
    // that signal, and the view's reaction is what refreshFromOwnToolBarAndFromMergedMenu counts.
    // The bUse flag is not read afterwards.
    Q_INVOKABLE void FireToolBarClick(QObject *tool)
    {
        bool use = false;
        emit ToolBarClick(tool, &use);
    }

    QString m_caption;
    // Guarded, so a toolbar the view destroys reads as null instead of dangling.
    QPointer<QObject> m_toolBar;
    QString m_statusString;
    QIcon m_icon;

signals:
    void PropertyChanged(const QString &PropName);
    void ToolBarClick(QObject *Tool, bool *bUse);
};

// The window's control container, as a listener gets it: its Object is the control.
class FakeContainer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *Object READ object)
public:
    QObject *object() const { return m_object; }
    QPointer<QObject> m_object;
};

// One hosted window: the proxy and the control, closing on the "close" tool after asking the
// control, as the console's child window does.
struct FakeWindow
{
    FakeProxy proxy;
    FakeContainer container;
    ComPtr control;
    // closed is set when the control lets the window close. refused counts each time it answered
    // QueryUnload with a request to stay open.
    bool closed = false;
    int refused = 0;

    void connectClose()
    {
        // Only a tool whose Name is "close", in any letter case, starts the QueryUnload question.
        // Example: with the view's CancelClose set, args[1] comes back true, so refused becomes 1
        // and closed stays false.
        QObject::connect(&proxy, &FakeProxy::ToolBarClick, &proxy, [this](QObject *tool, bool *) {
            if (tool->property("Name").toString().compare(QLatin1String("close"), Qt::CaseInsensitive) != 0)
                return;
            // The message name comes first; the second element is the by-reference answer the
            // control fills in.
            QVariantList args{QStringLiteral("QueryUnload"), 0, 0};
            dispatch::callByRef(control.get(), QStringLiteral("NotifyMessage"), args);
            if (args.at(1).toBool())
                ++refused;
            else
                closed = true;
        });
    }
};

// The console's automation service as far as the functions use it.
class FakeService : public QObject
{
    Q_OBJECT
public:
    // The arguments of one ShowForm call, kept so that tests can check what a function asked for.
    struct Call
    {
        QString systemName, progId, formId, title;
        bool global;
    };
    QList<Call> calls;
    // Windows are held through unique_ptr so their addresses stay fixed as the vector grows.
    // connectClose's lambda captures this, and last() hands out references.
    std::vector<std::unique_ptr<FakeWindow>> windows;
    QString showArgument;   // a second argument for Show, as for the form id "REPORTDVK"
    // Another view of the same kind that some other window shows while this request loads.
    ComPtr strayView;
    bool strayViewShown = false;

    // Follows the window's sequence: record the call, create the control from its prog id, let the
    // listener accept it, show it on the proxy, then OnShown. The control is returned only when
    // every step succeeds, otherwise null.
    Q_INVOKABLE QObject *ShowForm(const QString &SystemName, const QString &sCtrlProgID, const QString &sFormID = {},
                                  bool bGlobal = false, const QString &sTitle = {}, bool bRefresh = true,
                                  QObject *oEvnt = nullptr)
    {
        calls.append({SystemName, sCtrlProgID, sFormID, sTitle, bGlobal});
        auto window = std::make_unique<FakeWindow>();
        FakeWindow &w = *window;
        // The window and its Call entry are stored before anything can fail, so they remain even
        // when null is returned.
        windows.push_back(std::move(window));
        w.control = ComponentRegistry::instance().create(sCtrlProgID);
        w.container.m_object = w.control.get();
        w.connectClose();
        // The listener's handshake, as the console's window runs it around Show.
        auto *listener = qobject_cast<IEventListener *>(oEvnt);
        // An event object that is not an IEventListener ends the call before Show. With no event
        // object at all, the handshake is skipped.
        if (oEvnt && !listener)
            return nullptr;
        if (listener && !listener->OnControlAdded(&w.container, &w.proxy))
            return nullptr;
        // The stray view is shown first, on a proxy that lives only for this block. This checks
        // that a view picks up only the launch meant for its own window.
        if (strayView) {
            FakeProxy strayProxy;
            strayViewShown =
                dispatch::call(strayView.get(), QStringLiteral("Show"), {objectVariant(&strayProxy)}).toBool();
        }
        // With showArgument set, Show gets it as a second argument. Otherwise a second argument,
        // false, is added only when bRefresh is false. With both at their defaults, Show gets just
        // the proxy.
        QVariantList args{objectVariant(&w.proxy)};
        if (!showArgument.isEmpty())
            args << showArgument;
        else if (!bRefresh)
            args << false;
        bool shown = dispatch::call(w.control.get(), QStringLiteral("Show"), args).toBool();
        if (shown && listener)
            shown = listener->OnShown();
        return shown ? w.control.get() : nullptr;
    }

    FakeWindow &last() { return *windows.back(); }
};

// Builds the dictionary a function receives from the console, with the function id, subsystem,
// extra parameter and display name under their four keys.
DictionaryPtr launch(const QString &funcId, const QString &subSystem, const QString &param, const QString &name)
{
    DictionaryPtr dict = newDictionary();
    dict->setItem(QStringLiteral("FUNCID"), funcId);
    dict->setItem(QStringLiteral("FSubSystemID"), subSystem);
    dict->setItem(QStringLiteral("OTHERPARAM"), param);
    dict->setItem(QStringLiteral("FFuncName"), name);
    return dict;
}

// The reports a user can open from the console: those of the function list and the owner's
// reports that the catalogue lists; each with its name and the headers of its window's grid.
struct ListedReport
{
    int id;
    const char *name;
    QStringList headers;
};

// Built once as a function-local static. The test rows and the set comparison in
// listedReportsShareNoTitleAndNoFigures both read it, so each listed report needs its id, title
// and exact grid headers here.
const QList<ListedReport> &listedReports()
{
    static const QList<ListedReport> reports{
        {101, "即时库存查询", {"物料代码", "物料名称", "库存数量", "库存金额"}},
        {112, "超储/短缺库存分析表",
         {"物料代码", "物料名称", "规格型号", "单位", "库存数量", "最低库存", "最高库存", "超储(+)/短缺(-)数量"}},
        {171, "仓存收发汇总表",
         {"物料代码", "物料名称", "采购入库数量", "采购入库金额", "入库数量合计", "入库金额合计", "销售出库数量",
          "销售出库金额", "出库数量合计", "出库金额合计"}},
        {119, "采购订单执行情况明细表", {"物料代码", "物料名称", "规格型号", "订货数量", "已入库数量", "未入库数量"}},
        {138, "销售订单执行情况明细表", {"物料代码", "物料名称", "规格型号", "订货数量", "已出库数量", "未出库数量"}},
        {131, "应收款汇总表", {"客户", "发生额", "余额"}},
        {132, "应付款汇总表", {"供应商", "发生额", "余额"}},
        {2167, "销售毛利润表", {"代码", "名称", "规格型号", "销售数量", "销售收入", "销售成本", "毛利"}},
        {2201, "商品销售排行榜", {"商品", "销售数量", "销售金额"}},
        {2202, "业务员销售业绩表", {"业务员", "发票张数", "销售金额"}},
        {3001, "资产负债表", {"项目", "金额"}},
        {3002, "利润表", {"月份", "销售收入", "销售成本", "销售毛利"}},
        {3003, "现金流量表", {"月份", "销售收款", "采购付款", "现金净流量"}},
        {1001, "销售日报表", {"日期", "发票张数", "销售数量", "销售金额", "税额", "价税合计"}},
        {1002, "月度采购汇总表", {"月份", "发票张数", "供应商数", "采购数量", "采购金额", "税额", "价税合计"}},
        {1003, "部门销售业绩表", {"部门代码", "部门", "业务员人数", "客户数", "发票张数", "销售金额"}},
        {1004, "客户回款明细表", {"日期", "单据编号", "客户", "结算方式", "回款金额", "摘要"}},
        {1005, "库存周转分析表", {"物料代码", "物料名称", "库存金额", "销售成本", "周转次数"}},
        {1006, "商品毛利排行表", {"排名", "商品代码", "商品名称", "销售收入", "销售成本", "毛利", "毛利率(%)"}},
        {1009, "供应商到货及时率", {"供应商代码", "供应商", "到货行数", "按时到货", "延迟到货", "及时率(%)"}},
    };
    return reports;
}

// Finds an action by its visible text on the view's QToolBar named tbStandard. Returns null when
// either the bar or the caption is missing.
QAction *toolBarAction(QWidget *view, const QString &caption)
{
    auto *bar = view->findChild<QToolBar *>(QStringLiteral("tbStandard"));
    if (!bar)
        return nullptr;
    for (QAction *action : bar->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

} // namespace

class TestDemoFunc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void functionOpensItsViewThroughTheService_data();
    void functionOpensItsViewThroughTheService();
    void viewToolBarMergesItsMenuAndKeepsItsButtons();
    void subsystemsAndTheirFirstEntry();
    void closeToolAsksTheViewFirst_data();
    void closeToolAsksTheViewFirst();
    void refreshFromOwnToolBarAndFromMergedMenu();
    void badLaunchParameterIsAClearError_data();
    void badLaunchParameterIsAClearError();
    void viewNobodyAskedForDoesNotShow();
    void launchReachesOnlyTheViewOfItsWindow();
    void propsStringPassedToShowNamesTheAccountSet();
    void launchHandedOverDirectlyUsesTheSessionService();
    void listedReportOpensWithItsOwnTitleAndFigures_data();
    void listedReportOpensWithItsOwnTitleAndFigures();
    void listedReportsShareNoTitleAndNoFigures_data();
    void listedReportsShareNoTitleAndNoFigures();
    void unknownReportIsAClearErrorNamingIt_data();
    void unknownReportIsAClearErrorNamingIt();

private:
    // The demo account set on the engine, built once and only read; null when the engine is missing.
    const qv::test::TestDatabase *reportSet(const QString &engine);
    // Opens a report as the console's list does, without a name: the window's title is the report's own.
    FakeWindow &openReport(FakeService &service, const qv::test::TestDatabase &db, int rptId);

    // Opens a fresh connection to the file set built in initTestCase and returns the first column
    // of the first row of the query.
    int count(const QString &sql);
    ComPtr create(const QString &progId) { return ComponentRegistry::instance().create(progId); }

    QTemporaryDir m_dir;
    QString m_db;
    standins::AccountSetCopies m_copies;
    // One database per engine, created on first request and kept for the whole test case.
    std::map<QString, std::unique_ptr<qv::test::TestDatabase>> m_reportSets;
};

void TestDemoFunc::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // One file set serves every test in this class.
    m_db = standins::buildAccountSet(m_dir.path());
}

void TestDemoFunc::init()
{
    // Republished before each test because propsStringPassedToShowNamesTheAccountSet points the
    // session at a missing set.
    standins::publishSession(QStringLiteral("PropsString"), standins::propsStringFor(m_db));
}

void TestDemoFunc::cleanup()
{
    // Every top-level widget must be hidden after a test. The failure message names the one left
    // visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

int TestDemoFunc::count(const QString &sql)
{
    Connection connection;
    connection.open(standins::connectionStringFor(m_db));
    return connection.execute(sql)->value(0).toInt();
}

void TestDemoFunc::functionOpensItsViewThroughTheService_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("funcId");
    QTest::addColumn<QString>("subSystem");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("countSql");

    // countSql runs on the same file to get the number of rows the view must show. The document
    // list stops at 200, so its query is min(count(*), 200).
    QTest::newRow("document list, latest first")
        << "QAVDemoFunc.Bill" << "81" << "xs" << "FTranType=81" << "销售订单"
        << "select min(count(*), 200) from SEOrder";
    QTest::newRow("stock bill journal")
        << "QAVDemoFunc.Book" << "2021" << "cc" << "FTranType=21" << "销售出库序时簿"
        << "select count(*) from ICStockBill where FTranType = 21";
    QTest::newRow("receipts journal")
        << "QAVDemoFunc.Book" << "2100" << "arap" << "FBillType=Receive" << "收款单序时簿"
        << "select count(*) from t_RP_ReceiveBill";
    QTest::newRow("payables report")
        << "QAVDemoFunc.Report" << "132" << "arap" << "RptID=132" << "应付款汇总表"
        << "select count(distinct FCustomer) from t_RP_Contact where FRP = 0";
    QTest::newRow("stock report without report id")
        << "QAVDemoFunc.Report" << "101" << "cc" << "" << "即时库存查询"
        << "select count(distinct FItemID) from ICInventory";
    // The table is named in upper case while the query uses t_Customer, so the function must match
    // table names without regard to letter case.
    QTest::newRow("master data, table in any case")
        << "QAVDemoFunc.BaseData" << "4002" << "base" << "T_CUSTOMER" << "客户"
        << "select count(*) from t_Customer where FDeleted = 0";
}

void TestDemoFunc::functionOpensItsViewThroughTheService()
{
    QFETCH(QString, progId);
    QFETCH(QString, funcId);
    QFETCH(QString, subSystem);
    QFETCH(QString, param);
    QFETCH(QString, name);
    QFETCH(QString, countSql);

    ComPtr component = create(progId);
    auto *console = qobject_cast<IBizConsole *>(component.get());
    QVERIFY(console);
    FakeService service;
    DictionaryPtr dict = launch(funcId, subSystem, param, name);
    // RunFunction runs the whole path before it returns: the service has recorded one ShowForm
    // call, and the view has loaded its grid.
    console->RunFunction(dict.get(), &service);

    QCOMPARE(service.calls.size(), 1);
    const FakeService::Call &call = service.calls.first();
    QCOMPARE(call.systemName, subSystem);
    QCOMPARE(call.progId, QStringLiteral("QAVDemoFunc.View"));
    // The form id is the prefix followed by the function id, so the first row expects
    // QAVDemoFunc.81.
    QCOMPARE(call.formId, QStringLiteral("QAVDemoFunc.") + funcId);
    QCOMPARE(call.global, false);
    QCOMPARE(call.title, name);

    FakeWindow &window = service.last();
    const int expected = count(countSql);
    QVERIFY(expected > 0);
    QCOMPARE(window.proxy.m_caption, name);
    // The status line must carry the same count as countSql, in the form 共 N 条记录.
    QCOMPARE(window.proxy.m_statusString, QStringLiteral("共 %1 条记录").arg(expected));
    auto *grid = window.control->findChild<SpreadGrid *>(QStringLiteral("grdData"));
    QVERIFY(grid);
    QCOMPARE(grid->maxRows(), expected);
    QVERIFY(grid->maxCols() >= 2);
    // cellText takes column then row. Row 0 holds the headers, so (1, 0) is the first header and
    // (1, 1) the first record's first cell.
    QVERIFY(!grid->cellText(1, 0).isEmpty());
    QVERIFY(!grid->cellText(1, 1).isEmpty());
}

void TestDemoFunc::viewToolBarMergesItsMenuAndKeepsItsButtons()
{
    ComPtr component = create(QStringLiteral("QAVDemoFunc.Book"));
    FakeService service;
    DictionaryPtr dict = launch(QStringLiteral("2071"), QStringLiteral("cg"), QStringLiteral("FTranType=71"), QString());
    qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);

    // Without a function name the caption says what the list is.
    QCOMPARE(service.last().proxy.m_caption, QStringLiteral("采购订单"));
    // The proxy's toolbar must be a CommandBar. The loop keeps the last band of each type, and
    // both a menu band and a plain toolbar band must exist.
    auto *bar = qobject_cast<CommandBar *>(service.last().proxy.m_toolBar);
    QVERIFY(bar);
    Band *menuBar = nullptr;
    Band *plain = nullptr;
    for (Band *band : bar->bands()) {
        if (band->type() == Band::MenuBar)
            menuBar = band;
        else if (band->type() == Band::Toolbar)
            plain = band;
    }
    QVERIFY(menuBar && plain);
    Tool *viewMenu = menuBar->findTool(QStringLiteral("mnuView"));
    QVERIFY(viewMenu);
    QCOMPARE(viewMenu->caption(), QStringLiteral("查看(&V)"));
    // The menu tool's subBand names the popup band, which carries the same refresh and close tools
    // as the plain band.
    Band *popup = bar->band(viewMenu->subBand());
    QVERIFY(popup);
    QCOMPARE(popup->name(), QStringLiteral("mnuView"));
    QVERIFY(popup->findTool(QStringLiteral("refresh")));
    QVERIFY(popup->findTool(QStringLiteral("close")));
    QCOMPARE(plain->findTool(QStringLiteral("refresh"))->caption(), QStringLiteral("刷新"));
    QCOMPARE(plain->findTool(QStringLiteral("close"))->caption(), QStringLiteral("关闭"));
    // The merge copies a band from its layout data.
    QVERIFY(!bar->GetLayoutData(QStringLiteral("mnuView")).isEmpty());
}

void TestDemoFunc::subsystemsAndTheirFirstEntry()
{
    QSet<QString> names;
    // Each of the four functions must give a non-empty subsystem name and period caption.
    // names.size() == 4 proves that no two share a subsystem name.
    for (const char *progId : {"QAVDemoFunc.Bill", "QAVDemoFunc.Book", "QAVDemoFunc.Report", "QAVDemoFunc.BaseData"}) {
        ComPtr component = create(QString::fromLatin1(progId));
        auto *console = qobject_cast<IBizConsole *>(component.get());
        QVERIFY(console);
        QVERIFY(!console->SubSystemName().isEmpty());
        QVERIFY(!console->PeriodCaption().isEmpty());
        names.insert(console->SubSystemName());
    }
    QCOMPARE(names.size(), 4);

    ComPtr first = create(QStringLiteral("QAVDemoFunc.Report"));
    ComPtr second = create(QStringLiteral("QAVDemoFunc.Report"));
    // InitCount is read on one object, and InitSubSystem is then called on that object. The next
    // check reads the count on a second object.
    const int before = dispatch::get(first.get(), QStringLiteral("InitCount")).toInt();
    qobject_cast<IBizConsole *>(first.get())->InitSubSystem();
    // The count belongs to the subsystem, not to one component object.
    QCOMPARE(dispatch::get(second.get(), QStringLiteral("InitCount")).toInt(), before + 1);
}

void TestDemoFunc::closeToolAsksTheViewFirst_data()
{
    QTest::addColumn<bool>("cancelClose");
    QTest::newRow("view lets the window close") << false;
    QTest::newRow("view keeps the window open") << true;
}

void TestDemoFunc::closeToolAsksTheViewFirst()
{
    QFETCH(bool, cancelClose);
    ComPtr component = create(QStringLiteral("QAVDemoFunc.BaseData"));
    FakeService service;
    DictionaryPtr dict = launch(QStringLiteral("4001"), QStringLiteral("base"), QStringLiteral("t_Supplier"), QString());
    qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);
    FakeWindow &window = service.last();
    auto *view = qobject_cast<QWidget *>(window.control.get());
    QVERIFY(view);
    // Set before the click. The view's QueryUnload answer follows this property.
    dispatch::set(view, QStringLiteral("CancelClose"), cancelClose);

    QAction *close = toolBarAction(view, QStringLiteral("关闭"));
    QVERIFY(close);
    // Triggering the view's own close action must reach FakeWindow's handler, which connects only
    // to the proxy's ToolBarClick signal.
    close->trigger();
    QCOMPARE(window.closed, !cancelClose);
    QCOMPARE(window.refused, cancelClose ? 1 : 0);
    // The view received exactly one message and loaded exactly once, so asking to close did not
    // reload it.
    QCOMPARE(dispatch::get(view, QStringLiteral("Messages")).toStringList(), QStringList{QStringLiteral("QueryUnload")});
    QCOMPARE(dispatch::get(view, QStringLiteral("LoadCount")).toInt(), 1);
}

void TestDemoFunc::refreshFromOwnToolBarAndFromMergedMenu()
{
    ComPtr component = create(QStringLiteral("QAVDemoFunc.Bill"));
    FakeService service;
    DictionaryPtr dict = launch(QStringLiteral("1000"), QStringLiteral("arap"), QStringLiteral("FBillType=Receive"),
                                QStringLiteral("收款单"));
    qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);
    FakeWindow &window = service.last();
    QObject *view = window.control.get();
    // Cleared so the check below proves that the refresh wrote the status line again.
    window.proxy.m_statusString.clear();

    toolBarAction(qobject_cast<QWidget *>(view), QStringLiteral("刷新"))->trigger();
    // LoadCount is 1 after RunFunction, 2 after the toolbar refresh and 3 after the menu copy
    // below.
    QCOMPARE(dispatch::get(view, QStringLiteral("LoadCount")).toInt(), 2);
    QVERIFY(window.proxy.m_statusString.startsWith(QStringLiteral("共 ")));

    // A click on the merged menu's copy of the tool reaches the view through the proxy.
    auto *bar = qobject_cast<CommandBar *>(window.proxy.m_toolBar);
    // The clone is a different object from the view's own tool, so the view must recognise the
    // click by something other than object identity.
    std::unique_ptr<Tool> copy(bar->band(QStringLiteral("mnuView"))->findTool(QStringLiteral("refresh"))->clone());
    window.proxy.FireToolBarClick(copy.get());
    QCOMPARE(dispatch::get(view, QStringLiteral("LoadCount")).toInt(), 3);
    // A refresh click must not close the window; the close handler reacts only to a tool named
    // close.
    QVERIFY(!window.closed);
}

void TestDemoFunc::badLaunchParameterIsAClearError_data()
{
    // Each param must be rejected with error number 5, and the error text must quote it. Two rows
    // hold extra statement text, and the test then checks that t_User still has its 2 rows.
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("param");
    QTest::newRow("table the demo does not show") << "QAVDemoFunc.BaseData" << "t_User";
    QTest::newRow("statement in place of a table") << "QAVDemoFunc.BaseData" << "t_Customer; drop table t_User";
    QTest::newRow("unknown document type") << "QAVDemoFunc.Bill" << "FTranType=999";
    QTest::newRow("document type that is no number") << "QAVDemoFunc.Book" << "FTranType=71 or 1=1";
    QTest::newRow("unknown parameter") << "QAVDemoFunc.Book" << "FOther=1";
    QTest::newRow("unknown bill type") << "QAVDemoFunc.Bill" << "FBillType=Transfer";
}

void TestDemoFunc::badLaunchParameterIsAClearError()
{
    QFETCH(QString, progId);
    QFETCH(QString, param);
    ComPtr component = create(progId);
    FakeService service;
    // Function id 1 and subsystem x are not what these rows test; the error must come from param.
    DictionaryPtr dict = launch(QStringLiteral("1"), QStringLiteral("x"), param, QString());
    try {
        qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);
        QFAIL("no error");
    } catch (const ComError &e) {
        QCOMPARE(e.number(), 5);
        QVERIFY2(e.description().contains(param), qPrintable(e.description()));
    }
    QCOMPARE(count(QStringLiteral("select count(*) from t_User")), 2);
}

void TestDemoFunc::viewNobodyAskedForDoesNotShow()
{
    ComPtr view = create(QStringLiteral("QAVDemoFunc.View"));
    FakeProxy proxy;
    // A view created outside any launch has nothing to show: Show returns false and leaves the
    // proxy untouched. A null proxy raises ComError instead of returning false.
    QCOMPARE(dispatch::call(view.get(), QStringLiteral("Show"), {objectVariant(&proxy)}).toBool(), false);
    QVERIFY(proxy.m_caption.isEmpty());
    QVERIFY_THROWS_EXCEPTION(ComError, dispatch::call(view.get(), QStringLiteral("Show"), {objectVariant(nullptr)}));
}

void TestDemoFunc::launchReachesOnlyTheViewOfItsWindow()
{
    ComPtr component = create(QStringLiteral("QAVDemoFunc.BaseData"));
    FakeService service;
    service.strayView = create(QStringLiteral("QAVDemoFunc.View"));
    DictionaryPtr dict = launch(QStringLiteral("4002"), QStringLiteral("base"), QStringLiteral("t_Customer"), QString());
    qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);

    // The stray view, shown while the launch was in progress, must not have taken it over.
    QVERIFY(!service.strayViewShown);
    QCOMPARE(dispatch::get(service.last().control.get(), QStringLiteral("RecordCount")).toInt(),
             count(QStringLiteral("select count(*) from t_Customer where FDeleted = 0")));
    // The launch shows once: the window's view asked again has nothing more to show.
    FakeProxy again;
    QCOMPARE(dispatch::call(service.last().control.get(), QStringLiteral("Show"), {objectVariant(&again)}).toBool(),
             false);
}

void TestDemoFunc::propsStringPassedToShowNamesTheAccountSet()
{
    // The session names a set that does not exist; the property string handed to Show wins.
    standins::publishSession(QStringLiteral("PropsString"),
                             standins::propsStringFor(m_dir.filePath(QStringLiteral("missing.db"))));
    ComPtr component = create(QStringLiteral("QAVDemoFunc.BaseData"));
    FakeService service;
    // Passed to Show as its second argument, the same way the REPORTDVK form id gets one.
    service.showArgument = standins::propsStringFor(m_db);
    DictionaryPtr dict = launch(QStringLiteral("4005"), QStringLiteral("base"), QStringLiteral("t_ICItem"), QString());
    qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);
    QCOMPARE(service.last().proxy.m_statusString,
             QStringLiteral("共 %1 条记录").arg(count(QStringLiteral("select count(*) from t_ICItem where FDeleted = 0"))));
}

void TestDemoFunc::launchHandedOverDirectlyUsesTheSessionService()
{
    FakeService service;
    // The service is found through the session's QVMainApp property, because loadAPPfunc receives
    // only the dictionary.
    standins::publishSession(QStringLiteral("QVMainApp"), objectVariant(&service));
    ComPtr component = create(QStringLiteral("QAVDemoFunc.Report"));
    dispatch::set(component.get(), QStringLiteral("UsedInZoltRpt"), true);
    DictionaryPtr dict = launch(QStringLiteral("2201"), QString(), QStringLiteral("RptID=2201"), QStringLiteral("商品销售排行榜"));
    QVariantList args{objectVariant(dict.get())};
    dispatch::callByRef(component.get(), QStringLiteral("loadAPPfunc"), args);
    QCOMPARE(service.calls.size(), 1);
    // Without a subsystem in the launch the window is filed under the component's own.
    QCOMPARE(service.calls.first().systemName, qobject_cast<IBizConsole *>(component.get())->SubSystemName());
    QCOMPARE(service.last().proxy.m_caption, QStringLiteral("商品销售排行榜"));

    // Passing a plain string where a dictionary is expected must raise ComError.
    QVariantList notADictionary{QStringLiteral("FUNCID=1")};
    QVERIFY_THROWS_EXCEPTION(ComError,
                             dispatch::callByRef(component.get(), QStringLiteral("loadAPPfunc"), notADictionary));
}

const qv::test::TestDatabase *TestDemoFunc::reportSet(const QString &engine)
{
    // The entry is cached even when its engine is unavailable. In that case null is returned, and
    // the caller's QVERIFY fails, after the skip check has already ruled that case out.
    auto &db = m_reportSets[engine];
    if (!db)
        db = m_copies.freshCopy(engine);
    return db->isAvailable() ? db.get() : nullptr;
}

FakeWindow &TestDemoFunc::openReport(FakeService &service, const qv::test::TestDatabase &db, int rptId)
{
    // The connection travels in Show's second argument, so the report reads the engine's set and
    // not the session's file set.
    service.showArgument = standins::propsStringWith(db.connectionString());
    ComPtr component = create(QStringLiteral("QAVDemoFunc.Report"));
    // 即时库存查询 is listed without a report id: its function id names it.
    const QString param = rptId == 101 ? QString() : QStringLiteral("RptID=%1").arg(rptId);
    // Subsystem hs and no name, so the caption the test checks must come from the report itself.
    DictionaryPtr dict = launch(QString::number(rptId), QStringLiteral("hs"), param, QString());
    qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);
    return service.last();
}

void TestDemoFunc::listedReportOpensWithItsOwnTitleAndFigures_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("rptId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("headers");
    // One row per engine and listed report, each named engine: id; with twenty listed reports that
    // is twenty rows per engine.
    for (const QString &engine : qv::test::engines()) {
        for (const ListedReport &report : listedReports())
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(engine).arg(report.id)))
                << engine << report.id << QString::fromUtf8(report.name) << report.headers;
    }
}

void TestDemoFunc::listedReportOpensWithItsOwnTitleAndFigures()
{
    QFETCH(QString, engine);
    QFETCH(int, rptId);
    QFETCH(QString, name);
    QFETCH(QStringList, headers);
    // An engine that cannot be reached is skipped with its reason, not failed.
    if (const QString why = qv::test::unavailableReason(engine); !why.isEmpty())
        QSKIP(qPrintable(why));
    const qv::test::TestDatabase *db = reportSet(engine);
    QVERIFY(db);

    FakeService service;
    FakeWindow &window = openReport(service, *db, rptId);
    QCOMPARE(window.proxy.m_caption, name);
    const int records = dispatch::get(window.control.get(), QStringLiteral("RecordCount")).toInt();
    QVERIFY(records > 0);
    QCOMPARE(window.proxy.m_statusString, QStringLiteral("共 %1 条记录").arg(records));
    auto *grid = window.control->findChild<SpreadGrid *>(QStringLiteral("grdData"));
    QVERIFY(grid);
    QStringList shown;
    // Headers come from row 0, columns 1 to maxCols, and must match the list exactly, in order and
    // in number.
    for (int c = 1; c <= grid->maxCols(); ++c)
        shown << grid->cellText(c, 0);
    QCOMPARE(shown, headers);
    QCOMPARE(grid->maxRows(), records);
    // The first row holds figures, not only blanks.
    int filled = 0;
    for (int c = 1; c <= grid->maxCols(); ++c)
        filled += grid->cellText(c, 1).isEmpty() ? 0 : 1;
    // At least two non-empty cells in the first data row.
    QVERIFY2(filled >= 2, qPrintable(QString::number(filled)));
}

void TestDemoFunc::listedReportsShareNoTitleAndNoFigures_data()
{
    qv::test::addEngineRows();
}

void TestDemoFunc::listedReportsShareNoTitleAndNoFigures()
{
    QFETCH(QString, engine);
    if (const QString why = qv::test::unavailableReason(engine); !why.isEmpty())
        QSKIP(qPrintable(why));
    const qv::test::TestDatabase *db = reportSet(engine);
    QVERIFY(db);

    // Every report the demo set lists is one of ours: the function list's reports, and the owner's
    // reports that the catalogue takes over (shown in the list).
    QSet<int> listed;
    Connection connection;
    connection.open(db->connectionString());
    // The function list's report entries are combined with the catalogue's visible reports of type
    // 1. The union drops ids that appear in both.
    for (RecordsetPtr rs = connection.execute(QStringLiteral(
             "select FDetailFuncID from t_FunctionList where FClassName = 'QAVDemoFunc.Report'"
             " union select FRptID from t_Rpt_Content where FRptType = 1 and FVisibleInList = '1'"));
         !rs->isEof(); rs->moveNext())
        listed.insert(rs->value(0).toInt());
    connection.close();
    QSet<int> ours;
    for (const ListedReport &report : listedReports())
        ours.insert(report.id);
    // Set equality catches both a report the set lists without an entry in listedReports and an
    // entry there that the set no longer lists.
    QCOMPARE(listed, ours);

    QHash<QString, int> titles;
    QHash<QString, int> contents;
    // One service collects a window for each report opened in the loop.
    FakeService service;
    for (int id : std::as_const(listed)) {
        FakeWindow &window = openReport(service, *db, id);
        auto *grid = window.control->findChild<SpreadGrid *>(QStringLiteral("grdData"));
        QStringList content;
        // The fingerprint is the header row plus up to three data rows, joined with |. Two reports
        // with the same fingerprint fail the test, as do two with the same caption.
        for (int r = 0; r <= std::min(grid->maxRows(), 3); ++r) {
            for (int c = 1; c <= grid->maxCols(); ++c)
                content << grid->cellText(c, r);
        }
        // A value of 0 means the title is unseen; no listed id is 0.
        const int titleTwin = titles.value(window.proxy.m_caption, 0);
        QVERIFY2(!titleTwin, qPrintable(QStringLiteral("%1 and %2 share a title").arg(titleTwin).arg(id)));
        titles.insert(window.proxy.m_caption, id);
        const QString key = content.join(QLatin1Char('|'));
        const int contentTwin = contents.value(key, 0);
        QVERIFY2(!contentTwin, qPrintable(QStringLiteral("%1 and %2 show the same").arg(contentTwin).arg(id)));
        contents.insert(key, id);
    }
}

void TestDemoFunc::unknownReportIsAClearErrorNamingIt_data()
{
    QTest::addColumn<QString>("funcId");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("named");
    // Each launch names a report without figures. The error number must be 5 and the text must
    // contain named, which in the last row is everything after RptID=.
    QTest::newRow("report id the demo lacks") << "3001" << "RptID=999" << "999";
    QTest::newRow("function id the demo lacks") << "998" << "" << "998";
    // 1007 does not appear in listedReports.
    QTest::newRow("catalogue report without figures") << "1007" << "RptID=1007" << "1007";
    QTest::newRow("report id that is no number") << "2201" << "RptID=2201 or 1=1" << "2201 or 1=1";
}

void TestDemoFunc::unknownReportIsAClearErrorNamingIt()
{
    QFETCH(QString, funcId);
    QFETCH(QString, param);
    QFETCH(QString, named);
    ComPtr component = create(QStringLiteral("QAVDemoFunc.Report"));
    FakeService service;
    DictionaryPtr dict = launch(funcId, QStringLiteral("hs"), param, QString());
    try {
        qobject_cast<IBizConsole *>(component.get())->RunFunction(dict.get(), &service);
        QFAIL("no error");
    } catch (const ComError &e) {
        QCOMPARE(e.number(), 5);
        QVERIFY2(e.description().contains(named), qPrintable(e.description()));
    }
}

QV_TEST_MAIN(TestDemoFunc)
#include "tst_demofunc.moc"
