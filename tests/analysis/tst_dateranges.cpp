// The fifteen date bounds, the preset table, and the inventory start date on a real account set.
#include "analysis/dateranges.h"

#include "../suite/standins/standinfixture.h"
#include "testmain.h"

#include <QScopeGuard>
#include <QTest>

using namespace qv;
using namespace qv::analysis;

class tst_DateRanges : public QObject
{
    Q_OBJECT
private slots:
    // The clock is cleared with an empty function after every test, so a fixed day set by one test
    // cannot leak into the next.
    void cleanup() { setAnalysisClock({}); }

    void bounds_data();
    void bounds();
    void presets_data();
    void presets();
    void noSelectionSetsNoDates();
    void stockStartDate_data();
    void stockStartDate();
    void stockStartDateRejectsNonNumbers_data();
    void stockStartDateRejectsNonNumbers();
    void stockStartDateWithoutRecordsetFails();
};

namespace {

// A connection component whose query gives no record set at all.
class NoRowsConnection : public QObject
{
    Q_OBJECT
public:
    // Execute answers an invalid QVariant, so the caller has no record set to read.
    Q_INVOKABLE QVariant Execute(const QString &) { return QVariant(); }
};

} // namespace

// Parses an ISO day such as 2026-03-11 and installs a clock that always returns it.
static void setToday(const QString &day)
{
    const QDate date = QDate::fromString(day, Qt::ISODate);
    setAnalysisClock([date] { return date; });
}

// Weeks run Monday to Sunday. On Sunday 2026-03-15 this week began on 03-09, last week is 03-02 to
// 03-08 and next week is 03-16 to 03-22; on Monday 03-09 the week begins that same day.
void tst_DateRanges::bounds_data()
{
    QTest::addColumn<QString>("today");
    QTest::addColumn<QStringList>("expected"); // the fifteen members in declared order
    // this week, month, year; yesterday, tomorrow; last week; next week; last month; next month; last year
    QTest::newRow("Sunday") << "2026-03-15"
        << QStringList{"2026-03-09", "2026-03-01", "2026-01-01", "2026-03-14", "2026-03-16", "2026-03-02",
                       "2026-03-08", "2026-03-16", "2026-03-22", "2026-02-01", "2026-02-28", "2026-04-01",
                       "2026-04-30", "2025-01-01", "2025-12-31"};
    QTest::newRow("Monday") << "2026-03-09"
        << QStringList{"2026-03-09", "2026-03-01", "2026-01-01", "2026-03-08", "2026-03-10", "2026-03-02",
                       "2026-03-08", "2026-03-16", "2026-03-22", "2026-02-01", "2026-02-28", "2026-04-01",
                       "2026-04-30", "2025-01-01", "2025-12-31"};
    // On 1 January, this week, yesterday, last week and last month all fall in the previous year,
    // while this month and this year begin today.
    QTest::newRow("1 January") << "2026-01-01" // a Thursday
        << QStringList{"2025-12-29", "2026-01-01", "2026-01-01", "2025-12-31", "2026-01-02", "2025-12-22",
                       "2025-12-28", "2026-01-05", "2026-01-11", "2025-12-01", "2025-12-31", "2026-02-01",
                       "2026-02-28", "2025-01-01", "2025-12-31"};
    // Leap years make 29 February the end of last month (in 2024) or of next month (in 2028).
    QTest::newRow("31 March, leap year") << "2024-03-31" // a Sunday
        << QStringList{"2024-03-25", "2024-03-01", "2024-01-01", "2024-03-30", "2024-04-01", "2024-03-18",
                       "2024-03-24", "2024-04-01", "2024-04-07", "2024-02-01", "2024-02-29", "2024-04-01",
                       "2024-04-30", "2023-01-01", "2023-12-31"};
    QTest::newRow("31 January") << "2025-01-31" // a Friday
        << QStringList{"2025-01-27", "2025-01-01", "2025-01-01", "2025-01-30", "2025-02-01", "2025-01-20",
                       "2025-01-26", "2025-02-03", "2025-02-09", "2024-12-01", "2024-12-31", "2025-02-01",
                       "2025-02-28", "2024-01-01", "2024-12-31"};
    QTest::newRow("31 January, leap year") << "2028-01-31" // a Monday
        << QStringList{"2028-01-31", "2028-01-01", "2028-01-01", "2028-01-30", "2028-02-01", "2028-01-24",
                       "2028-01-30", "2028-02-07", "2028-02-13", "2027-12-01", "2027-12-31", "2028-02-01",
                       "2028-02-29", "2027-01-01", "2027-12-31"};
}

void tst_DateRanges::bounds()
{
    QFETCH(QString, today);
    QFETCH(QStringList, expected);
    setToday(today);
    DateRanges ranges;
    CalcDateRanges(ranges);
    QStringList actual;
    // order() lists pointers to the fifteen members, which are read here through .* in their
    // declared order.
    for (DateRanges::Member m : DateRanges::order())
        actual << ranges.*m;
    QCOMPARE(actual, expected);
}

void tst_DateRanges::presets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    // Today is Wednesday 2026-03-11.
    QTest::newRow("0 yesterday") << 0 << "2026-03-10" << "2026-03-10";
    QTest::newRow("1 today") << 1 << "2026-03-11" << "2026-03-11";
    QTest::newRow("2 tomorrow") << 2 << "2026-03-12" << "2026-03-12";
    QTest::newRow("3 last week") << 3 << "2026-03-02" << "2026-03-08";
    // Presets 4, 7 and 10 end today, not at the end of the period. Preset 11 starts at the fixed
    // 1900-06-01 and ends yesterday; preset 12 starts tomorrow and ends at 2099-12-31.
    QTest::newRow("4 this week ends today") << 4 << "2026-03-09" << "2026-03-11";
    QTest::newRow("5 next week") << 5 << "2026-03-16" << "2026-03-22";
    QTest::newRow("6 last month") << 6 << "2026-02-01" << "2026-02-28";
    QTest::newRow("7 this month ends today") << 7 << "2026-03-01" << "2026-03-11";
    QTest::newRow("8 next month") << 8 << "2026-04-01" << "2026-04-30";
    QTest::newRow("9 last year") << 9 << "2025-01-01" << "2025-12-31";
    QTest::newRow("10 this year ends today") << 10 << "2026-01-01" << "2026-03-11";
    QTest::newRow("11 before today") << 11 << "1900-06-01" << "2026-03-10";
    QTest::newRow("12 after today") << 12 << "2026-03-12" << "2099-12-31";
}

void tst_DateRanges::presets()
{
    QFETCH(int, preset);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    setToday(QStringLiteral("2026-03-11"));
    DateRanges ranges;
    CalcDateRanges(ranges);
    const std::optional<DateRange> range = PresetRange(preset, ranges);
    QVERIFY(range);
    QCOMPARE(range->begin, begin);
    QCOMPARE(range->end, end);
}

void tst_DateRanges::noSelectionSetsNoDates()
{
    // An index outside 0 to 12, such as -1 for no selection or 13, gives no range at all, whatever
    // day the clock shows.
    DateRanges ranges;
    CalcDateRanges(ranges);
    QVERIFY(!PresetRange(-1, ranges));
    QVERIFY(!PresetRange(13, ranges));
}

void tst_DateRanges::stockStartDate_data()
{
    QTest::addColumn<QString>("startYear");
    QTest::addColumn<QString>("startPeriod");
    QTest::addColumn<QString>("expected");
    // Year 2024 with period 7 gives the first day of that month, 2024-07-01. A year with no such
    // period falls back to the clock's today.
    QTest::newRow("period found") << "2024" << "7" << "2024-07-01";
    QTest::newRow("no such period gives today") << "1990" << "3" << "2026-03-11";
    // A fraction is rounded as the suite converts numbers: to the nearest, a half to the even one.
    QTest::newRow("period 3.5 rounds up to 4") << "2024" << "3.5" << "2024-04-01";
    QTest::newRow("period 6.5 rounds down to 6") << "2024" << "6.5" << "2024-06-01";
    QTest::newRow("year 2024.4 rounds to 2024") << "2024.4" << "7" << "2024-07-01";
}

void tst_DateRanges::stockStartDate()
{
    QFETCH(QString, startYear);
    QFETCH(QString, startPeriod);
    QFETCH(QString, expected);
    // The account set is published as the session before its profile is changed. GetStockStartDate
    // reads the values at the time of the call.
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    fixture.exec("update t_SystemProfile set FValue = ? where FCategory = 'IC' and FKey = 'StartYear'", {startYear});
    fixture.exec("update t_SystemProfile set FValue = ? where FCategory = 'IC' and FKey = 'StartPeriod'",
                 {startPeriod});
    setToday(QStringLiteral("2026-03-11"));
    QCOMPARE(GetStockStartDate(), expected);
}

void tst_DateRanges::stockStartDateRejectsNonNumbers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("year text") << "StartYear" << "二〇二四";
    QTest::newRow("period empty") << "StartPeriod" << "";
    // 3000000000 is above the 32-bit maximum of 2147483647, so it must be rejected rather than
    // wrapped.
    QTest::newRow("year beyond 32 bits") << "StartYear" << "3000000000";
    QTest::newRow("period far below 32 bits") << "StartPeriod" << "-1e300";
    QTest::newRow("period not a number") << "StartPeriod" << "nan";
}

void tst_DateRanges::stockStartDateRejectsNonNumbers()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    fixture.exec("update t_SystemProfile set FValue = ? where FCategory = 'IC' and FKey = ?", {value, key});
    // Each value must raise error 13, and the error's description must name the profile key at
    // fault.
    try {
        GetStockStartDate();
        QFAIL("a profile value that is no 32-bit number must raise");
    } catch (const platform::ComError &error) {
        QCOMPARE(error.number(), 13);
        QVERIFY2(error.description().contains(key), qPrintable(error.description()));
    }
}

// A period query that returns no record set is a failure for the caller, not today.
void tst_DateRanges::stockStartDateWithoutRecordsetFails()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    const QString progId = QStringLiteral("QAVConnection.AppConnection");
    // The connection component is swapped for NoRowsConnection. The scope guard unregisters it
    // even when a comparison below returns early.
    platform::ComponentRegistry::instance().registerFactory(progId, [] { return new NoRowsConnection; });
    const auto restore = qScopeGuard([&] { platform::ComponentRegistry::instance().unregisterFactory(progId); });
    setToday(QStringLiteral("2026-03-11"));
    // expectError hands back the raised error. ObjectNotSet, with QvMain.GetStockStartDate as its
    // source, shows that a missing record set does not fall back to today.
    const platform::ComError error = test::expectError([] { GetStockStartDate(); });
    QCOMPARE(error.number(), int(platform::err::ObjectNotSet));
    QCOMPARE(error.source(), QStringLiteral("QvMain.GetStockStartDate"));
}

QV_TEST_GUILESS_MAIN(tst_DateRanges)
#include "tst_dateranges.moc"
