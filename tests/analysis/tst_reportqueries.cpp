// The analyses' report queries: the filter dictionaries with their keys, order and value kinds,
// the report protocol, figures written into the grids, the error rule, the receivables and
// payables checks and chart, the profit clamp, and the stand-ins' figures on a real account set.
#include "analysis/arap.h"
#include "analysis/dateranges.h"
#include "analysis/orderexecution.h"
#include "analysis/profitanalysis.h"
#include "analysis/reportquery.h"
#include "framework/connections.h"
#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/ui/barchart.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/spreadgrid.h"
#include "tests/support/analysispanelhost.h"
#include "../suite/standins/standinfixture.h"
#include "testmain.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace qv;
using namespace qv::analysis;
using platform::Dictionary;
using platform::Recordset;

namespace {

// What a fake report component saw and what it answers.
struct ReportScript
{
    QStringList calls;                 // "RptID short 119", "Filter", "GetReportData", "rs"
    QStringList filterKeys;            // "key:kind" of the filter when it was set
    QStringList sumFieldKeys;
    QVariantMap values;                // the filter's values by key
    bool sumFieldIsObject = false;
    // With giveNone set, GetReportData or the receivables data builds no record set.
    bool giveNone = false;
    QString fail;                      // GetReportData raises this description
    // The default fields cover the profit, overstock and order-total reports, so most tests only
    // set rows.
    QStringList fields{"FSumSort", "FName", "fmodel", "FProp01Name", "FProfit", "FBUUnitDiff", "FOrderQty",
                       "FCommitQty", "FUnCommitQty"};
    QList<QVariantList> rows;
    QString source;
};
// One script per ProgID, shared by every fake instance the registry makes and by the test itself.
// init clears the map before each test.
QMap<QString, ReportScript> &scripts()
{
    static QMap<QString, ReportScript> map;
    return map;
}

// Object variants report as "object" and everything else by type name, so checks can tell short
// from int, QString or bool.
QString kindOf(const QVariant &value)
{
    if (platform::isObjectVariant(value))
        return QStringLiteral("object");
    return QString::fromLatin1(value.typeName());
}

// Keeps the dictionary's own key order, so tests check order as well as kinds.
QStringList keysOf(Dictionary *dict)
{
    QStringList keys;
    for (const QString &key : dict->keys())
        keys << key + QLatin1Char(':') + kindOf(dict->item(key));
    return keys;
}

// Stands in for a report component. Its properties are write-only (a read gives an invalid
// QVariant), and every write or call is logged into the script in order; the protocol test
// compares that log.
class FakeReport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant RptID READ none WRITE setRptID)
    Q_PROPERTY(QVariant ExtFirter READ none WRITE setExtFirter)
    Q_PROPERTY(QVariant Filter READ none WRITE setFilter)
    Q_PROPERTY(QObject *rs READ rs)
public:
    explicit FakeReport(QString progId) : m_progId(std::move(progId)) {}
    QVariant none() const { return QVariant(); }
    void setRptID(const QVariant &v) { script().calls << QStringLiteral("RptID %1 %2").arg(kindOf(v), v.toString()); }
    void setExtFirter(const QVariant &v) { script().calls << QStringLiteral("ExtFirter %1 %2").arg(kindOf(v), v.toString()); }
    // Records the filter's keys and values. A nested SumField dictionary is flagged, and its
    // entries are copied in as "SumField.<key>" so tests can read everything from one map.
    void setFilter(const QVariant &v)
    {
        script().calls << QStringLiteral("Filter");
        auto *dict = qobject_cast<Dictionary *>(platform::variantObject(v));
        if (!dict)
            return;
        script().filterKeys = keysOf(dict);
        script().values = dict->toVariantMap();
        if (Dictionary *sumField = qobject_cast<Dictionary *>(dict->object(QStringLiteral("SumField")))) {
            script().sumFieldIsObject = true;
            script().sumFieldKeys = keysOf(sumField);
            for (const QString &key : sumField->keys())
                script().values.insert(QStringLiteral("SumField.") + key, sumField->item(key));
        }
    }
    // When fail is set, it raises error 5 with the ProgID as source before building any data.
    // Otherwise the record set is made a child of this fake and is what rs then hands out.
    Q_INVOKABLE QVariant GetReportData()
    {
        script().calls << QStringLiteral("GetReportData");
        if (!script().fail.isEmpty())
            platform::raiseError(5, m_progId, script().fail);
        if (!script().giveNone) {
            m_rs = new Recordset(this);
            m_rs->setRows(script().fields, script().rows, script().source);
        }
        return 12345;   // not used
    }
    // Logging the read lets the protocol test check that rs comes after GetReportData.
    QObject *rs()
    {
        script().calls << QStringLiteral("rs");
        return m_rs;
    }

private:
    ReportScript &script() { return scripts()[m_progId]; }
    QString m_progId;
    Recordset *m_rs = nullptr;
};

// The receivables and payables data: a record set whose Source is the script's.
class FakeArApData : public QObject
{
    Q_OBJECT
public:
    // 131 and 132 each log which one was asked for and keep the filter's keys. They return nullptr
    // when giveNone is set.
    Q_INVOKABLE QObject *GetRpt131Data(const QString &, QVariant &filter) { return answer("131", filter); }
    Q_INVOKABLE QObject *GetRpt132Data(const QString &, QVariant &filter) { return answer("132", filter); }

private:
    QObject *answer(const char *which, QVariant &filter)
    {
        ReportScript &s = scripts()[QStringLiteral("QAVQXWARAPRpt.Data")];
        s.calls << QString::fromLatin1(which);
        if (auto *dict = qobject_cast<Dictionary *>(platform::variantObject(filter)))
            s.filterKeys = keysOf(dict);
        if (s.giveNone)
            return nullptr;
        auto *rs = new Recordset;
        rs->setRows(s.fields, s.rows, s.source);
        return rs;
    }
};

class FakeSystem : public QObject
{
    Q_OBJECT
public:
    // The counters are static, so they outlive the fresh instance made for each creation. init
    // resets them.
    static int &calls() { static int n = 0; return n; }
    static bool &initialized() { static bool b = true; return b; }
    // Counts each readiness check and answers with the preset result.
    Q_INVOKABLE bool ArApInitialized(const QString &) { ++calls(); return initialized(); }
};

// The five report ProgIDs served by FakeReport. init registers them, and cleanup and useTheDemo
// remove them.
const QStringList kReportProgIds{"QAVPurchaseRpt.Rpt119", "QAVSaleRpt.Rpt138", "QAVStockRpt.Rpt171",
                                 "QAVCaculateRpt.Rpt2167", "QAVStockRpt.Rpt112"};

// The panel and board controls the routines write into, with a currency and four dimensions.
struct QueryPanel : test::AnalysisPanelHost
{
    // dj gets two entries, 综合本位币 with data 0 and 美元 with data 2. dx gets four entries, "0" to "3",
    // so its index 0 is current until a test changes it.
    QueryPanel()
    {
        dj.addItem(QStringLiteral("综合本位币"), 0);
        dj.addItem(QStringLiteral("美元"), 2);
        dx.addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    }
};

// A cell that is empty or holds empty text reads as 0.
double cell(platform::SpreadGrid *grid, int col, int row)
{
    return grid->cellValue(col, row).toDouble();
}

} // namespace

class tst_ReportQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test runs once per engine row. init skips a row whose engine cannot be used and gives
    // the reason.
    void initTestCase_data() { test::addEngineRows(); }
    void init();
    void cleanup();
    void arApFilters_data();
    void arApFilters();
    void noCurrencySelected();
    void reportProtocol_data();
    void reportProtocol();
    void totalsIntoCells_data();
    void totalsIntoCells();
    void failingPurchaseLetsSalesRun();
    void arApChecks_data();
    void arApChecks();
    void arApChartStatement_data();
    void arApChartStatement();
    void arApChartLeavesSummaryRowsOut();
    void arApOnTheDemo();
    void profitClamp_data();
    void profitClamp();
    void profitAndLimitCharts();
    void analysesOnTheDemo();
    void profitBarsOnTheDemo_data();
    void profitBarsOnTheDemo();

private:
    platform::ComponentRegistry &registry() { return platform::ComponentRegistry::instance(); }
    // The real report components over the fixture's demo account set, in place of the fakes.
    void useTheDemo(test::StandinFixture &fixture)
    {
        // With the fakes removed, the report components work on the fixture's account set, and
        // gConnAcct opens the same database.
        for (const QString &id : kReportProgIds)
            registry().unregisterFactory(id);
        fixture.publishSession(fixture.props());
        framework::gConnAcct = std::make_shared<platform::Connection>();
        framework::gConnAcct->open(fixture.connectionString());
    }
    platform::RecordingPresenter m_messages;
    std::unique_ptr<platform::PresenterScope> m_scope;
};

void tst_ReportQueries::init()
{
    if (const QString why = test::beginEngineRow(); !why.isEmpty())
        QSKIP(qPrintable(why));
    scripts().clear();
    // The clock is fixed on Sunday 2025-06-15, so this week ends today. Message boxes go to
    // m_messages through the presenter scope.
    setAnalysisClock([] { return QDate(2025, 6, 15); });   // a Sunday
    m_messages.clear();
    m_scope = std::make_unique<platform::PresenterScope>(&m_messages);
    for (const QString &id : kReportProgIds)
        registry().registerFactory(id, [id] { return new FakeReport(id); });
    registry().registerFactory(QStringLiteral("QAVQXWARAPRpt.Data"), [] { return new FakeArApData; });
    registry().registerFactory(QStringLiteral("QAVMSystem.System"), [] { return new FakeSystem; });
    FakeSystem::calls() = 0;
    FakeSystem::initialized() = true;
}

void tst_ReportQueries::cleanup()
{
    for (const auto &box : m_messages.boxes())   // what the user was shown, for a failing test's log
        qDebug() << "box:" << box.text;
    for (const QString &id : kReportProgIds)
        registry().unregisterFactory(id);
    registry().unregisterFactory(QStringLiteral("QAVQXWARAPRpt.Data"));
    registry().unregisterFactory(QStringLiteral("QAVMSystem.System"));
    // gConnAcct is reset so that a connection opened by one test is not seen by the next.
    framework::gConnAcct.reset();
    setAnalysisClock({});
    m_scope.reset();
}

void tst_ReportQueries::arApFilters_data()
{
    QTest::addColumn<bool>("payables");
    QTest::addColumn<bool>("fromPanel");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QStringList>("expected");   // key:kind=value

    // Each expected entry is key:kind=value, in the dictionary's order. The payable tail differs
    // from the receivable one: supplier keys, ELevel 1 and an extra DataRightWhere.
    const QStringList receivableTail{
        "BCustNumber:QString=", "ECustNumber:QString=", "BDeptNumber:QString=", "EDeptNumber:QString=",
        "BEmpNumber:QString=", "EEmpNumber:QString=", "IncludeNotAudit:short=1", "BalanceNotZero:short=0",
        "GroupBy:short=0", "BLevel:short=1", "ELevel:short=2", "OnlyShowSum:short=1", "IncludeOther:short=1",
        "SumMode:short=1", "SumName:QString=客户", "bLongNumber:bool=true"};
    const QStringList payableTail{
        "BSupplyNumber:QString=", "ESupplyNumber:QString=", "BDeptNumber:QString=", "EDeptNumber:QString=",
        "BEmpNumber:QString=", "EEmpNumber:QString=", "IncludeNotAudit:short=1", "BalanceNotZero:short=0",
        "GroupBy:short=0", "BLevel:short=1", "ELevel:short=1", "OnlyShowSum:short=1", "IncludeOther:short=1",
        "DataRightWhere:QString=", "SumMode:short=1", "SumName:QString=供应商", "bLongNumber:bool=true"};
    // Preset 12 (after today) gives tomorrow, 2025-06-16, to 2099-12-31. The currency is taken
    // from dj's index 1, as the int 2 with its text.
    QTest::newRow("receivables, panel, after today")
        << false << true << 12
        << (QStringList{"OK:bool=true", "BDate:QString=2025-06-16", "EDate:QString=2099-12-31", "CurrencyID:int=2",
                        "CurrencyName:QString=美元", "ExportNoInvoice:short=1", "CashSaleInvoice:short=0"}
            + receivableTail);
    // With no time range the date keys are left out entirely.
    QTest::newRow("receivables, panel, no time range")
        << false << true << -1
        << (QStringList{"OK:bool=true", "CurrencyID:int=2", "CurrencyName:QString=美元", "ExportNoInvoice:short=1",
                        "CashSaleInvoice:short=0"}
            + receivableTail);
    // The board ignores the panel's choices: it asks for today only, sends currency 0 as text with
    // the 综合本位币 name, and reverses the two invoice flags.
    QTest::newRow("receivables, board")
        << false << false << 3
        << (QStringList{"OK:bool=true", "BDate:QString=2025-06-15", "EDate:QString=2025-06-15", "CurrencyID:QString=0",
                        "CurrencyName:QString=综合本位币", "ExportNoInvoice:short=0", "CashSaleInvoice:short=1"}
            + receivableTail);
    // Preset 4 (this week) runs from Monday 2025-06-09 to today.
    QTest::newRow("payables, panel, this week")
        << true << true << 4
        << (QStringList{"OK:bool=true", "BDate:QString=2025-06-09", "EDate:QString=2025-06-15", "CurrencyID:int=2",
                        "CurrencyName:QString=美元", "InportNoInvoice:short=1", "CashPurchaseInvoice:short=0"}
            + payableTail);
    QTest::newRow("payables, board")
        << true << false << 4
        << (QStringList{"OK:bool=true", "BDate:QString=2025-06-15", "EDate:QString=2025-06-15", "CurrencyID:QString=0",
                        "CurrencyName:QString=综合本位币", "InportNoInvoice:short=0", "CashPurchaseInvoice:short=1"}
            + payableTail);
}

void tst_ReportQueries::arApFilters()
{
    QFETCH(bool, payables);
    QFETCH(bool, fromPanel);
    QFETCH(int, preset);
    QFETCH(QStringList, expected);
    QueryPanel panel;
    panel.sj.setCurrentIndex(preset);
    panel.dj.setCurrentIndex(1);
    // fromPanel chooses between the panel's selections and the board's fixed values.
    platform::DictionaryPtr filter = payables ? GetPayableFilter(panel.ctx, panel.filter(), fromPanel) : GetReceivableFilter(panel.ctx, panel.filter(), fromPanel);
    QStringList actual;
    for (const QString &key : filter->keys()) {
        const QVariant value = filter->item(key);
        actual << QStringLiteral("%1:%2=%3").arg(key, kindOf(value), value.toString());
    }
    QCOMPARE(actual, expected);
}

// No currency selected in the panel: the query is refused with an error box, nothing is sent.
void tst_ReportQueries::noCurrencySelected()
{
    QueryPanel panel;
    panel.sj.setCurrentIndex(7);
    panel.dj.setCurrentIndex(-1);
    // With nothing selected in dj, the filter raises error 381, which the lambda turns into its
    // number.
    QCOMPARE([&] {
        try {
            GetReceivableFilter(panel.ctx, panel.filter(), true);
        } catch (const platform::ComError &e) {
            return e.number();
        }
        return 0;
    }(), 381);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    framework::gConnAcct = std::make_shared<platform::Connection>();
    framework::gConnAcct->open(fixture.connectionString());
    panel.dx.setCurrentIndex(0);
    // The same case through RunArApAnalysis gives exactly one critical box with the expected
    // title, and the data component is never called.
    panel.show(RunArApAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().icon, platform::MessagePresenter::Icon::Critical);
    QCOMPARE(m_messages.last().title, QStringLiteral("宁伽提示"));
    QVERIFY(scripts().value(QStringLiteral("QAVQXWARAPRpt.Data")).calls.isEmpty());
}

void tst_ReportQueries::reportProtocol_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QStringList>("keys");

    // SumField is a nested dictionary, so it is logged as an object.
    const QStringList sumField{"SumField:object"};
    QTest::newRow("purchase orders, panel, no time range")
        << "purchase panel" << -1 << "QAVPurchaseRpt.Rpt119"
        << (QStringList{"OK:bool", "Mode:short", "ItemClassNumber:QString", "ItemClassID:short", "BEmp:QString",
                        "EEmp:QString", "BItemNumber:QString", "EItemNumber:QString", "BBillNo:QString", "EBillNo:QString",
                        "BDept:QString", "EDept:QString", "BSupplyNumber:QString", "ESupplyNumber:QString",
                        "BBranchNumber:QString", "EBranchNumber:QString", "GroupBy:short", "OnlyShowSum:short",
                        "BLevel:short", "ELevel:short", "SumMode:short"}
            + sumField
            + QStringList{"CheckState:short", "CheckClose:short", "OrderType:short", "OrderTypeName:QString",
                          "bLongNumber:bool", "DataRightFrom:QString", "DataRightWhere:QString"});
    // The sales board keeps BDate and EDate. Preset 5 is set, but as checked below, the board
    // still asks for today.
    QTest::newRow("sale orders, board")
        << "sales board" << 5 << "QAVSaleRpt.Rpt138"
        << (QStringList{"BDate:QString", "EDate:QString", "OK:bool", "BItemNumber:QString", "EItemNumber:QString",
                        "BCustNumber:QString", "ECustNumber:QString", "BCompanyNumber:QString", "ECompanyNumber:QString",
                        "BDept:QString", "EDept:QString", "BEmp:QString", "EEmp:QString", "BBillNo:QString",
                        "EBillNo:QString", "GroupBy:short", "OnlyShowSum:short", "BLevel:short", "ELevel:short",
                        "SumMode:short", "SumName:QString", "SaleType:short", "SaleTypeName:QString", "OrderType:short",
                        "OrderTypeName:QString"}
            + sumField + QStringList{"CheckState:short", "CloseState:short"});
    QTest::newRow("stock movements")
        << "stock" << 5 << "QAVStockRpt.Rpt171"
        << (QStringList{"OK:bool", "BDate:QString", "EDate:QString", "BItemNumber:QString", "EItemNumber:QString",
                        "BBatchNo:QString", "EBatchNo:QString", "BStockNumber:QString", "EStockNumber:QString",
                        "BSPNumber:QString", "ESPNumber:QString", "SortByLevelNumber:short", "ShowAdjustBill:short",
                        "GroupBy:short", "OnlyShowSum:short", "BLevel:short", "ELevel:short", "SumMode:short",
                        "Hide:short", "ShowVirtual:short"}
            + sumField + QStringList{"CheckState:short", "ShowHappened:short"});
    // The overstock report takes neither dates nor a SumField.
    QTest::newRow("overstock")
        << "limits" << 5 << "QAVStockRpt.Rpt112"
        << QStringList{"OK:bool", "BItemNumber:QString", "EItemNumber:QString", "BStockNumber:QString",
                       "EStockNumber:QString", "AType:short", "ShowDisableItem:short", "Orderby:QString",
                       "DataRightFrom:QString", "DataRightWhere:QString", "ItemFrom:QString", "ItemWhere:QString",
                       "LongNumber:bool", "ShowVirtual:short"};
}

void tst_ReportQueries::reportProtocol()
{
    QFETCH(QString, routine);
    QFETCH(int, preset);
    QFETCH(QString, progId);
    QFETCH(QStringList, keys);
    QueryPanel panel;
    panel.sj.setCurrentIndex(preset);
    if (routine == QLatin1String("purchase panel"))
        panel.write(panel.fpSpread, LoadPurchaseOrderTotals(panel.ctx, panel.filter(), true));
    else if (routine == QLatin1String("sales board"))
        panel.write(panel.fpGrid[1], LoadSaleOrderTotals(panel.ctx, panel.filter(), false));
    else if (routine == QLatin1String("stock"))
        panel.write(panel.fpGrid[2], LoadStockMoveBoard());
    else
        panel.show(RunStockLimitAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
    QCOMPARE(m_messages.count(), 0);
    const ReportScript s = scripts().value(progId);
    // The number after the last "Rpt", for example 119, is sent as a short both as RptID and as
    // ExtFirter before the filter. Then the data is fetched and rs is read.
    const QString number = progId.section(QStringLiteral("Rpt"), -1);
    QCOMPARE(s.calls, (QStringList{"RptID short " + number, "ExtFirter short " + number, "Filter", "GetReportData", "rs"}));
    QCOMPARE(s.filterKeys, keys);
    if (keys.contains(QStringLiteral("SumField:object"))) {
        QVERIFY(s.sumFieldIsObject);
        // Each SumField carries five keys and groups on FName.
        QCOMPARE(s.sumFieldKeys, (QStringList{"FPropID:short", "FSQLColumnName:QString", "FSrcTable:QString",
                                              "FSrcField:QString", "FDisplayField:QString"}));
        QCOMPARE(s.values.value("SumField.FSQLColumnName").toString(), QStringLiteral("FName"));
    }
    if (routine != QLatin1String("purchase panel") && keys.contains(QStringLiteral("BDate:QString"))) {
        // The board always asks for today, whatever the panel's range.
        QCOMPARE(s.values.value("BDate").toString(), QStringLiteral("2025-06-15"));
        QCOMPARE(s.values.value("EDate").toString(), QStringLiteral("2025-06-15"));
    }
}

void tst_ReportQueries::totalsIntoCells_data()
{
    QTest::addColumn<bool>("giveNone");
    QTest::addColumn<int>("totalMarker");
    QTest::addColumn<QList<double>>("expected");   // ordered, executed, not executed
    // 101 marks the total row. Its 1234.565 becomes 1234.57, a Null becomes 0 and -2.345 becomes
    // -2.35, rounding half away from zero.
    QTest::newRow("figure rule") << false << 101 << QList<double>{1234.57, 0, -2.35};
    // With marker 1 no row is the total, and with no record set there is nothing to read, so all
    // three cells become 0.
    QTest::newRow("no total row") << false << 1 << QList<double>{0, 0, 0};
    QTest::newRow("no record set") << true << 101 << QList<double>{0, 0, 0};
}

void tst_ReportQueries::totalsIntoCells()
{
    QFETCH(bool, giveNone);
    QFETCH(int, totalMarker);
    QFETCH(QList<double>, expected);
    for (const char *id : {"QAVPurchaseRpt.Rpt119", "QAVSaleRpt.Rpt138", "QAVStockRpt.Rpt171"}) {
        ReportScript &s = scripts()[QLatin1String(id)];
        s.giveNone = giveNone;
        s.fields = QStringList{"FSumSort", "FOrderQty", "FCommitQty", "FUnCommitQty", "FCurDayInQtyBuy",
                               "FCurDayInAmountBuy", "FCurDayInQtySum", "FCurDayInAmountSum", "FCurDayOutQtySale",
                               "FCurDayOutAmountSale", "FCurDayOutQtySum", "FCurDayOutAmountSum"};
        // The first row is a detail row and is never written. The second row is the total or not,
        // according to totalMarker.
        s.rows = {{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                  {totalMarker, 1234.565, QVariant(QMetaType::fromType<double>()), -2.345, 7.005, 0, 0, 0, 0, 0, 0,
                   QString()}};
    }
    QueryPanel panel;
    // Every cell of the column written later is preset to 99, so any cell left unwritten stands
    // out.
    for (int i = 0; i < 3; ++i) {
        for (int row = 1; row <= 9; ++row)
            panel.fpGrid[size_t(i)]->SetText(i == 0 ? 1 : i == 1 ? 2 : 3, row, 99.0);
    }
    panel.write(panel.fpSpread, LoadPurchaseOrderTotals(panel.ctx, panel.filter(), true));
    panel.write(panel.fpSpread, LoadSaleOrderTotals(panel.ctx, panel.filter(), true));
    panel.write(panel.fpGrid[1], LoadPurchaseOrderTotals(panel.ctx, panel.filter(), false));
    panel.write(panel.fpGrid[1], LoadSaleOrderTotals(panel.ctx, panel.filter(), false));
    panel.write(panel.fpGrid[2], LoadStockMoveBoard());
    QCOMPARE(m_messages.count(), 0);
    for (int i = 0; i < 3; ++i) {
        // Panel totals go to row 3 (purchase) and row 6 (sales), in columns 1 to 3. Board totals
        // go down column 2, in rows 2 to 4 and 7 to 9.
        QCOMPARE(cell(panel.fpSpread, i + 1, 3), expected.at(i));   // purchase, panel
        QCOMPARE(cell(panel.fpSpread, i + 1, 6), expected.at(i));   // sales, panel
        QCOMPARE(cell(panel.fpGrid[1], 2, 2 + i), expected.at(i));  // purchase, board
        QCOMPARE(cell(panel.fpGrid[1], 2, 7 + i), expected.at(i));  // sales, board
    }
    QCOMPARE(cell(panel.fpGrid[1], 2, 5), 99.0);   // between the two kinds: not written
    // The stock board's first figure, FCurDayInQtyBuy 7.005, becomes 7.01. Its last figure, empty
    // text, writes 0.
    QCOMPARE(cell(panel.fpGrid[2], 3, 1), giveNone || totalMarker != 101 ? 0.0 : 7.01);
    QCOMPARE(cell(panel.fpGrid[2], 3, 9), 0.0);
    QCOMPARE(cell(panel.fpGrid[2], 3, 5), 99.0);   // the separator row
}

void tst_ReportQueries::failingPurchaseLetsSalesRun()
{
    // The purchase report raises this description. The sales report gives one total row: 8
    // ordered, 6 executed, 2 outstanding.
    scripts()[QStringLiteral("QAVPurchaseRpt.Rpt119")].fail = QStringLiteral("采购订单执行表：连接已断开");
    ReportScript &sales = scripts()[QStringLiteral("QAVSaleRpt.Rpt138")];
    sales.fields = QStringList{"FSumSort", "FOrderQty", "FCommitQty", "FUnCommitQty"};
    sales.rows = {{101, 8, 6, 2}};
    QueryPanel panel;
    panel.fpSpread->SetText(1, 3, 5.0);
    panel.write(panel.fpSpread, LoadPurchaseOrderTotals(panel.ctx, panel.filter(), true));
    panel.write(panel.fpSpread, LoadSaleOrderTotals(panel.ctx, panel.filter(), true));
    // The failure gives exactly one critical box carrying the report's text. It leaves the
    // purchase cell at 5 and does not stop the sales totals.
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().text, QStringLiteral("采购订单执行表：连接已断开"));
    QCOMPARE(m_messages.last().icon, platform::MessagePresenter::Icon::Critical);
    QCOMPARE(cell(panel.fpSpread, 1, 3), 5.0);   // what was there stays
    QCOMPARE(cell(panel.fpSpread, 1, 6), 8.0);
    QCOMPARE(cell(panel.fpSpread, 3, 6), 2.0);
}

void tst_ReportQueries::arApChecks_data()
{
    QTest::addColumn<bool>("pastStart");
    QTest::addColumn<bool>("initialized");
    QTest::addColumn<QString>("message");
    // Both checks are asked, but when both refuse, only the start-period notice is shown.
    QTest::newRow("both refuse: the first notice only") << true << false << "应收应付模块必须和业务系统一起启用！";
    QTest::newRow("past the start period") << true << true << "应收应付模块必须和业务系统一起启用！";
    QTest::newRow("not initialised") << false << false << "请先到初始化界面完成应收应付系统初始数据录入！";
    QTest::newRow("ready") << false << true << "";
}

void tst_ReportQueries::arApChecks()
{
    QFETCH(bool, pastStart);
    QFETCH(bool, initialized);
    QFETCH(QString, message);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // Setting the ARAP Closed value to '0' makes the start-period check refuse.
    if (pastStart)
        fixture.exec(QStringLiteral("update t_SystemProfile set FValue = '0' where FCategory = 'ARAP' and FKey = 'Closed'"));
    fixture.publishSession(fixture.props());
    framework::gConnAcct = std::make_shared<platform::Connection>();
    framework::gConnAcct->open(fixture.connectionString());
    FakeSystem::initialized() = initialized;
    ReportScript &data = scripts()[QStringLiteral("QAVQXWARAPRpt.Data")];
    data.fields = QStringList{"FSumSort", "FCustName", "FAmountFor", "FReceiveAmountFor"};
    data.giveNone = true;
    QueryPanel panel;
    panel.sj.setCurrentIndex(7);
    panel.dj.setCurrentIndex(0);
    // With dx left at index 0, a ready run asks for 131, which answers with no record set.
    panel.show(RunArApAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
    QCOMPARE(FakeSystem::calls(), 1);   // asked every time, even when the first check refuses
    if (message.isEmpty()) {
        QCOMPARE(m_messages.count(), 0);
        QCOMPARE(data.calls, QStringList{"131"});
    } else {
        QCOMPARE(m_messages.count(), 1);
        QCOMPARE(m_messages.last().text, message);
        // Refusals are shown as information boxes, and the data component is never called.
        QCOMPARE(m_messages.last().icon, platform::MessagePresenter::Icon::Information);
        QVERIFY(data.calls.isEmpty());
    }
}

void tst_ReportQueries::arApChartStatement_data()
{
    QTest::addColumn<bool>("receivables");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // For receivables, the sort on FSumSort,FCustNumber is matched regardless of letter case and
    // replaced by the received amount descending. For suppliers, the FSupplyNumber sort is
    // replaced by the paid amount.
    QTest::newRow("customers") << true << "x; SELECT * FROM #DATA Order by FSumSort,FCustNumber "
                               << "x; SELECT * FROM #DATA Order by FReceiveAmountFor DESC ";
    QTest::newRow("other letter case") << true << "x; select * from #data ORDER BY fsumsort,fcustnumber "
                                       << "x; SELECT * FROM #DATA Order by FReceiveAmountFor DESC ";
    QTest::newRow("suppliers") << false << "x; SELECT * FROM #DATA Order by FSumSort,FSupplyNumber "
                               << "x; SELECT * FROM #DATA Order by FPayAmountFor DESC ";
    // A supplier run leaves the customer sort untouched.
    QTest::newRow("customers' text for suppliers") << false << "x; SELECT * FROM #DATA Order by FSumSort,FCustNumber "
                                                   << "x; SELECT * FROM #DATA Order by FSumSort,FCustNumber ";
    // The find text ends in a blank; without that blank nothing matches and the statement stays as
    // it is.
    QTest::newRow("blanks belong to the text") << true << "SELECT * FROM #DATA Order by FSumSort,FCustNumber"
                                               << "SELECT * FROM #DATA Order by FSumSort,FCustNumber";
}

void tst_ReportQueries::arApChartStatement()
{
    QFETCH(bool, receivables);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(ArApChartStatement(source, receivables), expected);
}

// A source without the find text is run as it stands; subtotal rows and the total are no bars.
void tst_ReportQueries::arApChartLeavesSummaryRowsOut()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    framework::gConnAcct = std::make_shared<platform::Connection>();
    framework::gConnAcct->open(fixture.connectionString());
    ReportScript &data = scripts()[QStringLiteral("QAVQXWARAPRpt.Data")];
    data.fields = QStringList{"FSumSort"};
    // The record set's own row does not matter: the chart runs the Source statement, whose rows
    // marked 101 and 102 are a subtotal and the total.
    data.rows = {{0}};
    data.source = QStringLiteral(
        "SELECT 0 AS FSumSort, '甲供应商' AS FSupplyName, 10.0 AS FAmountFor, 4.0 AS FPayAmountFor"
        " UNION ALL SELECT 101, '华东小计', 10.0, 4.0 UNION ALL SELECT 102, '合计', 10.0, 4.0");
    QueryPanel panel;
    panel.ctx.mCurrentAnalysis = 1;
    panel.sj.setCurrentIndex(7);
    panel.dj.setCurrentIndex(0);
    panel.dx.setCurrentIndex(2);   // any index but 0: suppliers
    panel.show(RunArApAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
    QCOMPARE(m_messages.count(), 0);
    // Any dx index other than 0 asks for 132. Only the 甲供应商 row becomes a bar.
    QCOMPARE(data.calls, QStringList{"132"});
    QCOMPARE(panel.chart->model().rowNames.size(), 1);
}

// The real data component on the demo: the chart's first bar is the customer who paid most, and
// the board shows today's figures of the component's total row.
void tst_ReportQueries::arApOnTheDemo()
{
    // With the fake removed, the receivables data is read from the demo account set.
    registry().unregisterFactory(QStringLiteral("QAVQXWARAPRpt.Data"));
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    framework::gConnAcct = std::make_shared<platform::Connection>();
    framework::gConnAcct->open(fixture.connectionString());
    QueryPanel panel;
    panel.ctx.mCurrentAnalysis = 1;
    panel.sj.setCurrentIndex(11);   // before today
    panel.dj.setCurrentIndex(0);
    panel.dx.setCurrentIndex(0);
    panel.show(RunArApAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
    QCOMPARE(m_messages.count(), 0);
    const QStringList names = panel.ctx.mChartLabels;   // whole names; the chart shows them shortened
    QVERIFY(!names.isEmpty());
    // The expected first bar is the customer with the largest sum of FType 5 amounts for FRP 1, up
    // to yesterday, 2025-06-14.
    const QString top = fixture.scalar(QStringLiteral(
        "select c.FName from t_RP_Contact x join t_Customer c on c.FItemID = x.FCustomer"
        " where x.FRP = 1 and x.FType = 5 and x.FDate <= '2025-06-14'"
        " group by c.FItemID, c.FName order by sum(x.FAmount) desc limit 1")).toString();
    QCOMPARE(names.first(), top);
    // The total row is not a bar.
    QVERIFY(!names.contains(QStringLiteral("合计")));

    panel.write(panel.fpGrid[0], LoadArApBoard(panel.ctx));
    QCOMPARE(m_messages.count(), 0);
    // Figures are rounded to cents. In column 2, rows 1 and 2 hold FRP 1 and rows 4 and 5 hold FRP
    // 0. The first of each pair sums today's FType 5 amounts; the second sums all remaining FType
    // 1 amounts.
    auto today = [&](int rp, const char *what) {
        const QString sql = QLatin1String(what) == QLatin1String("received")
            ? QStringLiteral("select coalesce(sum(FAmount), 0) from t_RP_Contact where FRP = ? and FType = 5 and FDate = '2025-06-15'")
            : QStringLiteral("select coalesce(sum(FRemainAmount), 0) from t_RP_Contact where FRP = ? and FType = 1");
        return std::round(fixture.scalar(sql, {rp}).toDouble() * 100) / 100;
    };
    QCOMPARE(cell(panel.fpGrid[0], 2, 1), today(1, "received"));
    QCOMPARE(cell(panel.fpGrid[0], 2, 2), today(1, "balance"));
    QCOMPARE(cell(panel.fpGrid[0], 2, 4), today(0, "received"));
    QCOMPARE(cell(panel.fpGrid[0], 2, 5), today(0, "balance"));
    QVERIFY(cell(panel.fpGrid[0], 2, 2) > 0);
}

void tst_ReportQueries::profitClamp_data()
{
    QTest::addColumn<QString>("stockStart");   // year-period of the inventory start
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    // Today is 2025-06-15.
    QTest::newRow("started this month, last month") << "2025-6" << 6 << "2025-06-01" << "2025-06-01";
    QTest::newRow("started this month, this month") << "2025-6" << 7 << "2025-06-01" << "2025-06-15";
    // With a start after today, this month's begin rises to 2025-07-01 while its end stays today.
    QTest::newRow("start after today, this month") << "2025-7" << 7 << "2025-07-01" << "2025-06-15";
    // Before-today keeps its 1900-06-01 begin. With a start of 2025-07-01, its end rises to that
    // day.
    QTest::newRow("before today keeps its fixed begin") << "2025-6" << 11 << "1900-06-01" << "2025-06-14";
    QTest::newRow("start after yesterday") << "2025-7" << 11 << "1900-06-01" << "2025-07-01";
    // A start of 2025-05-01 equals last month's begin, so neither bound moves.
    QTest::newRow("start equal to a bound") << "2025-5" << 6 << "2025-05-01" << "2025-05-31";
    QTest::newRow("no time range") << "2025-6" << -1 << "" << "";
}

void tst_ReportQueries::profitClamp()
{
    QFETCH(QString, stockStart);
    QFETCH(int, preset);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // The year-period text is split at the dash into StartYear and StartPeriod before the session
    // is published.
    fixture.exec(QStringLiteral("update t_SystemProfile set FValue = ? where FCategory = 'IC' and FKey = 'StartYear'"),
                 {stockStart.section(QLatin1Char('-'), 0, 0)});
    fixture.exec(QStringLiteral("update t_SystemProfile set FValue = ? where FCategory = 'IC' and FKey = 'StartPeriod'"),
                 {stockStart.section(QLatin1Char('-'), 1, 1)});
    fixture.publishSession(fixture.props());
    QueryPanel panel;
    panel.sj.setCurrentIndex(preset);
    panel.show(RunProfitAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
    QCOMPARE(m_messages.count(), 0);
    const ReportScript s = scripts().value(QStringLiteral("QAVCaculateRpt.Rpt2167"));
    QCOMPARE(s.values.value("BeginDate").toString(), begin);
    QCOMPARE(s.values.value("EndDate").toString(), end);
    // BeginDate is sent only when a time range is chosen.
    QCOMPARE(s.filterKeys.contains(QStringLiteral("BeginDate:QString")), preset >= 0);
}

// Profit per dimension: the filter's grouping keys, subtotals left out of the chart, largest
// profit first; overstock and shortage: the type and order asked for.
void tst_ReportQueries::profitAndLimitCharts()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    ReportScript &profit = scripts()[QStringLiteral("QAVCaculateRpt.Rpt2167")];
    // Two detail rows, with profit 5 before 9, then a subtotal marked 1 and the total marked 101.
    profit.rows = {{0, "乙", "m", "乙客户", 5.0, 0, 0, 0, 0}, {0, "甲", "m", "甲客户", 9.0, 0, 0, 0, 0},
                   {1, "小计", "", "", 14.0, 0, 0, 0, 0}, {101, "合计", "", "", 14.0, 0, 0, 0, 0}};
    // For each dx and dj, the case gives the expected SumMode, GroupBy (which OnlyShowSum
    // matches), FilterOption and SumField.FItemClassID. dj 0 and -1 give FilterOption 2; dj 1
    // gives 1.
    struct Case { int dx; int dj; int sumMode; int groupBy; int filterOption; int itemClass; };
    const Case cases[] = {{0, 0, 7, 0, 2, 0}, {1, 1, 0, 1, 1, 1}, {2, -1, 0, 1, 2, 7}, {3, 1, 0, 1, 1, 8}};
    for (const Case &c : cases) {
        QueryPanel panel;
        panel.ctx.mCurrentAnalysis = 0;
        panel.sj.setCurrentIndex(10);
        panel.dx.setCurrentIndex(c.dx);
        panel.dj.setCurrentIndex(c.dj);
        panel.show(RunProfitAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
        QCOMPARE(m_messages.count(), 0);
        const ReportScript &s = scripts()[QStringLiteral("QAVCaculateRpt.Rpt2167")];
        QCOMPARE(s.values.value("SumMode").toInt(), c.sumMode);
        QCOMPARE(s.values.value("GroupBy").toInt(), c.groupBy);
        QCOMPARE(s.values.value("OnlyShowSum").toInt(), c.groupBy);
        QCOMPARE(s.values.value("FilterOption").toInt(), c.filterOption);
        QCOMPARE(s.values.value("ChkStyle").toInt(), 4);
        QCOMPARE(s.values.value("BYear").toInt(), 2006);
        QCOMPARE(s.values.value("Orderby").toString(), QStringLiteral(" FProfit DESC "));
        QCOMPARE(s.values.value("SumField.FItemClassID").toInt(), c.itemClass);
        // Material sends five SumField keys; a dimension with an item class sends seven.
        QCOMPARE(s.sumFieldKeys.size(), c.itemClass ? 7 : 5);
        // The subtotal and total rows are left out. Although the fake returns the rows unsorted,
        // the first bar is the 9.0 row.
        QCOMPARE(panel.chart->model().columnNames.size(), 2);
        QCOMPARE(panel.chart->model().values.value(0).value(0), 9.0);
    }

    ReportScript &limits = scripts()[QStringLiteral("QAVStockRpt.Rpt112")];
    limits.rows = {{0, "甲", "m", "", 0, 12.0, 0, 0, 0}, {101, "合计", "", "", 0, 12.0, 0, 0, 0}};
    // dx 0 asks for AType 1, largest first; dx 1 asks for AType 2, smallest first. With no
    // selection, AType is 0 with descending order.
    const QList<std::tuple<int, int, QString>> limitCases{
        {0, 1, " FBUUnitDiff DESC "}, {1, 2, " FBUUnitDiff ASC "}, {-1, 0, " FBUUnitDiff DESC "}};
    for (const auto &[dx, aType, orderBy] : limitCases) {
        QueryPanel panel;
        panel.ctx.mCurrentAnalysis = 4;
        panel.dx.setCurrentIndex(dx);
        panel.show(RunStockLimitAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
        QCOMPARE(m_messages.count(), 0);
        const ReportScript &s = scripts()[QStringLiteral("QAVStockRpt.Rpt112")];
        QCOMPARE(s.values.value("AType").toInt(), aType);
        QCOMPARE(s.values.value("Orderby").toString(), orderBy);
        // The total row is left out, so one bar remains.
        QCOMPARE(panel.chart->model().columnNames.size(), 1);
    }
}

// The real report components on the demo: profit bars largest first without the summary rows,
// overstock above and shortage below zero, the order grid's executed and outstanding quantities
// adding up to the ordered one.
void tst_ReportQueries::analysesOnTheDemo()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    useTheDemo(fixture);

    // For every dimension, with dj alternating between 0 and 1, the bars must not rise, and none
    // may be named 合计 or be blank.
    for (int dimension = 0; dimension < 4; ++dimension) {
        QueryPanel panel;
        panel.ctx.mCurrentAnalysis = 0;
        panel.sj.setCurrentIndex(11);   // before today: the demo's whole history
        panel.dj.setCurrentIndex(dimension % 2);
        panel.dx.setCurrentIndex(dimension);
        panel.show(RunProfitAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
        QCOMPARE(m_messages.count(), 0);
        const platform::BarChartModel &m = panel.chart->model();
        QVERIFY2(m.columnCount() > 0, qPrintable(QString::number(dimension)));
        for (int c = 1; c < m.columnCount(); ++c)
            QVERIFY(m.value(0, c - 1) >= m.value(0, c));
        for (const QString &name : m.columnNames)
            QVERIFY2(!name.contains(QStringLiteral("合计")) && !name.trimmed().isEmpty(), qPrintable(name));
    }

    // The small demo has no item short of stock: one needs far more than any stock.
    fixture.exec(QStringLiteral("update t_ICItem set FLowLimit = 1000000 where FItemID = (select min(FItemID)"
                                " from t_ICItem where FDeleted = 0)"));
    // Overstock bars are positive and fall; shortage bars are negative and rise toward zero.
    for (int kind = 0; kind < 2; ++kind) {
        QueryPanel panel;
        panel.ctx.mCurrentAnalysis = 4;
        panel.dx.setCurrentIndex(kind);
        panel.show(RunStockLimitAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
        QCOMPARE(m_messages.count(), 0);
        const platform::BarChartModel &m = panel.chart->model();
        QVERIFY2(m.columnCount() > 0, kind ? "no shortage on the demo" : "no overstock on the demo");
        for (int c = 0; c < m.columnCount(); ++c)
            QVERIFY(kind == 0 ? m.value(0, c) > 0 : m.value(0, c) < 0);
        for (int c = 1; c < m.columnCount(); ++c)
            QVERIFY(kind == 0 ? m.value(0, c - 1) >= m.value(0, c) : m.value(0, c - 1) <= m.value(0, c));
    }

    QueryPanel panel;
    panel.sj.setCurrentIndex(10);   // this year, today's purchase order included
    panel.write(panel.fpSpread, LoadPurchaseOrderTotals(panel.ctx, panel.filter(), true));
    panel.write(panel.fpSpread, LoadSaleOrderTotals(panel.ctx, panel.filter(), true));
    QCOMPARE(m_messages.count(), 0);
    // In purchase row 3 and sales row 6, executed plus outstanding must equal ordered, and the two
    // ordered figures together must be positive.
    double allOrdered = 0;
    for (int row : {3, 6}) {
        const double ordered = cell(panel.fpSpread, 1, row);
        QVERIFY(ordered >= 0);
        QCOMPARE(cell(panel.fpSpread, 2, row) + cell(panel.fpSpread, 3, row), ordered);
        allOrdered += ordered;
    }
    QVERIFY(allOrdered > 0);
}

// The profit bars of the outbound documents up to yesterday on the demo, against the sums of the
// issues' sales value less their cost, made from the documents here: the five largest, by name
// where the dimension is a customer, department or salesman; by material the bars are the items
// (their categories' subtotals are no bars), compared by value.
void tst_ReportQueries::profitBarsOnTheDemo_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("groups");   // the grouped sums: name, profit
    // The template joins issue documents to their entries and keeps FTranType 21 dated up to
    // 2025-06-14 by the first ten characters. %1 is left for an extra join and %2 for the
    // grouping; profit is sales value less cost.
    const QString issues = QStringLiteral(
        " from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID"
        " %1 where b.FTranType = 21 and substr(b.FDate, 1, 10) <= '2025-06-14' group by %2");
    const QString sum = QStringLiteral("sum(e.FConsignAmount) - sum(e.FAmount)");
    // Joins the partner table on the document's key and groups by its id and name.
    const auto byPartner = [&](const char *table, const char *key) {
        return QStringLiteral("select g.FName, ") + sum
               + issues.arg(QStringLiteral("join %1 g on g.FItemID = b.%2").arg(QLatin1String(table), QLatin1String(key)),
                            QStringLiteral("g.FItemID, g.FName"));
    };
    // Material groups by item with an empty name, because its bars are compared by value only.
    QTest::newRow("material") << 0
                              << QStringLiteral("select '', ") + sum + issues.arg(QString(), QStringLiteral("e.FItemID"));
    QTest::newRow("customer") << 1 << byPartner("t_Customer", "FCustID");
    QTest::newRow("department") << 2 << byPartner("t_Department", "FDeptID");
    QTest::newRow("salesman") << 3 << byPartner("t_Emp", "FEmpID");
}

void tst_ReportQueries::profitBarsOnTheDemo()
{
    QFETCH(int, dimension);
    QFETCH(QString, groups);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    useTheDemo(fixture);
    const std::unique_ptr<platform::Connection> connection = fixture.open();
    // The five largest profits, with ties broken by name.
    platform::RecordsetPtr expected = connection->execute(
        QStringLiteral("select * from (") + groups + QStringLiteral(") t order by 2 desc, 1 limit 5"));

    QueryPanel panel;
    panel.ctx.mCurrentAnalysis = 0;
    panel.sj.setCurrentIndex(11);   // before today
    panel.dj.setCurrentIndex(0);    // outbound documents
    panel.dx.setCurrentIndex(dimension);
    panel.show(RunProfitAnalysis(panel.ctx, panel.filter(), panel.chart->model()));
    QCOMPARE(m_messages.count(), 0);
    const platform::BarChartModel &m = panel.chart->model();
    // The chart must match in count, have more than one bar, and hold each value within half a
    // cent.
    QCOMPARE(m.columnCount(), expected->recordCount());
    QVERIFY(m.columnCount() > 1);
    int c = 0;
    for (expected->moveFirst(); !expected->isEof(); expected->moveNext(), ++c) {
        const double profit = expected->value(1).toDouble();
        QVERIFY2(qAbs(m.value(0, c) - profit) < 0.005,
                 qPrintable(QStringLiteral("bar %1: %2, expected %3").arg(c).arg(m.value(0, c)).arg(profit)));
        // Names are compared only for customer, department and salesman.
        if (dimension > 0)
            QCOMPARE(m.columnNames.at(c), expected->value(0).toString());
    }
}

QV_TEST_MAIN(tst_ReportQueries)
#include "tst_reportqueries.moc"
