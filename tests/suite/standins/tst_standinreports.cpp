// The suite's report stand-ins: receivables and payables, order execution, stock movements, gross
// profit, overstock and shortage, on fresh copies of a small demo account set (a SQLite file and a
// database on the test server) with a few documents of the test's own on days the demo leaves empty.
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/data/recordset.h"
#include "standinfixture.h"
#include "testmain.h"

#include <QTest>

using namespace qv;
using platform::ComError;
using platform::ComPtr;
using platform::Recordset;
namespace dispatch = platform::dispatch;
using qv::test::create;
using qv::test::errorNumber;

namespace {

using Keys = QList<QPair<QString, QVariant>>;

// Runs the report components against a fresh StandinFixture in each test, on a SQLite file and on
// the PostgreSQL test server, after adding the test's own customers, orders or stock bills.
// Numbered reports follow one protocol in runReport: set RptID and ExtFirter to the report number,
// set Filter to a dictionary from makeFilter, call GetReportData, then read rs. The tests publish
// the session before running them. The receivables and payables object is instead called directly
// with the fixture's props. Results are read by filtering on Fsumsort: 0 for detail rows, 1 for
// subtotals, 101 and 102 for totals.
platform::DictionaryPtr makeFilter(const Keys &keys)
{
    platform::DictionaryPtr filter = platform::newDictionary();
    for (const auto &[key, value] : keys)
        filter->setItem(key, value);
    return filter;
}

// The record set of a numbered report run by its protocol; the component keeps it.
struct Report
{
    // Keeping the component here keeps rs usable for as long as the Report value lives.
    ComPtr component;
    // Null when the rs property holds no Recordset; each test checks this before use.
    Recordset *rs = nullptr;
};

// The report number is set twice, as RptID and as ExtFirter. A component given a number other than
// its own fails with 5, as protocolErrors shows.
Report runReport(const char *progId, int rptId, const platform::DictionaryPtr &filter)
{
    Report report;
    report.component = create(progId);
    dispatch::set(report.component.get(), QStringLiteral("RptID"), qint16(rptId));
    dispatch::set(report.component.get(), QStringLiteral("ExtFirter"), qint16(rptId));
    dispatch::set(report.component.get(), QStringLiteral("Filter"), platform::objectVariant(filter.get()));
    // The filter must be set before this call, and rs is read only after it. Without any Filter
    // the call fails, as protocolErrors checks.
    dispatch::call(report.component.get(), QStringLiteral("GetReportData"));
    report.rs = qobject_cast<Recordset *>(platform::variantObject(dispatch::get(report.component.get(), QStringLiteral("rs"))));
    return report;
}

// Receivables (131) or payables (132); the caller owns the record set.
std::unique_ptr<Recordset> runArAp(const test::StandinFixture &fixture, bool receivables,
                                   const platform::DictionaryPtr &filter)
{
    // Both arguments go by reference, the session's props first and the filter second. Receivables
    // use GetRpt131Data and payables use GetRpt132Data.
    ComPtr data = platform::ComponentRegistry::instance().create(QStringLiteral("QAVQXWARAPRpt.Data"));
    QVariantList args{fixture.props(), platform::objectVariant(filter.get())};
    const QVariant result = dispatch::callByRef(
        data.get(), receivables ? QStringLiteral("GetRpt131Data") : QStringLiteral("GetRpt132Data"), args);
    // The record set is taken over here. arApBalancesFromMovements checks that it has no QObject
    // parent, so the unique_ptr is its only owner.
    return std::unique_ptr<Recordset>(qobject_cast<Recordset *>(platform::variantObject(result)));
}

// The first row the filter lets through, as field -> value.
QVariantMap rowWhere(Recordset *rs, const QString &criteria)
{
    // Field names are stored lower-case, so callers look values up as "fremainamount" whatever the
    // column's spelling. An empty map means no row matched.
    rs->setFilter(criteria);
    QVariantMap row;
    if (!rs->isEof()) {
        for (const QString &name : rs->fieldNames())
            row.insert(name.toLower(), rs->value(name));
    }
    // Clearing the filter lets the next filter start from all rows again.
    rs->setFilter(QString());
    return row;
}

// A customer and a supplier of the test's own with movements in May and June 2025 (the demo's
// last day is 2025-06-15): in base currency 1000 invoiced on 05-10, 400 settled on 05-20, 500
// invoiced on 06-05, 100 settled on 06-10; and in US dollars (rate 7) 100 invoiced on 06-01.
void addContacts(const test::StandinFixture &fixture)
{
    // Customer and supplier both get id 901 and number T.901, so one list of movements serves
    // receivables and payables alike.
    fixture.exec(QStringLiteral("insert into t_Customer (FItemID, FNumber, FName, FCurrencyID, FEmpID, FDeptID)"
                                " values (901, 'T.901', '测试客户', 1, 1, 1)"));
    fixture.exec(QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName, FCurrencyID)"
                                " values (901, 'T.901', '测试供应商', 1)"));
    struct Move { int id; int type; const char *date; int currency; double rate; double amountFor; };
    const Move moves[] = {
        {1, 1, "2025-05-10", 1, 1, 1000}, {2, 5, "2025-05-20", 1, 1, 400}, {3, 1, "2025-06-05", 1, 1, 500},
        {4, 5, "2025-06-10", 1, 1, 100},  {5, 1, "2025-06-01", 2, 7, 100},
    };
    // Each movement is inserted twice, with FRP 1 and with FRP 0. The id 9000 + rp * 100 + m.id
    // keeps the copies apart: 9101 to 9105 for FRP 1, and 9001 to 9005 for FRP 0. The base amount
    // is amountFor times rate, so the dollar invoice comes to 700.
    for (int rp : {1, 0}) {
        for (const Move &m : moves) {
            fixture.exec(QStringLiteral("insert into t_RP_Contact (FID, FRP, FType, FCustomer, FDate, FBillNo, FCurrencyID,"
                                        " FExchangeRate, FAmountFor, FAmount, FDeptID, FEmpID) values (?, ?, ?, 901, ?, ?, ?, ?, ?, ?, 1, 1)"),
                         {9000 + rp * 100 + m.id, rp, m.type, QString::fromLatin1(m.date), QStringLiteral("T%1").arg(m.id),
                          m.currency, m.rate, m.amountFor, m.amountFor * m.rate});
        }
    }
}

// A complete filter for the receivables and payables reports. Error tests start from it and
// override one key.
Keys arApKeys(const QString &begin, const QString &end, const QVariant &currency)
{
    return {{"OK", true}, {"BDate", begin}, {"EDate", end}, {"CurrencyID", currency}, {"CurrencyName", "综合本位币"}};
}

// Documents of the test's own on 2025-07-01, a day without demo documents.
void addOrders(const test::StandinFixture &fixture)
{
    // Purchase order 901 (checked, open): 10 ordered / 4 received, 5 / 5; order 902 (unchecked, closed): 3 / 0.
    fixture.exec(QStringLiteral("insert into POOrder (FInterID, FBillNo, FDate, FSupplyID, FDeptID, FEmpID, FCurrencyID,"
                                " FExchangeRate, FStatus, FClosed, FBillerID) values"
                                " (901, 'TPO901', '2025-07-01', 1, 1, 1, 1, 1, 1, 0, 1),"
                                " (902, 'TPO902', '2025-07-01', 1, 1, 1, 1, 1, 0, 1, 1)"));
    // Across the three lines, 18 are ordered and 9 received; order 901 alone has 15 ordered and 9
    // received.
    fixture.exec(QStringLiteral("insert into POOrderEntry (FInterID, FEntryID, FItemID, FUnitID, FQty, FPrice, FAmount,"
                                " FTaxRate, FTaxAmount, FAllAmount, FDate, FCommitQty) values"
                                " (901, 1, 1, 1, 10, 1, 10, 13, 1.3, 11.3, '2025-07-08', 4),"
                                " (901, 2, 2, 1, 5, 1, 5, 13, 0.65, 5.65, '2025-07-08', 5),"
                                " (902, 1, 1, 1, 3, 1, 3, 13, 0.39, 3.39, '2025-07-08', 0)"));
    // Sale order 901 (购销, checked): 8 ordered / 6 issued; sale order 902 (another sale style): 4 / 1.
    fixture.exec(QStringLiteral("insert into SEOrder (FInterID, FBillNo, FDate, FCustID, FDeptID, FEmpID, FCurrencyID,"
                                " FExchangeRate, FSaleStyle, FStatus, FClosed, FBillerID) values"
                                " (901, 'TSO901', '2025-07-01', 1, 1, 1, 1, 1, 20302, 1, 0, 1),"
                                " (902, 'TSO902', '2025-07-01', 1, 1, 1, 1, 1, 20303, 1, 0, 1)"));
    // Sale style 20302 is the one the 购销 row selects. Order 902's style 20303 counts only when
    // every type is asked for.
    fixture.exec(QStringLiteral("insert into SEOrderEntry (FInterID, FEntryID, FItemID, FUnitID, FQty, FPrice, FAmount,"
                                " FTaxRate, FTaxAmount, FAllAmount, FDate, FCommitQty) values"
                                " (901, 1, 1, 1, 8, 1, 8, 13, 1.04, 9.04, '2025-07-08', 6),"
                                " (902, 1, 1, 1, 4, 1, 4, 13, 0.52, 4.52, '2025-07-08', 1)"));
}

// Stock bills of 2025-07-01: a purchase receipt (10 at 100.00), another receipt (2 at 30.00), a
// sales issue to customer 1 by salesman 1 (3 at cost 45.00, sold for 80.00), another issue (1 at
// 15.00); and a US-dollar sales invoice (rate 7) for 2 of the 3 issued, 12.00 net.
void addStockBills(const test::StandinFixture &fixture)
{
    // Transaction types 1, 10, 21 and 29 are the receipt, the other receipt, the sales issue and
    // the other issue described above. Bill 9004 alone has FStatus 0, and it is the bill the
    // checked-only run drops.
    fixture.exec(QStringLiteral("insert into ICStockBill (FInterID, FBillNo, FTranType, FDate, FSupplyID, FCustID,"
                                " FDeptID, FEmpID, FStatus, FBillerID) values"
                                " (9001, 'TB1', 1, '2025-07-01', 1, 0, 1, 1, 1, 1),"
                                " (9002, 'TB2', 10, '2025-07-01', 0, 0, 1, 1, 1, 1),"
                                " (9003, 'TB3', 21, '2025-07-01', 0, 1, 2, 1, 1, 1),"
                                " (9004, 'TB4', 29, '2025-07-01', 0, 0, 1, 1, 0, 1)"));
    fixture.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FUnitID, FQty, FPrice,"
                                " FAmount, FConsignPrice, FConsignAmount, FStockID) values"
                                " (9001, 1, 1, 1, 10, 10, 100, 0, 0, 1),"
                                " (9002, 1, 2, 1, 2, 15, 30, 0, 0, 1),"
                                " (9003, 1, 1, 1, 3, 15, 45, 80, 240, 1),"
                                " (9004, 1, 2, 1, 1, 15, 15, 0, 0, 1)"));
    // The issue's sale amount ends at 80, the figure the profit rows use: 80 - 45 = 35.
    fixture.exec(QStringLiteral("update ICStockBillEntry set FConsignAmount = 80 where FInterID = 9003"));
    fixture.exec(QStringLiteral("insert into ICSale (FInterID, FBillNo, FTranType, FDate, FCustID, FDeptID, FEmpID,"
                                " FCurrencyID, FExchangeRate, FStatus, FBillerID) values"
                                " (9001, 'TS1', 80, '2025-07-01', 1, 2, 1, 2, 7, 1, 1)"));
    fixture.exec(QStringLiteral("insert into ICSaleEntry (FInterID, FEntryID, FItemID, FUnitID, FQty, FPrice, FAmount,"
                                " FTaxRate, FTaxAmount, FAllAmount, FSourceTranType, FSourceInterID, FSourceEntryID)"
                                " values (9001, 1, 1, 1, 2, 6, 12, 13, 1.56, 13.56, 21, 9003, 1)"));
}

} // namespace

// Each slot builds its own fixture and adds only the rows it needs, so one test's documents never
// reach another test.
class tst_StandinReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs on a SQLite file and on the test PostgreSQL server.
    void initTestCase_data() { test::addEngineRows(); }
    void init()
    {
        // An empty reason runs the row; any text skips it with that reason.
        if (const QString why = test::beginEngineRow(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    void arApBalancesFromMovements_data();
    void arApBalancesFromMovements();
    void arApSourceRunsAgain();
    void arApSourceCarriesNoFilterText();
    void arApFilterErrors_data();
    void arApFilterErrors();
    void arApTotalsMatchTodaysOpenItems();
    void orderExecution_data();
    void orderExecution();
    void stockMovements();
    void grossProfit_data();
    void grossProfit();
    void grossProfitItemSubtotals();
    void stockLimits_data();
    void stockLimits();
    void protocolErrors_data();
    void protocolErrors();
};

void tst_StandinReports::arApBalancesFromMovements_data()
{
    QTest::addColumn<bool>("receivables");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QVariant>("currency");
    QTest::addColumn<QList<double>>("expected");   // begin, arisen, settled, remaining (foreign), remaining (base)

    // The currency may come as the string "0" or as the 32-bit integer 0. Both mean every currency
    // converted to base; 1 is the base currency and 2 the dollar.
    const QVariant board = QStringLiteral("0");
    const QVariant all = qint32(0);
    // For June, the beginning balance is May's 1000 - 400 = 600, and 500 plus the dollar invoice
    // at 700 gives 1200 arisen. With 100 settled, 600 + 1200 - 100 = 1700 remains, in base in both
    // columns.
    QTest::newRow("june, all currencies in base") << true << "2025-06-01" << "2025-06-30" << board
                                                  << QList<double>{600, 1200, 100, 1700, 1700};
    QTest::newRow("june as a 32-bit id") << true << "2025-06-01" << "2025-06-30" << all
                                         << QList<double>{600, 1200, 100, 1700, 1700};
    QTest::newRow("earlier end date") << true << "2025-05-01" << "2025-05-31" << all
                                      << QList<double>{0, 1000, 400, 600, 600};
    // Dollars only: nothing before June, 100 dollars arisen and remaining, which is 700 once
    // converted at rate 7.
    QTest::newRow("dollars only") << true << "2025-06-01" << "2025-06-30" << QVariant(qint32(2))
                                  << QList<double>{0, 100, 0, 100, 700};
    // Base currency only drops the dollar invoice: 600 + 500 - 100 = 1000.
    QTest::newRow("base currency only") << true << "2025-06-01" << "2025-06-30" << QVariant(qint32(1))
                                        << QList<double>{600, 500, 100, 1000, 1000};
    // Without dates every movement falls in the period: 1000 + 500 + 700 = 2200 arisen, 400 + 100
    // = 500 settled, and nothing at the beginning.
    QTest::newRow("no dates") << true << "" << "" << all << QList<double>{0, 2200, 500, 1700, 1700};
    // Payables use the same movements under FRP 0, so they give the same figures.
    QTest::newRow("payables") << false << "2025-06-01" << "2025-06-30" << board
                              << QList<double>{600, 1200, 100, 1700, 1700};
}

void tst_StandinReports::arApBalancesFromMovements()
{
    QFETCH(bool, receivables);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QVariant, currency);
    QFETCH(QList<double>, expected);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    addContacts(fixture);

    // For the no-dates row, the dates are left out of the filter entirely rather than passed
    // empty.
    Keys keys{{"OK", true}};
    if (!begin.isEmpty())
        keys << qMakePair(QStringLiteral("BDate"), QVariant(begin)) << qMakePair(QStringLiteral("EDate"), QVariant(end));
    keys << qMakePair(QStringLiteral("CurrencyID"), currency);
    std::unique_ptr<Recordset> rs = runArAp(fixture, receivables, makeFilter(keys));
    QVERIFY(rs);
    // No parent means the unique_ptr alone owns the record set.
    QCOMPARE(rs->parent(), nullptr);
    const QString number = receivables ? QStringLiteral("FCustNumber") : QStringLiteral("FSupplyNumber");
    const QVariantMap row = rowWhere(rs.get(), number + QStringLiteral("='T.901'"));
    QVERIFY(!row.isEmpty());
    // Settled amounts sit in FReceiveAmountFor for receivables and in FPayAmountFor for payables.
    const QString settled = receivables ? QStringLiteral("freceiveamountfor") : QStringLiteral("fpayamountfor");
    QCOMPARE(row.value("fbeginbalancefor").toDouble(), expected.at(0));
    QCOMPARE(row.value("famountfor").toDouble(), expected.at(1));
    QCOMPARE(row.value(settled).toDouble(), expected.at(2));
    QCOMPARE(row.value("fremainamountfor").toDouble(), expected.at(3));
    QCOMPARE(row.value("fremainamount").toDouble(), expected.at(4));
    QCOMPARE(row.value(receivables ? "fcustname" : "fsupplyname").toString(),
             receivables ? QStringLiteral("测试客户") : QStringLiteral("测试供应商"));

    // One grand total (102), the sum of the detail rows.
    rs->setFilter(QStringLiteral("Fsumsort=102"));
    QCOMPARE(rs->recordCount(), 1);
    const double total = rs->value(QStringLiteral("FRemainAmount")).toDouble();
    rs->setFilter(QStringLiteral("Fsumsort=0"));
    // The detail rows are summed and must meet the grand total within half a cent.
    double sum = 0;
    for (; !rs->isEof(); rs->moveNext())
        sum += rs->value(QStringLiteral("FRemainAmount")).toDouble();
    QVERIFY(qAbs(total - sum) < 0.005);
}

void tst_StandinReports::arApSourceRunsAgain()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    addContacts(fixture);
    for (bool receivables : {true, false}) {
        std::unique_ptr<Recordset> rs = runArAp(fixture, receivables, makeFilter(arApKeys("2025-06-01", "2025-06-30", qint32(0))));
        QVERIFY(rs);
        const QString source = rs->source();
        // The source is the whole batch. It drops the temporary #DATA table, fills it, and ends by
        // selecting from it in a fixed order.
        QVERIFY2(source.startsWith(QStringLiteral("DROP TABLE IF EXISTS #DATA;")), qPrintable(source));
        QVERIFY(source.endsWith(receivables ? QStringLiteral(" SELECT * FROM #DATA Order by FSumSort,FCustNumber ")
                                            : QStringLiteral(" SELECT * FROM #DATA Order by FSumSort,FSupplyNumber ")));
        // Run twice on one connection: the batch drops its table of the previous run first.
        auto connection = fixture.open();
        // Each run must match the original record set's row count and its grand-total row.
        for (int run = 0; run < 2; ++run) {
            platform::RecordsetPtr again = connection->execute(source);
            QCOMPARE(again->recordCount(), rs->recordCount());
            QCOMPARE(rowWhere(again.get(), QStringLiteral("Fsumsort=102")), rowWhere(rs.get(), QStringLiteral("Fsumsort=102")));
        }
        // The ordering the analysis puts in its place puts the largest settled amount first.
        const QString settled = receivables ? QStringLiteral("FReceiveAmountFor") : QStringLiteral("FPayAmountFor");
        // The final ORDER BY is swapped for one on the settled amount, descending, and the detail
        // rows must come out in that order.
        QString reordered = source;
        reordered.replace(receivables ? QStringLiteral(" SELECT * FROM #DATA Order by FSumSort,FCustNumber ")
                                      : QStringLiteral(" SELECT * FROM #DATA Order by FSumSort,FSupplyNumber "),
                          QStringLiteral(" SELECT * FROM #DATA Order by %1 DESC ").arg(settled));
        platform::RecordsetPtr sorted = connection->execute(reordered);
        sorted->setFilter(QStringLiteral("Fsumsort=0"));
        // Starts above any amount, so the first row always passes.
        double previous = 1e300;
        for (; !sorted->isEof(); sorted->moveNext()) {
            const double value = sorted->value(settled).toDouble();
            QVERIFY(value <= previous);
            previous = value;
        }
    }
}

void tst_StandinReports::arApSourceCarriesNoFilterText()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    addContacts(fixture);
    // Free text in the display-name keys must not appear in the generated SQL.
    const QString hostile = QStringLiteral("x'); DROP TABLE t_Customer; --");
    Keys keys = arApKeys("2025-06-01", "2025-06-30", qint32(0));
    // The range T.9 to T.9~'-- takes in T.901, because '0' sorts before '~'. The range must reach
    // the SQL as customer ids, as the IN (901) check shows, and never as its text.
    keys << qMakePair(QStringLiteral("CurrencyName"), QVariant(hostile))
         << qMakePair(QStringLiteral("BCustNumber"), QVariant(QStringLiteral("T.9")))
         << qMakePair(QStringLiteral("ECustNumber"), QVariant(QStringLiteral("T.9~'--")))
         << qMakePair(QStringLiteral("SumName"), QVariant(hostile));
    std::unique_ptr<Recordset> rs = runArAp(fixture, true, makeFilter(keys));
    QVERIFY(rs);
    QVERIFY(!rs->source().contains(QStringLiteral("DROP TABLE t_Customer")));
    QVERIFY(!rs->source().contains(QStringLiteral("T.9")));
    QVERIFY(rs->source().contains(QStringLiteral("x.FCustomer IN (901)")));
    rs->setFilter(QStringLiteral("Fsumsort=0"));
    // Exactly one detail row remains: the test's own customer.
    QCOMPARE(rs->recordCount(), 1);
    QCOMPARE(rs->value(QStringLiteral("FCustNumber")).toString(), QStringLiteral("T.901"));
}

void tst_StandinReports::arApFilterErrors_data()
{
    QTest::addColumn<bool>("receivables");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("error");
    // The number is the error the call raises; 0 is expected where the call succeeds.
    QTest::newRow("date not parsed") << true << "BDate" << QVariant("2025-6-1") << 5;
    // A date carrying extra text is refused just like a date that does not parse.
    QTest::newRow("date with SQL") << true << "EDate" << QVariant("2025-06-30' or '1'='1") << 5;
    QTest::newRow("currency not a number") << true << "CurrencyID" << QVariant("1 or 1=1") << 13;
    // An empty currency means every currency and is accepted.
    QTest::newRow("empty currency is all") << true << "CurrencyID" << QVariant("") << 0;
    // A non-empty data-right condition is refused for payables; only the empty one passes.
    QTest::newRow("data right condition") << false << "DataRightWhere" << QVariant("1=1") << 5;
    QTest::newRow("no data right condition") << false << "DataRightWhere" << QVariant("") << 0;
}

void tst_StandinReports::arApFilterErrors()
{
    QFETCH(bool, receivables);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, error);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    platform::DictionaryPtr filter = makeFilter(arApKeys("2025-06-01", "2025-06-30", qint32(0)));
    // Starts from a valid June filter and overrides one key, so any error comes from that key
    // alone. Only the demo data is read.
    filter->setItem(key, value);
    QCOMPARE(errorNumber([&] { runArAp(fixture, receivables, filter); }), error);
}

// The balances computed from the movements up to today are today's open invoices.
void tst_StandinReports::arApTotalsMatchTodaysOpenItems()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    for (bool receivables : {true, false}) {
        // A one-day period on the demo's last date, with the currency passed as the string "0".
        std::unique_ptr<Recordset> rs = runArAp(fixture, receivables, makeFilter(arApKeys("2025-06-15", "2025-06-15", "0")));
        QVERIFY(rs);
        const QVariantMap total = rowWhere(rs.get(), QStringLiteral("Fsumsort=102"));
        // The grand total's remaining base amount must equal the summed FRemainAmount of that
        // side's invoices (FType 1), within a cent.
        const double open = fixture.scalar(QStringLiteral("select coalesce(sum(FRemainAmount), 0) from t_RP_Contact"
                                                          " where FRP = ? and FType = 1"), {receivables ? 1 : 0}).toDouble();
        QVERIFY2(qAbs(total.value("fremainamount").toDouble() - open) < 0.01,
                 qPrintable(QStringLiteral("%1 against %2").arg(total.value("fremainamount").toDouble()).arg(open)));
        // The settled base amount must equal, exactly, the sum of that day's settlements (FType
        // 5).
        const double settledToday = fixture.scalar(QStringLiteral("select coalesce(sum(FAmount), 0) from t_RP_Contact"
                                                                  " where FRP = ? and FType = 5 and FDate = '2025-06-15'"),
                                                   {receivables ? 1 : 0}).toDouble();
        QCOMPARE(total.value(receivables ? "freceiveamount" : "fpayamount").toDouble(), settledToday);
    }
}

void tst_StandinReports::orderExecution_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<int>("rptId");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QList<double>>("expected");   // ordered, executed, not executed

    // Every row except the other-day one reads only 2025-07-01, the date the test's orders carry.
    const Keys day{{"BDate", "2025-07-01"}, {"EDate", "2025-07-01"}, {"OK", true}};
    // All purchase orders: 10 + 5 + 3 = 18 ordered, 4 + 5 + 0 = 9 received, 9 open.
    QTest::newRow("purchase, all") << "QAVPurchaseRpt.Rpt119" << 119
                                   << (day + Keys{{"CheckState", 2}, {"CheckClose", 2}, {"OrderType", -1}})
                                   << QList<double>{18, 9, 9};
    // Checked only drops the unchecked order 902: 15 ordered, 9 received, 6 open.
    QTest::newRow("purchase, checked") << "QAVPurchaseRpt.Rpt119" << 119
                                       << (day + Keys{{"CheckState", 1}, {"CheckClose", 2}}) << QList<double>{15, 9, 6};
    // Closed only keeps order 902: 3 ordered, none received.
    QTest::newRow("purchase, closed") << "QAVPurchaseRpt.Rpt119" << 119
                                      << (day + Keys{{"CheckState", 2}, {"CheckClose", 1}}) << QList<double>{3, 0, 3};
    // One item number keeps a single line, ordered 5 and fully received.
    QTest::newRow("purchase, one item") << "QAVPurchaseRpt.Rpt119" << 119
                                        << (day + Keys{{"BItemNumber", "01.002"}, {"EItemNumber", "01.002"}})
                                        << QList<double>{5, 5, 0};
    // A period after the test's orders must find no orders, so every total is 0.
    QTest::newRow("purchase, other day") << "QAVPurchaseRpt.Rpt119" << 119
                                         << Keys{{"BDate", "2025-07-02"}, {"EDate", "2099-12-31"}, {"OK", true}}
                                         << QList<double>{0, 0, 0};
    // Sale style 20302 keeps order 901: 8 ordered, 6 issued, 2 open.
    QTest::newRow("sales, 购销") << "QAVSaleRpt.Rpt138" << 138
                                 << (day + Keys{{"OrderType", 20302}, {"CheckState", 2}, {"CloseState", 0}})
                                 << QList<double>{8, 6, 2};
    // Every style adds order 902: 8 + 4 = 12 ordered, 6 + 1 = 7 issued, 5 open.
    QTest::newRow("sales, all types") << "QAVSaleRpt.Rpt138" << 138 << (day + Keys{{"OrderType", -1}})
                                      << QList<double>{12, 7, 5};
}

void tst_StandinReports::orderExecution()
{
    QFETCH(QString, progId);
    QFETCH(int, rptId);
    QFETCH(Keys, keys);
    QFETCH(QList<double>, expected);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // The numbered reports get no props argument, so the session is published before they run.
    fixture.publishSession(fixture.props());
    addOrders(fixture);
    Report report = runReport(progId.toLatin1().constData(), rptId, makeFilter(keys));
    QVERIFY(report.rs);
    // Fsumsort 101 is the total row, and its three quantities are compared with the row's figures.
    const QVariantMap total = rowWhere(report.rs, QStringLiteral("Fsumsort=101"));
    QCOMPARE(total.value("forderqty").toDouble(), expected.at(0));
    QCOMPARE(total.value("fcommitqty").toDouble(), expected.at(1));
    QCOMPARE(total.value("funcommitqty").toDouble(), expected.at(2));
}

void tst_StandinReports::stockMovements()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    addStockBills(fixture);
    // CheckState 2 counts checked and unchecked bills alike, as the totals below show.
    const Keys day{{"OK", true}, {"BDate", "2025-07-01"}, {"EDate", "2025-07-01"}, {"CheckState", 2}};
    Report report = runReport("QAVStockRpt.Rpt171", 171, makeFilter(day));
    QVERIFY(report.rs);
    const QVariantMap total = rowWhere(report.rs, QStringLiteral("Fsumsort=101"));
    // Receipts: the purchase's 10 for 100 plus 2 for 30 gives 12 for 130. Issues: the sale's 3 for
    // 45 plus 1 for 15 gives 4 for 60.
    const QList<QPair<const char *, double>> expected{
        {"fcurdayinqtybuy", 10}, {"fcurdayinamountbuy", 100}, {"fcurdayinqtysum", 12}, {"fcurdayinamountsum", 130},
        {"fcurdayoutqtysale", 3}, {"fcurdayoutamountsale", 45}, {"fcurdayoutqtysum", 4}, {"fcurdayoutamountsum", 60},
    };
    for (const auto &[field, value] : expected)
        QCOMPARE(total.value(QLatin1String(field)).toDouble(), value);

    // Checked bills only: the other issue (unchecked) drops out.
    Report checked = runReport("QAVStockRpt.Rpt171", 171, makeFilter(day + Keys{{"CheckState", 1}}));
    // The added key repeats CheckState, and the test expects the later 1 to take effect. Only
    // checked bills then count, so the issued quantity falls from 4 to 3.
    QCOMPARE(rowWhere(checked.rs, QStringLiteral("Fsumsort=101")).value("fcurdayoutqtysum").toDouble(), 3.0);
}

void tst_StandinReports::grossProfit_data()
{
    // filterOption 2 reads issues and 1 reads invoices. sumMode 7 groups by item, while 0 together
    // with an item class groups by that class's property column.
    QTest::addColumn<int>("filterOption");
    QTest::addColumn<int>("sumMode");
    QTest::addColumn<int>("itemClass");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("nameSql");
    QTest::addColumn<double>("profit");

    // Issues: sold for 80.00 at cost 45.00. Invoice: 2 of the 3 issued, 12.00 dollars at 7 = 84.00,
    // cost 45.00 x 2 / 3 = 30.00.
    QTest::newRow("issues by item") << 2 << 7 << 0 << "FName" << "select FName from t_ICItem where FItemID = 1" << 35.0;
    // Class 1 fills FProp01Name, class 7 FProp07Name and class 8 FProp08Name. nameSql reads the
    // name that column must hold from the class's own table.
    QTest::newRow("issues by customer") << 2 << 0 << 1 << "FProp01Name"
                                        << "select FName from t_Customer where FItemID = 1" << 35.0;
    // The issue carries department 2, so that department's name is expected.
    QTest::newRow("issues by department") << 2 << 0 << 7 << "FProp07Name"
                                          << "select FName from t_Department where FItemID = 2" << 35.0;
    QTest::newRow("issues by salesman") << 2 << 0 << 8 << "FProp08Name"
                                        << "select FName from t_Emp where FItemID = 1" << 35.0;
    // Invoice profit: 84.00 - 30.00 = 54.00, for the same item and customer as the issue.
    QTest::newRow("invoices by item") << 1 << 7 << 0 << "FName" << "select FName from t_ICItem where FItemID = 1" << 54.0;
    QTest::newRow("invoices by customer") << 1 << 0 << 1 << "FProp01Name"
                                          << "select FName from t_Customer where FItemID = 1" << 54.0;
}

void tst_StandinReports::grossProfit()
{
    QFETCH(int, filterOption);
    QFETCH(int, sumMode);
    QFETCH(int, itemClass);
    QFETCH(QString, nameField);
    QFETCH(QString, nameSql);
    QFETCH(double, profit);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    addStockBills(fixture);

    platform::DictionaryPtr sumField = platform::newDictionary();
    // FItemClassID is set only when grouping by a class; by-item rows leave it out.
    if (itemClass)
        sumField->setItem(QStringLiteral("FItemClassID"), qint16(itemClass));
    sumField->setItem(QStringLiteral("FPropID"), qint16(0));
    platform::DictionaryPtr filter = makeFilter({{"OK", true}, {"BeginDate", "2025-07-01"}, {"EndDate", "2025-07-01"},
                                                 {"BYear", 2006}, {"SumMode", sumMode}, {"FilterOption", filterOption},
                                                 {"ChkStyle", 4}});
    // The grouping is passed as a nested dictionary object, not as a plain value.
    filter->setObjectItem(QStringLiteral("SumField"), sumField.get());
    // The sort clause must be one the report lists; protocolErrors shows that an unlisted clause
    // fails.
    filter->setItem(QStringLiteral("Orderby"), QStringLiteral(" FProfit DESC "));
    Report report = runReport("QAVCaculateRpt.Rpt2167", 2167, filter);
    QVERIFY(report.rs);
    // There is one detail row, since the test's bills are the only ones that day, and the total
    // row must show the same profit.
    report.rs->setFilter(QStringLiteral("Fsumsort=0"));
    QCOMPARE(report.rs->recordCount(), 1);
    QCOMPARE(report.rs->value(QStringLiteral("FProfit")).toDouble(), profit);
    QCOMPARE(report.rs->value(nameField).toString(), fixture.scalar(nameSql).toString());
    QCOMPARE(rowWhere(report.rs, QStringLiteral("Fsumsort=101")).value("fprofit").toDouble(), profit);
}

// By item, on the demo's own issues of its last month: each item category adds a subtotal row,
// rows come largest profit first, and the grand total is the sum of the items.
void tst_StandinReports::grossProfitItemSubtotals()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    // A wide period over the demo's own issues, grouped by item, with no test documents added.
    platform::DictionaryPtr filter = makeFilter({{"OK", true}, {"BeginDate", "2023-01-01"}, {"EndDate", "2025-06-15"},
                                                 {"SumMode", 7}, {"FilterOption", 2}, {"Orderby", " FProfit DESC "}});
    Report report = runReport("QAVCaculateRpt.Rpt2167", 2167, filter);
    QVERIFY(report.rs);
    // The expected profit is worked out from the tables directly, as sale amount minus cost over
    // every sales-issue line (type 21). A zero sum would make the checks below prove nothing.
    const double expected = fixture.scalar(QStringLiteral(
        "select sum(e.FConsignAmount - e.FAmount) from ICStockBill b join ICStockBillEntry e on e.FInterID = b.FInterID"
        " where b.FTranType = 21")).toDouble();
    QVERIFY(expected != 0);
    QVERIFY(qAbs(rowWhere(report.rs, QStringLiteral("Fsumsort=101")).value("fprofit").toDouble() - expected) < 0.005);

    // Detail rows must come largest profit first and add up to the expected figure.
    report.rs->setFilter(QStringLiteral("Fsumsort=0"));
    QVERIFY(report.rs->recordCount() > 1);
    double previous = 1e300;
    double items = 0;
    for (; !report.rs->isEof(); report.rs->moveNext()) {
        const double value = report.rs->value(QStringLiteral("FProfit")).toDouble();
        QVERIFY(value <= previous);
        previous = value;
        items += value;
    }
    // Subtotal rows carry Fsumsort 1, and the first one's name must end in 小计. They too must add
    // up to the total, which holds only if each item falls under exactly one category.
    report.rs->setFilter(QStringLiteral("Fsumsort=1"));
    QVERIFY(report.rs->recordCount() >= 1);
    QVERIFY(report.rs->value(QStringLiteral("FName")).toString().endsWith(QStringLiteral("小计")));
    double subtotals = 0;
    for (; !report.rs->isEof(); report.rs->moveNext())
        subtotals += report.rs->value(QStringLiteral("FProfit")).toDouble();
    QVERIFY(qAbs(items - expected) < 0.005);
    QVERIFY(qAbs(subtotals - expected) < 0.005);
}

void tst_StandinReports::stockLimits_data()
{
    QTest::addColumn<int>("aType");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QStringList>("expected");   // the test's items, in the order returned

    // Overstock is quantity over the high limit: 902 has 60 - 50 = 10 and 901 has 42 - 40 = 2,
    // largest first.
    QTest::newRow("overstock") << 1 << " FBUUnitDiff DESC " << QStringList{"T.902:10", "T.901:2"};
    // Shortage is quantity under the low limit: 904 has 0 - 6 = -6 and 903 has 5 - 8 = -3, most
    // negative first.
    QTest::newRow("shortage") << 2 << " FBUUnitDiff ASC " << QStringList{"T.904:-6", "T.903:-3"};
    // Without a selection both kinds appear in one descending list. Items within their limits
    // never appear.
    QTest::newRow("no selection") << 0 << " FBUUnitDiff DESC " << QStringList{"T.902:10", "T.901:2", "T.903:-3", "T.904:-6"};
}

void tst_StandinReports::stockLimits()
{
    QFETCH(int, aType);
    QFETCH(QString, orderBy);
    QFETCH(QStringList, expected);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    // Items of the test's own: 42 against 40 at most, 60 against 50 (in two warehouses), 5 against
    // at least 8, 0 against 6, and a deleted one far over its limit.
    struct Limits { int id; double low; double high; double qty; int deleted; };
    // Item 905 is marked deleted and lies far over its limit; with ShowDisableItem 0 it must not
    // appear.
    const Limits limits[] = {{901, 10, 40, 42, 0}, {902, 10, 50, 60, 0}, {903, 8, 20, 5, 0}, {904, 6, 20, 0, 0},
                             {905, 1, 2, 90, 1}};
    for (const Limits &l : limits) {
        fixture.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FModel, FCategoryID, FUnitID,"
                                    " FStoreUnitID, FLowLimit, FHighLimit, FDeleted) values (?, ?, ?, 'M', 1, 1, 1, ?, ?, ?)"),
                     {l.id, QStringLiteral("T.%1").arg(l.id), QStringLiteral("测试物料%1").arg(l.id), l.low, l.high, l.deleted});
        // Item 904 gets no inventory row at all, so the report must treat a missing row as 0. Item
        // 902 gets 40 here.
        if (l.qty > 0)
            fixture.exec(QStringLiteral("insert into ICInventory (FItemID, FStockID, FQty, FBal) values (?, 1, ?, 0)"),
                         {l.id, l.id == 902 ? l.qty - 20 : l.qty});
    }
    // Item 902's other 20 go in warehouse 2, so its difference of 10 comes out only if the
    // warehouses are summed.
    fixture.exec(QStringLiteral("insert into ICInventory (FItemID, FStockID, FQty, FBal) values (902, 2, 20, 0)"));

    // DataRightFrom and ItemWhere are passed empty; protocolErrors shows that a non-empty
    // ItemWhere is refused.
    platform::DictionaryPtr filter = makeFilter({{"OK", true}, {"AType", aType}, {"ShowDisableItem", 0}, {"Orderby", orderBy},
                                                 {"DataRightFrom", ""}, {"ItemWhere", ""}, {"LongNumber", true}});
    Report report = runReport("QAVStockRpt.Rpt112", 112, filter);
    QVERIFY(report.rs);
    report.rs->setFilter(QStringLiteral("Fsumsort=0"));
    QStringList ours;
    // Shortage rows ascend and the others descend, so the starting value lies beyond any first row
    // in the checked direction.
    double previous = aType == 2 ? -1e300 : 1e300;
    for (; !report.rs->isEof(); report.rs->moveNext()) {
        const double diff = report.rs->value(QStringLiteral("FBUUnitDiff")).toDouble();
        QVERIFY(aType == 2 ? diff >= previous : diff <= previous);
        // Overstock rows must be positive and shortage rows negative; without a selection, no row
        // may be zero.
        QVERIFY(aType == 1 ? diff > 0 : aType == 2 ? diff < 0 : diff != 0);
        previous = diff;
        const QString number = report.rs->value(QStringLiteral("FNumber")).toString();
        // Demo items may appear too. Only the test's T. numbers are collected, each as
        // number:difference.
        if (number.startsWith(QStringLiteral("T.")))
            ours << number + QLatin1Char(':') + QString::number(diff);
        QVERIFY(!report.rs->value(QStringLiteral("FName")).toString().isEmpty());
    }
    QCOMPARE(ours, expected);
}

void tst_StandinReports::protocolErrors_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<int>("rptId");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("error");
    // Rpt171 given 112 as its number: the component refuses a report number that is not its own.
    QTest::newRow("another report number") << "QAVStockRpt.Rpt171" << 112 << Keys{{"OK", true}} << 5;
    // A sort clause must be one of the listed ones, and appended text makes it unlisted.
    QTest::newRow("sort clause not listed") << "QAVStockRpt.Rpt112" << 112
                                            << Keys{{"Orderby", " FBUUnitDiff DESC; DROP TABLE t_ICItem "}} << 5;
    // Listed clauses match whatever their spacing and letter case, so this one passes.
    QTest::newRow("sort clause, other spacing and case") << "QAVStockRpt.Rpt112" << 112
                                                         << Keys{{"Orderby", "fbuunitdiff   asc"}} << 0;
    // Item and data-right conditions are refused whenever they are given as text.
    QTest::newRow("item condition") << "QAVStockRpt.Rpt112" << 112 << Keys{{"ItemWhere", "1=1"}} << 5;
    QTest::newRow("data right of purchases") << "QAVPurchaseRpt.Rpt119" << 119 << Keys{{"DataRightFrom", "t_User"}} << 5;
    QTest::newRow("profit sort not listed") << "QAVCaculateRpt.Rpt2167" << 2167 << Keys{{"Orderby", " FName "}} << 5;
    // SumMode 0 without an item class in a SumField dictionary is refused.
    QTest::newRow("profit grouping unknown") << "QAVCaculateRpt.Rpt2167" << 2167 << Keys{{"SumMode", 0}} << 5;
    // A word in place of a date is refused like any date that does not parse.
    QTest::newRow("date not parsed") << "QAVSaleRpt.Rpt138" << 138 << Keys{{"BDate", "yesterday"}} << 5;
}

void tst_StandinReports::protocolErrors()
{
    QFETCH(QString, progId);
    QFETCH(int, rptId);
    QFETCH(Keys, keys);
    QFETCH(int, error);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    // Keys that are not given are absent from the filter, so each row's single key decides the
    // outcome.
    QCOMPARE(errorNumber([&] { runReport(progId.toLatin1().constData(), rptId, makeFilter(keys)); }), error);

    // No filter at all.
    ComPtr component = platform::ComponentRegistry::instance().create(progId);
    dispatch::set(component.get(), QStringLiteral("RptID"), qint16(rptId));
    // Only the report number is set on this fresh component. Where the filtered call succeeded,
    // the same call without any Filter must fail with 5, so the filter is required rather than
    // defaulted.
    if (error == 0)
        QCOMPARE(errorNumber([&] { dispatch::call(component.get(), QStringLiteral("GetReportData")); }), 5);
}

QV_TEST_GUILESS_MAIN(tst_StandinReports)
#include "tst_standinreports.moc"
