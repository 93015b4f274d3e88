// The client-side record set: moving, fields, Null and Empty, Filter, Sort, re-opening, and values
// kept exactly as the database gives them, on a real SQLite file and on the test PostgreSQL server
// (every test runs once per engine).
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"
#include "platform/data/recordset.h"
#include "tests/support/testdatabase.h"
#include "expecterror.h"
#include "testmain.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using namespace qv::platform;
using qv::test::expectError;

namespace {

// Collects the named field, as int, from every row from the first up to EOF, so the record set is
// left at EOF afterwards. On an empty set it returns an empty list.
QList<int> column(Recordset &rs, const QString &field = QStringLiteral("FID"))
{
    QList<int> result;
    // moveFirst on an empty set raises NoCurrentRecord, as emptySetIsBothBofAndEof shows, so the
    // loop must not start when there are no rows.
    if (rs.recordCount() == 0)
        return result;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
        result.append(rs.value(field).toInt());
    return result;
}

} // namespace

// Runs every test once per engine row from initTestCase_data. init reads that engine and reopens
// m_conn, so each test gets the same connection object pointed at that engine's fixture.
class TestRecordset : public QObject
{
    Q_OBJECT

    Connection m_conn;   // to the current engine's fixture
    // Holds one TestDatabase per engine name. Each is created on the first test of that engine and
    // kept for the whole run, so the Lines table is built once. Tests that insert rows delete them
    // again, because later tests expect only the six fixture rows.
    std::map<QString, std::unique_ptr<qv::test::TestDatabase>> m_databases;

    // The where text goes between the table name and the order by. Ordering by FID gives the 1..6
    // baseline order that the expected lists rely on.
    RecordsetPtr lines(const QString &where = {})
    {
        return m_conn.execute(QStringLiteral("select * from Lines %1 order by FID").arg(where));
    }

    bool isPostgres() const { return m_conn.dialect() == Dialect::PostgreSQL; }

    // Field names as the engine returns them: PostgreSQL folds unquoted names to lower case.
    QString returned(const QString &name) const { return isPostgres() ? name.toLower() : name; }

private slots:
    // Each global row names an engine, and QFETCH_GLOBAL in init reads it.
    void initTestCase_data() { qv::test::addEngineRows(); }

    void init()
    {
        QFETCH_GLOBAL(QString, engine);
        // The same Connection is reused across tests and engines, so the previous test's session
        // is closed before opening the current engine's.
        m_conn.close();
        auto &db = m_databases[engine];
        // fresh is true only for the first test of an engine, which is the one that creates the
        // fixture table.
        const bool fresh = !db;
        if (fresh)
            db = std::make_unique<qv::test::TestDatabase>(engine);
        // A database that reports it should be skipped skips the test with its reason. One that
        // merely fails to become available fails the test with its error instead.
        if (db->shouldSkip())
            QSKIP(qPrintable(db->skipReason()));
        QVERIFY2(db->isAvailable(), qPrintable(db->error()));
        m_conn.open(db->connectionString());
        if (fresh) {
            // Six rows chosen for the filter and sort cases. Row 4 has a Null FQty and an empty
            // FNote; rows 2 and 5 have a Null FNote; row 5 has a Null FDate. Rows 5 and 6 carry
            // FSumSort 101 and 102. Row 6 holds a doubled quote.
            m_conn.execute(QStringLiteral(
                "create table Lines (FID integer, FName varchar(40), FQty double precision, FSumSort integer,"
                " FDate varchar(20), FNote varchar(20));"
                "insert into Lines values (1, '打印纸', 10.5, 0, '2024-01-05', 'a'),"
                " (2, '碳粉盒', 3, 0, '2024-02-10', null), (3, 'apple', 7, 0, '2024-03-01', 'x;y'),"
                " (4, 'Banana', null, 0, '2023-12-31', ''), (5, '小计', 20.5, 101, null, null),"
                " (6, 'O''Brien', 1, 102, '2024-01-05', 'q')"));
        }
    }

    // absolutePosition is 1-based. Six moveNext calls from the first row step past the sixth row
    // into EOF, which reports PositionEOF. Moving further or reading a value there raises instead
    // of wrapping.
    void movesAndReportsEofAndBof()
    {
        RecordsetPtr rs = lines();
        QCOMPARE(rs->recordCount(), 6);
        QVERIFY(!rs->isBof());
        QVERIFY(!rs->isEof());
        QCOMPARE(rs->absolutePosition(), 1);
        for (int i = 0; i < 6; ++i)
            rs->moveNext();
        QVERIFY(rs->isEof());
        QCOMPARE(rs->absolutePosition(), int(Recordset::PositionEOF));
        QCOMPARE(expectError([&] { rs->moveNext(); }).number(), dataerr::NoCurrentRecord);
        QCOMPARE(expectError([&] { rs->value(0); }).number(), dataerr::NoCurrentRecord);
        // From EOF, movePrevious goes back onto the last row, FID 6.
        rs->movePrevious();
        QCOMPARE(rs->value(QStringLiteral("FID")).toInt(), 6);
        rs->moveFirst();
        // Stepping back from the first row lands on BOF without an error; only a second step back
        // raises.
        rs->movePrevious();
        QVERIFY(rs->isBof());
        QVERIFY(!rs->isEof());
        QCOMPARE(expectError([&] { rs->movePrevious(); }).number(), dataerr::NoCurrentRecord);
        rs->moveLast();
        QCOMPARE(rs->value(0).toInt(), 6);
        // Rows are ordered by FID, so position 3 holds FID 3.
        rs->setAbsolutePosition(3);
        QCOMPARE(rs->value(0).toInt(), 3);
        // With 6 rows, position 7 is out of range and raises InvalidArgument rather than moving to
        // EOF.
        QCOMPARE(expectError([&] { rs->setAbsolutePosition(7); }).number(), dataerr::InvalidArgument);
    }

    void emptySetIsBothBofAndEof()
    {
        RecordsetPtr rs = lines(QStringLiteral("where FID > 100"));
        // An empty result is still open (state 1; closed is 0), and its field names and count stay
        // readable.
        QCOMPARE(rs->state(), 1);
        QVERIFY(rs->isEof());
        QVERIFY(rs->isBof());
        QCOMPARE(rs->recordCount(), 0);
        QCOMPARE(rs->fieldCount(), 6);
        // Field indexes are 0-based, so 5 is the sixth column. returned() supplies PostgreSQL's
        // lower-case form.
        QCOMPARE(rs->fieldName(5), returned(QStringLiteral("FNote")));
        QCOMPARE(rs->absolutePosition(), int(Recordset::PositionUnknown));
        // Unlike moveNext at EOF, moveFirst and moveLast themselves raise when there are no rows
        // at all.
        QCOMPARE(expectError([&] { rs->moveFirst(); }).number(), dataerr::NoCurrentRecord);
        QCOMPARE(expectError([&] { rs->moveLast(); }).number(), dataerr::NoCurrentRecord);
        QCOMPARE(expectError([&] { rs->value(QStringLiteral("FID")); }).number(), dataerr::NoCurrentRecord);
    }

    // Name lookups ignore case and indexes start at 0; Fields answers like value. fieldIndex
    // reports a missing name as -1, while value raises ItemNotFound.
    void fieldsByNameIgnoringCaseAndByIndex()
    {
        RecordsetPtr rs = lines();
        QCOMPARE(rs->fieldNames().join(','), returned(QStringLiteral("FID,FName,FQty,FSumSort,FDate,FNote")));
        QCOMPARE(rs->value(QStringLiteral("fname")).toString(), QStringLiteral("打印纸"));
        QCOMPARE(rs->value(QStringLiteral("FNAME")).toString(), QStringLiteral("打印纸"));
        QCOMPARE(rs->value(2).toDouble(), 10.5);
        QCOMPARE(rs->Fields(QStringLiteral("fsumsort")).toInt(), 0);
        QCOMPARE(rs->Fields(1).toString(), QStringLiteral("打印纸"));
        QCOMPARE(rs->fieldIndex(QStringLiteral("fdate")), 4);
        QCOMPARE(rs->fieldIndex(QStringLiteral("nope")), -1);
        // A name prefix such as FNam is not accepted; only a whole name, in any case, matches.
        QCOMPARE(expectError([&] { rs->value(QStringLiteral("FNam")); }).number(), dataerr::ItemNotFound);
        // 6 equals fieldCount, one past the last index, so it raises like a negative index.
        QCOMPARE(expectError([&] { rs->value(6); }).number(), dataerr::ItemNotFound);
        QCOMPARE(expectError([&] { rs->value(-1); }).number(), dataerr::ItemNotFound);
    }

    void nullIsTypedAndEmptyIsInvalid()
    {
        // The first row is FID 2, whose FNote is a database Null: valid, null, and still typed as
        // text.
        RecordsetPtr rs = lines(QStringLiteral("where FID in (2, 4, 5)"));
        QVERIFY(rs->value(QStringLiteral("FNote")).isValid());
        QVERIFY(rs->value(QStringLiteral("FNote")).isNull());
        QCOMPARE(rs->value(QStringLiteral("FNote")).typeId(), int(QMetaType::QString));
        rs->moveNext(); // FID 4: a Null number and an empty, not Null, text
        QVERIFY(rs->value(QStringLiteral("FQty")).isNull());
        QCOMPARE(rs->value(QStringLiteral("FQty")).typeId(), int(QMetaType::Double));
        QVERIFY(!rs->value(QStringLiteral("FNote")).isNull());
        // The isNull check above shows the empty text is not Null, even though it compares equal
        // to QString().
        QCOMPARE(rs->value(QStringLiteral("FNote")).toString(), QString());

        // Built in memory: a value never set is Empty (invalid); a typed null is Null.
        RecordsetPtr mem = Recordset::fromRows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                               {{1, QVariant(QMetaType::fromType<int>())}, {2, QVariant(), 3}});
        // The first in-memory row supplies only two values for three columns, so C was never set
        // and reads as Empty. Lookup by lower-case "c" matches A/B/C ignoring case.
        QVERIFY(!mem->value(QStringLiteral("c")).isValid());
        QVERIFY(mem->value(QStringLiteral("b")).isNull());
        QCOMPARE(mem->value(QStringLiteral("b")).typeId(), int(QMetaType::Int));
        mem->moveNext();
        // The second row's B is an untyped QVariant(), so it stays Empty, unlike the typed int
        // null in the first row.
        QVERIFY(!mem->value(1).isValid());
        QCOMPARE(mem->value(2).toInt(), 3);
        // A row with more values than there are columns is refused with InvalidArgument.
        QCOMPARE(expectError([] { Recordset::fromRows({QStringLiteral("A")}, {{1, 2}}); }).number(),
                 dataerr::InvalidArgument);
    }

    void filterSelectsRows_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("drop total row") << "Fsumsort<>101" << QList<int>{1, 2, 3, 4, 6};
        QTest::newRow("total row only") << "Fsumsort=102" << QList<int>{6};
        QTest::newRow("or, keywords and names in any case") << "FSUMSORT = 101 or fsumsort=102" << QList<int>{5, 6};
        QTest::newRow("range") << "FQty > 5 AND FQty <= 10.5" << QList<int>{1, 3};
        // Row 4's Null FQty fails the comparison, so only rows 2 (3) and 6 (1) are below 5; rows
        // 1, 3 and 5 (10.5, 7, 20.5) are too large.
        QTest::newRow("null number fails a comparison") << "FQty < 5" << QList<int>{2, 6};
        QTest::newRow("text ignores case") << "FName = 'APPLE'" << QList<int>{3};
        QTest::newRow("quote in text") << "FName = 'O''Brien'" << QList<int>{6};
        QTest::newRow("chinese text") << "FName='打印纸'" << QList<int>{1};
        // '*' works as a wildcard like '%', and matching ignores case, so 'b*' finds Banana (FID
        // 4) only.
        QTest::newRow("like star") << "FName LIKE 'b*'" << QList<int>{4};
        QTest::newRow("like percent inside") << "FName like '%an%'" << QList<int>{4};
        // Without an 'a' in any case: the two Chinese names (1, 2), 小计 (5) and O'Brien (6); apple
        // and Banana are excluded.
        QTest::newRow("not like") << "FName not like '%a%'" << QList<int>{1, 2, 5, 6};
        // Here '= NULL' matches Null cells exactly as IS NULL does (rows 2 and 5), not as SQL's
        // always-unknown comparison.
        QTest::newRow("equals null") << "FNote = NULL" << QList<int>{2, 5};
        QTest::newRow("is null") << "FNote IS NULL" << QList<int>{2, 5};
        QTest::newRow("is not null") << "FNote is not null" << QList<int>{1, 3, 4, 6};
        // Null FNote counts as different from 'a', so rows 2 and 5 pass alongside 3, 4 and 6.
        QTest::newRow("null differs from a value") << "FNote <> 'a'" << QList<int>{2, 3, 4, 5, 6};
        QTest::newRow("empty text") << "FNote = ''" << QList<int>{4};
        // FDate is varchar, yet #...# literals compare it as a date. The Jan 5 rows (1, 6) and Feb
        // 10 (2) fall in range, while Mar 1 (3) fails the strict upper bound.
        QTest::newRow("dates in text") << "FDate >= #2024-01-05# and FDate < #2024-03-01#" << QList<int>{1, 2, 6};
        // #1/10/2024# is read month first, as January 10, 2024. Rows 1 and 6 (Jan 5) and row 4
        // (2023-12-31) are earlier; row 5's Null date fails.
        QTest::newRow("month/day/year date") << "FDate < #1/10/2024#" << QList<int>{1, 4, 6};
        // A date-only text counts as midnight, so rows 1 and 6 (2024-01-05) are not after 12:30
        // that day.
        QTest::newRow("date with time") << "FDate > #2024-01-05 12:30#" << QList<int>{2, 3};
        QTest::newRow("midnight equals the day") << "FDate = #2024-01-05 00:00:00#" << QList<int>{1, 6};
        QTest::newRow("parentheses") << "(FID = 1 OR FID = 3) AND FSumSort = 0" << QList<int>{1, 3};
        // and binds tighter than or: FID=1 or (FID=2 and FSumSort=1), and the second part is false
        // for every row.
        QTest::newRow("and before or") << "FID=1 or FID=2 and FSumSort=1" << QList<int>{1};
        // The quoted '3' is compared numerically against the integer FID column.
        QTest::newRow("quoted number on a number") << "FID = '3'" << QList<int>{3};
        QTest::newRow("negative and bracketed name") << "[FID] > -1 and [FSumSort] >= 101" << QList<int>{5, 6};
        QTest::newRow("launch lookup") << "FID=3 and FSumSort=0 and FQty=7" << QList<int>{3};
        QTest::newRow("nothing") << "FID = 99" << QList<int>{};
        QTest::newRow("empty clears") << "" << QList<int>{1, 2, 3, 4, 5, 6};
        // Each added 'FID = 2 and FID = 3' is false, so only FID 2 passes. A flat chain of 200,001
        // comparisons is accepted, while deep nesting is refused in the bad-filter cases.
        QString chain = QStringLiteral("FID = 2");
        for (int i = 0; i < 100000; ++i)
            chain += QStringLiteral(" or FID = 2 and FID = 3");
        QTest::newRow("long chain") << chain << QList<int>{2};
    }
    // recordCount reflects the filtered view. An empty view is at EOF at once, and filter()
    // returns the criteria text exactly as set.
    void filterSelectsRows()
    {
        QFETCH(QString, criteria);
        QFETCH(QList<int>, expected);
        RecordsetPtr rs = lines();
        rs->setFilter(criteria);
        QCOMPARE(rs->recordCount(), int(expected.size()));
        QCOMPARE(rs->isEof(), expected.isEmpty());
        QCOMPARE(column(*rs), expected);
        QCOMPARE(rs->filter(), criteria);
    }

    // says is a fragment the error description must contain, mostly the offending token, such as
    // FMissing, ~, abc, soon or the trailing 2.
    void badFilterRaisesAndKeepsTheView_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("says");
        QTest::newRow("no value") << "FID =" << "缺少值";
        QTest::newRow("unknown field") << "FMissing = 1" << "FMissing";
        QTest::newRow("dangling and") << "FID = 1 and" << "不完整";
        QTest::newRow("unclosed parenthesis") << "(FID = 1" << "右括号";
        QTest::newRow("unknown operator") << "FID ~ 1" << "~";
        QTest::newRow("unclosed text") << "FName = 'abc" << "单引号";
        // An unquoted word on the right side is neither taken as text nor as a field; the error
        // names it.
        QTest::newRow("bare word value") << "FName = abc" << "abc";
        QTest::newRow("bad date") << "FDate = #soon#" << "soon";
        // An impossible calendar date is refused rather than rolled over into March.
        QTest::newRow("impossible date") << "FDate = #2024-02-30#" << "2024-02-30";
        QTest::newRow("trailing words") << "FID = 1 2" << "2";
        QTest::newRow("nested too deep") << QString(100000, u'(') + "FID = 1" + QString(100000, u')') << "64";
    }
    // A valid filter is applied and the cursor moved to its second row first. That lets the test
    // show that a refused filter keeps the filter text, the 4-row view (FID 1 to 4) and the
    // position on FID 2.
    void badFilterRaisesAndKeepsTheView()
    {
        QFETCH(QString, criteria);
        QFETCH(QString, says);
        RecordsetPtr rs = lines();
        rs->setFilter(QStringLiteral("FSumSort = 0"));
        rs->moveNext();
        const ComError e = expectError([&] { rs->setFilter(criteria); });
        QCOMPARE(e.number(), dataerr::InvalidArgument);
        QVERIFY2(e.description().contains(says), qPrintable(e.description()));
        QCOMPARE(rs->filter(), QStringLiteral("FSumSort = 0"));
        QCOMPARE(rs->recordCount(), 4);
        QCOMPARE(rs->value(0).toInt(), 2); // the position is kept too
    }

    // In-memory QDate and QDateTime columns. The second filter matches row 2 only: row 1's 08:00
    // is not after 08:00, and the quoted '2024-03-02' is compared as a date against FDay. The
    // third matches only row 3's Feb 29 23:59. Row 3's typed Null date is what '= NULL' finds.
    void filterComparesDateValues()
    {
        const QDate day(2024, 3, 1);
        RecordsetPtr rs = Recordset::fromRows(
            {QStringLiteral("FID"), QStringLiteral("FDay"), QStringLiteral("FAt")},
            {{1, day, QDateTime(day, QTime(8, 0))},
             {2, day.addDays(1), QDateTime(day, QTime(17, 45, 30))},
             {3, QVariant(QMetaType::fromType<QDate>()), QDateTime(day.addDays(-1), QTime(23, 59))}});
        rs->setFilter(QStringLiteral("FDay >= #2024-03-01#"));
        QCOMPARE(column(*rs), (QList<int>{1, 2}));
        rs->setFilter(QStringLiteral("FAt > #2024-03-01 08:00# or FDay = '2024-03-02'"));
        QCOMPARE(column(*rs), (QList<int>{2}));
        rs->setFilter(QStringLiteral("FAt < '2024-03-01'"));
        QCOMPARE(column(*rs), (QList<int>{3}));
        rs->setFilter(QStringLiteral("FDay = NULL"));
        QCOMPARE(column(*rs), (QList<int>{3}));
    }

    // A Null number sorts lowest: last when descending, first when ascending. Text sorts apple,
    // Banana, O'Brien ignoring case, then 小计, 打印纸, 碳粉盒 by code point. In 'bracketed', the two
    // 2024-01-05 rows tie and fall back to FID ascending (1, 6), and row 5's Null date comes last.
    void sortOrdersRows_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("number descending, null last") << " FQty DESC " << QList<int>{5, 1, 3, 2, 6, 4};
        QTest::newRow("number ascending, null first") << "FQty" << QList<int>{4, 6, 2, 3, 1, 5};
        QTest::newRow("text ignoring case, then by code point") << "FName ASC" << QList<int>{3, 4, 6, 5, 1, 2};
        QTest::newRow("two keys") << "FSumSort DESC, FID DESC" << QList<int>{6, 5, 4, 3, 2, 1};
        QTest::newRow("bracketed") << "[FDate] desc, FID" << QList<int>{3, 2, 1, 6, 4, 5};
        QTest::newRow("cleared") << "" << QList<int>{1, 2, 3, 4, 5, 6};
    }
    // FID DESC is set first, so each case shows that a new sort replaces the old one and that an
    // empty sort restores the source order.
    void sortOrdersRows()
    {
        QFETCH(QString, sort);
        QFETCH(QList<int>, expected);
        RecordsetPtr rs = lines();
        rs->setSort(QStringLiteral("FID DESC"));
        rs->setSort(sort);
        QCOMPARE(column(*rs), expected);
    }

    // An unknown field raises ItemNotFound, while a bad direction word or a dangling comma raises
    // InvalidArgument. After all three failures, both the sort text and the row order are still
    // FID DESC.
    void badSortRaisesAndKeepsTheOrder()
    {
        RecordsetPtr rs = lines();
        rs->setSort(QStringLiteral("FID DESC"));
        QCOMPARE(expectError([&] { rs->setSort(QStringLiteral("FNope")); }).number(), dataerr::ItemNotFound);
        QCOMPARE(expectError([&] { rs->setSort(QStringLiteral("FID DOWN")); }).number(), dataerr::InvalidArgument);
        QCOMPARE(expectError([&] { rs->setSort(QStringLiteral("FID,")); }).number(), dataerr::InvalidArgument);
        QCOMPARE(rs->sort(), QStringLiteral("FID DESC"));
        QCOMPARE(column(*rs), (QList<int>{6, 5, 4, 3, 2, 1}));
    }

    // The sort applies to the filtered rows: 1 (10.5), 3 (7), 2 (3), 6 (1), then 4 (Null) last.
    // Clearing the filter keeps the sort, and the late-bound Filter property accepts both criteria
    // text and an integer.
    void filterAndSortWorkTogether()
    {
        RecordsetPtr rs = lines();
        rs->setFilter(QStringLiteral("Fsumsort<>101"));
        rs->setSort(QStringLiteral(" FQty DESC "));
        QCOMPARE(rs->recordCount(), 5);
        QCOMPARE(column(*rs), (QList<int>{1, 3, 2, 6, 4}));
        rs->setFilter(QString());
        QCOMPARE(column(*rs), (QList<int>{5, 1, 3, 2, 6, 4}));
        dispatch::set(rs.get(), QStringLiteral("Filter"), QStringLiteral("FID < 3"));
        QCOMPARE(rs->recordCount(), 2);
        dispatch::set(rs.get(), QStringLiteral("Filter"), 0); // adFilterNone
        QCOMPARE(rs->recordCount(), 6);
    }

    void reopensWithAChangedSource()
    {
        const QString source = QStringLiteral("select * from Lines where FSumSort = 0 order by FID");
        RecordsetPtr rs = m_conn.execute(source);
        // source() returns the statement text as given, and activeConnection() is the very
        // Connection used to open it.
        QCOMPARE(rs->source(), source);
        QCOMPARE(rs->activeConnection(), &m_conn);
        rs->setFilter(QStringLiteral("FQty > 5"));
        QCOMPARE(column(*rs), (QList<int>{1, 3}));

        // Requery sees new rows and keeps the filter.
        m_conn.execute(QStringLiteral("insert into Lines values (7, 'new', 9, 0, null, null)"));
        // Requery re-runs the same source and keeps the filter, so new row 7 (FQty 9 > 5) joins 1
        // and 3. The row is then deleted because the fixture is shared by later tests.
        rs->requery();
        QCOMPARE(column(*rs), (QList<int>{1, 3, 7}));
        m_conn.execute(QStringLiteral("delete from Lines where FID = 7"));

        // The source text re-run with another ordering, as the receivables chart does.
        QString changed = rs->source();
        changed.replace(QStringLiteral("order by FID"), QStringLiteral("order by FQty desc"));
        // Opening with new text replaces the source and drops the filter, so all four FSumSort = 0
        // rows return.
        rs->open(changed, &m_conn);
        QCOMPARE(rs->source(), changed);
        QCOMPARE(rs->filter(), QString());
        QCOMPARE(column(*rs), (QList<int>{1, 3, 2, 4}));

        // ADO style: a closed record set, a new Source, Open.
        rs->close();
        // While closed, Source is settable through the late-bound property. Open with an empty
        // first argument then runs that Source on the given connection.
        dispatch::set(rs.get(), QStringLiteral("Source"), QStringLiteral("select FID from Lines where FID = 6"));
        dispatch::call(rs.get(), QStringLiteral("Open"), {QVariant(), QVariant::fromValue<QObject *>(&m_conn)});
        QCOMPARE(column(*rs), (QList<int>{6}));
        // Changing the source of an open record set raises ObjectOpen.
        QCOMPARE(expectError([&] { rs->setSource(QStringLiteral("select 1")); }).number(), dataerr::ObjectOpen);

        // A source that fails raises and leaves the record set as it was.
        QVERIFY(expectError([&] { rs->open(QStringLiteral("select * from Nowhere"), &m_conn); }).number() != 0);
        QCOMPARE(column(*rs), (QList<int>{6}));
    }

    // A record set opened with bound values runs with them again; a statement whose placeholders
    // get no values is refused, never run with Nulls.
    void requeryKeepsTheBoundValues()
    {
        // With 5 bound, FQty > 5 matches rows 1 (10.5), 3 (7) and 5 (20.5). Requery runs again
        // with the same 5, so new row 7 (9) appears.
        RecordsetPtr rs = m_conn.execute(QStringLiteral("select FID from Lines where FQty > ? order by FID"), {5});
        QCOMPARE(column(*rs), (QList<int>{1, 3, 5}));
        m_conn.execute(QStringLiteral("insert into Lines values (7, 'new', 9, 0, null, null)"));
        rs->requery();
        QCOMPARE(column(*rs), (QList<int>{1, 3, 5, 7}));
        m_conn.execute(QStringLiteral("delete from Lines where FID = 7"));
        // A placeholder with no bound values is refused both by execute and by open on a closed
        // record set whose source was reset.
        QVERIFY(expectError([&] { m_conn.execute(QStringLiteral("select FID from Lines where FQty > ?")); }).number() != 0);
        rs->close();
        rs->setSource(QStringLiteral("select FID from Lines where FID = ?"));
        QVERIFY(expectError([&] { rs->open(rs->source(), &m_conn); }).number() != 0);
    }

    void sortsTimesOfDay()
    {
        // QTime values sort by time of day: 00:00:01 (4), 08:30 (2), 14:05 (1), 23:59:59 (3).
        RecordsetPtr rs = Recordset::fromRows({"FID", "FTime"}, {{1, QTime(14, 5)}, {2, QTime(8, 30)}, {3, QTime(23, 59, 59)},
                                                                 {4, QTime(0, 0, 1)}});
        rs->setSort(QStringLiteral("FTime"));
        QCOMPARE(column(*rs), (QList<int>{4, 2, 1, 3}));
        rs->setSort(QStringLiteral("FTime DESC"));
        QCOMPARE(column(*rs), (QList<int>{3, 1, 2, 4}));
    }

    // After close, state is 0, and every read, move or filter raises ObjectClosed rather than
    // NoCurrentRecord.
    void closedRecordsetRaises()
    {
        RecordsetPtr rs = lines();
        rs->close();
        QCOMPARE(rs->state(), 0);
        QCOMPARE(expectError([&] { rs->isEof(); }).number(), dataerr::ObjectClosed);
        QCOMPARE(expectError([&] { rs->recordCount(); }).number(), dataerr::ObjectClosed);
        QCOMPARE(expectError([&] { rs->value(0); }).number(), dataerr::ObjectClosed);
        QCOMPARE(expectError([&] { rs->setFilter(QStringLiteral("FID=1")); }).number(), dataerr::ObjectClosed);
    }

    void lateBoundCallersUseAdoNames()
    {
        // Execute called by name returns the record set inside a QVariant, which variantObject and
        // adopt turn into a ComPtr.
        ComPtr rs = adopt(variantObject(dispatch::call(&m_conn, QStringLiteral("Execute"),
                                                       {QStringLiteral("select * from Lines order by FID")})));
        QCOMPARE(dispatch::get(rs.get(), QStringLiteral("EOF")).toBool(), false);
        // Late-bound property names ignore case: EOF and bof both resolve.
        QCOMPARE(dispatch::get(rs.get(), QStringLiteral("bof")).toBool(), false);
        QCOMPARE(dispatch::call(rs.get(), QStringLiteral("Fields"), {QStringLiteral("FNAME")}).toString(),
                 QStringLiteral("打印纸"));
        dispatch::set(rs.get(), QStringLiteral("Sort"), QStringLiteral("FID DESC"));
        // Setting Sort puts the cursor on the first row of the new order, FID 6. MoveLast then
        // reaches FID 1, which Collect reads like Fields.
        QCOMPARE(dispatch::call(rs.get(), QStringLiteral("Fields"), {0}).toInt(), 6);
        dispatch::call(rs.get(), QStringLiteral("MoveLast"));
        QCOMPARE(dispatch::call(rs.get(), QStringLiteral("Collect"), {QStringLiteral("fid")}).toInt(), 1);
        dispatch::call(rs.get(), QStringLiteral("MoveNext"));
        QCOMPARE(dispatch::get(rs.get(), QStringLiteral("EOF")).toBool(), true);
        // RecordCount is still 6 while the cursor sits at EOF.
        QCOMPARE(dispatch::get(rs.get(), QStringLiteral("RecordCount")).toInt(), 6);
        QCOMPARE(dispatch::get(rs.get(), QStringLiteral("FieldCount")).toInt(), 6);
        QCOMPARE(dispatch::call(rs.get(), QStringLiteral("FieldName"), {1}).toString(), returned(QStringLiteral("FName")));
        dispatch::call(rs.get(), QStringLiteral("Close"));
        QCOMPARE(dispatch::get(rs.get(), QStringLiteral("State")).toInt(), 0);
    }

    // A cell as the Qt driver reads it: type, value and Null. The driver gives PostgreSQL's positive
    // 8-byte integers as unsigned and negative ones as signed; a record set keeps them all signed.
    static bool sameAsDriver(const QVariant &actual, QVariant expected, const QString &where)
    {
        bool same;
        // For a Null only Null-ness is compared here; the caller checks the Null's type
        // separately.
        if (expected.isNull()) {
            same = actual.isNull();
        } else {
            // Moving the driver's unsigned value to a signed one lets the metaType check below
            // expect qlonglong.
            if (expected.typeId() == QMetaType::ULongLong)
                expected = QVariant(expected.toLongLong());
            same = !actual.isNull() && actual.metaType() == expected.metaType();
            // NaN never equals itself, so NaN cells are matched by both being NaN instead of by
            // QVariant equality.
            if (same && expected.typeId() == QMetaType::Double && qIsNaN(expected.toDouble()))
                same = qIsNaN(actual.toDouble());
            else if (same)
                same = actual == expected;
            // QDateTime equality compares instants only, so the time spec is compared too. A UTC
            // and a local value of the same instant would otherwise pass.
            if (same && expected.typeId() == QMetaType::QDateTime)
                same = actual.toDateTime().timeSpec() == expected.toDateTime().timeSpec();
        }
        // Logs both values with their type names so the failing cell can be found. Returning false
        // lets callers collect every mismatch before failing.
        if (!same)
            qWarning("%s: %s (%s) vs %s (%s)", qPrintable(where), qPrintable(actual.toString()), actual.typeName(),
                     qPrintable(expected.toString()), expected.typeName());
        return same;
    }

    // Each of the server's common types, and a Null of it, reads as the driver reads it, with the
    // session in a time zone of its own.
    void readsServerTypesAsTheDriver()
    {
        // Only the PostgreSQL run checks these server types.
        if (!isPostgres())
            QSKIP("PostgreSQL types");
        // A session zone other than the default makes timestamptz and timetz conversion visible in
        // the comparison.
        m_conn.execute(QStringLiteral("set time zone 'Asia/Shanghai'"));
        const QStringList values{
            "1::int2", "-2::int4", "3::int8", "-3::int8", "9000000000::int8", "1.25::numeric", "'NaN'::numeric",
            "2.5::float4", "-3.5e-7::float8", "'Infinity'::float8", "'-Infinity'::float8", "true", "false",
            "'x'::text", "'账 😀'::varchar(8)", "'z'::char(3)", "'n'::name", "4::oid", "date '2024-02-29'",
            "time '10:11:12.5'", "timetz '10:00+02'", "timestamp '2024-01-02 03:04:05.678'",
            "timestamptz '2024-01-02 03:04:05+05:30'", "timestamptz '2024-07-02 03:04:05+02'",
            "'\\x000102ff'::bytea", "''::bytea", "'{1,2}'::_int4", "interval '1 day'", "'{\"a\": 1}'::jsonb",
            "uuid '12345678-1234-1234-1234-123456789012'", "12345678901234567890123::numeric"};
        QStringList columns;
        // Each value gives two columns: v<i>, the value, and n<i>, a CASE that is never true and
        // so yields a Null of the same type. Column j therefore holds values[j / 2], and odd j is
        // the Null.
        for (int i = 0; i < values.size(); ++i)   // and a Null of the value's own type
            columns << QStringLiteral("%1 as v%2, case when false then %1 end as n%2").arg(values[i]).arg(i);
        const QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", "));
        RecordsetPtr rs = m_conn.execute(sql);
        QSqlQuery q(m_conn.database());
        q.setForwardOnly(true);
        // Numeric columns then come back as double, matching how the record set reads them.
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(rs->fieldCount(), q.record().count());
        bool all = true;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            all &= sameAsDriver(rs->value(i), q.value(i), values[i / 2] + (i % 2 ? " null" : ""));
            // Odd columns are the Nulls. Their type must match the driver's, with the driver's
            // unsigned 8-byte type taken as qlonglong.
            if (i % 2) // a Null keeps the column's type
                all &= rs->value(i).metaType() == (q.value(i).typeId() == QMetaType::ULongLong
                                                       ? QMetaType::fromType<qlonglong>() : q.value(i).metaType());
            // Names must match the driver's exactly, case included.
            QCOMPARE(rs->fieldName(i), q.record().fieldName(i));
        }
        QVERIFY(all);
        m_conn.execute(QStringLiteral("reset time zone"));
    }

    // Every cell reads back as the Qt driver reads it: type, value and Null, across growth of the
    // column storage, 64-bit integers, mixed columns, UTF-8 beyond the BMP, blobs.
    void keepsValuesAsTheDriverGivesThem()
    {
        Connection &conn = m_conn;
        {
            QSqlDatabase db = conn.database();
            QSqlQuery q(db);
            // On SQLite, column m has no declared type, so it can hold the mixed integers and
            // texts bound below. PostgreSQL uses text and bytea where SQLite uses blob.
            QVERIFY(q.exec(isPostgres()
                               ? QStringLiteral("create table V (i bigint, r double precision, t text, b bytea, m text,"
                                                " n numeric)")
                               : QStringLiteral("create table V (i integer, r real, t text, b blob, m, n numeric)")));
            // All 6000 inserts go through one prepared statement inside a single transaction.
            db.transaction();
            QVERIFY(q.prepare(QStringLiteral("insert into V values (?, ?, ?, ?, ?, ?)")));
            for (int k = 0; k < 6000; ++k) {
                // Column i: Null every 7th row; k - 3000 gives negatives for k below 3000; row
                // 4000 holds 2^40, beyond 32 bits.
                q.addBindValue(k == 4000 ? QVariant(qlonglong(1) << 40) : (k % 7 == 0 ? QVariant() : QVariant(k - 3000)));
                // Column r: Null every 11th row, otherwise fractions such as k / 3.0.
                q.addBindValue(k % 11 == 0 ? QVariant() : QVariant(k / 3.0));
                QString text;
                switch (k % 5) {
                case 0: text = QStringLiteral("WIN%1").arg(k); break;
                case 1: text = QStringLiteral("采购入库 第%1号 😀").arg(k); break;
                case 2: text = QStringLiteral("café %1").arg(k); break;
                case 3: text = QString(k % 997 + 2500, QChar(u'账')); break; // the column grows past 4 MB, then 8 MB
                default: text = QString(); break;
                }
                // Every 13th row binds a typed Null string in place of the chosen text.
                q.addBindValue(k % 13 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
                // Every 3rd row gets bytes starting with a zero byte followed by the row number;
                // other rows get an empty byte array.
                q.addBindValue(k % 3 == 0 ? QVariant(QByteArray("\0\1\2", 3) + QByteArray::number(k)) : QVariant(QByteArray()));
                // m alternates an integer (odd k) and text (even k).
                q.addBindValue(k % 2 ? QVariant(k) : QVariant(QStringLiteral("t%1").arg(k)));
                // n gets an integer every 4th row and a half-step double otherwise.
                q.addBindValue(k % 4 ? QVariant(k * 0.5) : QVariant(k));
                QVERIFY(q.exec());
            }
            db.commit();
        }

        // The record set and a forward-only driver query are walked side by side. The record set
        // must still have a row wherever the query does and be at EOF exactly when the query runs
        // out.
        RecordsetPtr rs = conn.execute(QStringLiteral("select * from V"));
        QSqlQuery q(conn.database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);   // as the connection reads NUMERIC
        QVERIFY(q.exec(QStringLiteral("select * from V")));
        const int n = q.record().count();
        QCOMPARE(rs->fieldCount(), n);
        int rows = 0;
        while (q.next()) {
            QVERIFY(!rs->isEof());
            for (int i = 0; i < n; ++i)
                QVERIFY(sameAsDriver(rs->value(i), q.value(i), QStringLiteral("row %1 col %2").arg(rows).arg(i)));
            rs->moveNext();
            ++rows;
        }
        QCOMPARE(rows, 6000);
        QVERIFY(rs->isEof());
        QVERIFY(rs->memoryUsed() > 0);

        // Texts mixing one-byte and wide storage sort ignoring case.
        rs->setFilter(QStringLiteral("t like 'win1*' or t like 'CAFÉ 1*'"));
        rs->setSort(QStringLiteral("t"));
        QString previous;
        // Each value must not sort before the previous one ignoring case. A failure reports both
        // texts.
        for (rs->moveFirst(); !rs->isEof(); rs->moveNext()) {
            const QString t = rs->value(QStringLiteral("T")).toString();
            QVERIFY2(previous.compare(t, Qt::CaseInsensitive) <= 0, qPrintable(previous + " > " + t));
            previous = t;
        }
        // More than 100 rows must survive the filter, so the order check covers many rows rather
        // than passing on a near-empty view.
        QVERIFY(rs->recordCount() > 100);
    }
};

QV_TEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
