/*
 * Tests DemoBuilder, which writes a demo account set into a SQLite file or a server database, and
 * also writes a local data file, the suite's base-scheme INI file and catalogue entries.
 * initTestCase builds one account set and one local file with fixed options into a temporary
 * directory. Most slots then read those shared files through Db, a read-only connection opened for
 * each use, and run the same kind of SQL that the suite's readers run against them. Other slots
 * build extra sets with changed options to check repeatability, scale, refusal of bad options and
 * file replacement. The server slots build into a PostgreSQL test database and compare it row for
 * row with the file through the data layer's Connection.
 */
#include "platform/com/comerror.h"
#include "suite/common/acctcatalog.h"
#include "suite/common/passwordhash.h"
#include "platform/data/connection.h"
#include "suite/demo/demobuilder.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QTest>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace qv::suite;
using qv::platform::ComError;

namespace {

// Fixing "today" makes every build produce the same dates, current periods and today's documents,
// which the tests below check.
const QDate kToday(2025, 6, 15);   // a Sunday

// The default of 1500 document lines keeps each build small enough for a test. The scale tests
// require documentLines and the summary to equal this count exactly.
DemoOptions fastOptions(qint64 lines = 1500)
{
    DemoOptions options;
    options.today = kToday;
    options.documentLines = lines;
    return options;
}

// A read connection of its own to one SQLite file.
class Db
{
public:
    // Qt connection names are global to the process, and two Db objects often live at once, as in
    // Db(m_db) and Db(other) within one expression, so each object takes a new name from s_count.
    // The connection is opened read-only, so no test can change the shared set that later slots
    // read.
    explicit Db(const QString &path)
        : m_name(QStringLiteral("tst-demo-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_ok = db.open();
    }
    // database(m_name, false) finds the connection without opening it again. It is closed before
    // removeDatabase, and no QSqlDatabase handle from the members outlives their calls.
    ~Db()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }

    // The method returns every row as a list of column values. A failed query is logged and yields
    // a single "<error>" row instead of an empty list, so a comparison with expected rows fails
    // visibly. tablesHoldTheColumnsTheirReadersUse checks for this marker.
    QList<QVariantList> rows(const QString &sql) const
    {
        QList<QVariantList> result;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql)) {
            qWarning("query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return {{QStringLiteral("<error>")}};
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    QVariant scalar(const QString &sql) const
    {
        const auto r = rows(sql);
        // The method returns the first column of the first row, or an invalid QVariant when there
        // are no rows. After a failed query it returns the "<error>" text, which toInt turns into
        // 0, so count checks against 0 need the query to be right.
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
    bool runs(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql);
    }

    // Every table's rows in storage order, as text; `skip` names "table.column" left out.
    QStringList dump(const QStringList &skip = {}) const
    {
        QStringList out;
        for (const auto &t : rows(QStringLiteral("select name, sql from sqlite_master where name not like 'sqlite_%' order by name"))) {
            // The schema text of each table and index is part of the dump, so two builds with
            // different DDL differ too. Indexes have no rows, so only their text is kept.
            out << t.at(1).toString();
            const QString table = t.at(0).toString();
            if (t.at(1).toString().startsWith(QStringLiteral("CREATE INDEX"))
                || t.at(1).toString().startsWith(QStringLiteral("CREATE UNIQUE INDEX")))
                continue;
            QSqlQuery q(QSqlDatabase::database(m_name, false));
            // Rows are compared in rowid order, so two builds must insert the same rows in the
            // same order, not merely hold the same set.
            q.exec(QStringLiteral("select * from %1 order by rowid").arg(table));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) {
                    if (skip.contains(table + QLatin1Char('.') + q.record().fieldName(i)))
                        continue;
                    const QVariant v = q.value(i);
                    // The type name is prefixed so that an integer 1 and a text "1" come out as
                    // different cells.
                    cells << (v.isNull() ? QStringLiteral("<null>") : QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString());
                }
                out << table + QLatin1Char('|') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    bool m_ok = false;
};

// The total counts the line rows of the five document kinds, and DemoOptions::documentLines must
// give exactly this total. With fastOptions() it is 1500.
qint64 documentLines(const Db &db)
{
    qint64 total = 0;
    for (const char *table : {"POOrderEntry", "SEOrderEntry", "ICStockBillEntry", "ICSaleEntry", "ICPurchaseEntry"})
        total += db.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toLongLong();
    return total;
}

} // namespace

class TestDemoBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sameOptionsGiveTheSameTables();
    void anotherSeedGivesOtherBusiness();
    void profileAnswersTheConsolesQueries_data();
    void profileAnswersTheConsolesQueries();
    void periodsCoverTheBooksFromStartToNextYear();
    void currencyListSkipsTheCombinedCurrency();
    void tablesHoldTheColumnsTheirReadersUse_data();
    void tablesHoldTheColumnsTheirReadersUse();
    void stockStatusCountsEveryWarehouseButNotDeletedGoods();
    void favouritesParseIntoSixFields();
    void reportCatalogueMirrorsVisibleOwnerReports();
    void homePageElements();
    void elementDefaultsEqualTheDeliveredChoice();
    void stockOnHandMatchesTheMovements();
    void openItemsMatchInvoicesLessSettlements();
    void businessRunsFromStartToToday();
    void usersKeepOnlySaltedHashes();
    void documentLinesMatchTheScale_data();
    void documentLinesMatchTheScale();
    void badOptionsAreRefused_data();
    void badOptionsAreRefused();
    void failedBuildLeavesNoFileAndRebuildReplaces();
    void suiteFiles();
    void serverBuildHoldsTheSameRows();
    void serverBuildRefusesADatabaseInUseAndRegistersWithoutPassword();

private:
    // The temporary directory holds every file the tests build and is removed with the test
    // object.
    QTemporaryDir m_dir;
    // The shared account set, built once in initTestCase and read by most slots.
    QString m_db;
    // The local data file, read by the element tests.
    QString m_local;
    // The counts returned by the shared build, compared against the file and the server build.
    AccountSetSummary m_summary;
};

// The slot builds the shared set and local file once, since a build is too slow to repeat in every
// slot. The start date it checks follows from kToday, and the profile and period tests rely on the
// same start.
void TestDemoBuilder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    m_local = m_dir.filePath(QStringLiteral("QAV_Zolt.dat"));
    const DemoBuilder builder(fastOptions());
    m_summary = builder.buildAccountSet(m_db);
    builder.buildLocalData(m_local);
    QCOMPARE(builder.startDate(), QDate(2023, 7, 1));
}

void TestDemoBuilder::sameOptionsGiveTheSameTables()
{
    const QString other = m_dir.filePath(QStringLiteral("again.db"));
    const QString otherLocal = m_dir.filePath(QStringLiteral("again.dat"));
    const DemoBuilder builder(fastOptions());
    builder.buildAccountSet(other);
    builder.buildLocalData(otherLocal);

    // Password salts are random by design; every other value must repeat.
    const QStringList skip{QStringLiteral("t_User.FPasswordHash")};
    const QStringList a = Db(m_db).dump(skip);
    const QStringList b = Db(other).dump(skip);
    // More than 2000 lines guards against two empty or failed dumps that would compare equal.
    QVERIFY(a.size() > 2000);
    QCOMPARE(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            QFAIL(qPrintable(QStringLiteral("differs: %1 / %2").arg(a.at(i), b.at(i))));
    }
    QCOMPARE(Db(m_local).dump(), Db(otherLocal).dump());
    // The skipped hashes do differ between the two builds, which shows that skipping them is
    // needed.
    QVERIFY(Db(m_db).scalar(QStringLiteral("select FPasswordHash from t_User where FUserID=1"))
            != Db(other).scalar(QStringLiteral("select FPasswordHash from t_User where FUserID=1")));
}

void TestDemoBuilder::anotherSeedGivesOtherBusiness()
{
    DemoOptions options = fastOptions();
    // Only the seed changes, so any difference in the stock lines comes from the seed.
    options.seed += 1;
    const QString other = m_dir.filePath(QStringLiteral("seed.db"));
    DemoBuilder(options).buildAccountSet(other);
    const QString sql = QStringLiteral("select group_concat(FItemID || ':' || FQty) from ICStockBillEntry");
    // group_concat turns every stock bill line's item and quantity into one string, so any
    // different line makes the strings differ.
    QVERIFY(Db(m_db).scalar(sql) != Db(other).scalar(sql));
    // The seed changes the business but not its size; the line count still follows documentLines.
    QCOMPARE(documentLines(Db(other)), qint64(1500));
}

void TestDemoBuilder::profileAnswersTheConsolesQueries_data()
{
    // The start year and period are those of the books' start. The current year and period are
    // those of kToday. Cashier, ledger and IC all agree on the current period.
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("IC start year") << "IC" << "StartYear" << "2023";
    QTest::newRow("IC start period") << "IC" << "StartPeriod" << "7";
    QTest::newRow("IC current year") << "IC" << "CurrentYear" << "2025";
    QTest::newRow("IC current period") << "IC" << "CurrentPeriod" << "6";
    QTest::newRow("ARAP closed") << "ARAP" << "Closed" << "1";
    QTest::newRow("ARAP start year") << "ARAP" << "StartYear" << "2023";
    QTest::newRow("cashier year") << "CN" << "CN_CURRENT_YEAR" << "2025";
    QTest::newRow("cashier period") << "CN" << "CN_CURRENT_PERIOD" << "6";
    QTest::newRow("ledger year") << "GL" << "CurrentYear" << "2025";
    QTest::newRow("ledger period") << "GL" << "CurrentPeriod" << "6";
    QTest::newRow("company") << "General" << "CompanyName" << "宁波曜岚商贸有限公司";
}

void TestDemoBuilder::profileAnswersTheConsolesQueries()
{
    QFETCH(QString, category);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const Db db(m_db);
    // The query keeps the console's spelling of the columns, and exactly one row must answer it,
    // since a reader that takes the first row would hide a duplicate key.
    const auto rows = db.rows(QStringLiteral("Select FValue from t_SystemProfile WHERE FCateGory='%1' AND FKey='%2'")
                                  .arg(category, key));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().first().toString(), value);
}

void TestDemoBuilder::periodsCoverTheBooksFromStartToNextYear()
{
    const Db db(m_db);
    const auto start = db.rows(QStringLiteral("select FStartDate,FEndDate from t_PeriodDate where FYear=2023  and FPeriod=7"));
    QCOMPARE(start.size(), 1);
    QCOMPARE(start.first().at(0).toString(), QStringLiteral("2023-07-01"));
    QCOMPARE(start.first().at(1).toString(), QStringLiteral("2023-07-31"));
    // February in a leap year must end on its 29th, so period ends are computed from the calendar.
    QCOMPARE(db.scalar(QStringLiteral("select FEndDate from t_PeriodDate where FYear=2024 and FPeriod=2")).toString(),
             QStringLiteral("2024-02-29"));
    // 48 rows, four years of twelve monthly periods each.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from t_PeriodDate")).toInt(), 4 * 12);
    // Each period starts the day after the one before ends.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from t_PeriodDate a join t_PeriodDate b"
                                      " on b.FYear*12+b.FPeriod = a.FYear*12+a.FPeriod+1"
                                      " where date(a.FEndDate,'+1 day') <> b.FStartDate")).toInt(), 0);
}

void TestDemoBuilder::currencyListSkipsTheCombinedCurrency()
{
    // The FCurrencyID>0 filter leaves out the combined-currency row. Four currencies remain, and
    // the first in storage order is id 1, the yuan.
    const auto rows = Db(m_db).rows(QStringLiteral(" Select FCurrencyID,FName from t_Currency Where FCurrencyID>0 "));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.first().at(0).toInt(), 1);
    QCOMPARE(rows.first().at(1).toString(), QStringLiteral("人民币"));
}

void TestDemoBuilder::tablesHoldTheColumnsTheirReadersUse_data()
{
    // Each row names a table and the columns a reader selects from it. A missing column makes the
    // whole select fail.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::newRow("favourites") << "t_UserMenuStore"
                                << "FInnerID,FUserID,FShowCaption,FDoFuncMnuParam,FDetailFuncType,ForderIndex,FClickCount";
    QTest::newRow("suite reports") << "t_Rpt_Content"
                                   << "FRptID,FRptName,FRptName_Cht,FRptName_EN,FSysName,FYear,FPeriod,FOwner,FRptType,"
                                      "FRptData,FPrinterBuf,FLastOperator,FLastDate,F500,F1001,FVisibleInList";
    QTest::newRow("stock") << "ICInventory"
                           << "FBrNo,FItemID,FBatchNo,FStockID,FQty,FBal,FStockPlaceID,FKFPeriod,FKFDate,FQtyLock,"
                              "FAuxPropID,FSecQty";
    QTest::newRow("held stock") << "POInventory"
                                << "FBrNo,FItemID,FBatchNo,FStockID,FQty,FBal,FStockPlaceID,FKFPeriod,FKFDate,"
                                   "FStockTypeID,FAuxPropID,FSecQty";
    QTest::newRow("items") << "t_ICItem"
                           << "FItemID,FNumber,FName,FModel,FUnitID,FStoreUnitID,FSecUnitID,FQtyDecimal,FPriceDecimal,"
                              "FDeleted,FLowLimit,FHighLimit";
    QTest::newRow("warehouses") << "t_Stock" << "FItemID,FNumber,FName";
    QTest::newRow("units") << "t_MeasureUnit" << "FMeasureUnitID,FNumber,FName,FCoefficient";
    QTest::newRow("stock places") << "t_StockPlace" << "FSPID,FNumber,FName";
    QTest::newRow("aux properties") << "t_AuxItem" << "FItemID,FNumber,FName";
    QTest::newRow("functions") << "t_FunctionList"
                               << "FFuncName,FDetailFuncID,FClassName,FSubFuncID,FClassParam,FFuncType,FDetailFuncType";
    QTest::newRow("users") << "t_User" << "FUserID,FName,FDescription,FPasswordHash";
    QTest::newRow("receivables") << "t_RP_Contact"
                                 << "FRP,FType,FCustomer,FDate,FAmountFor,FAmount,FRemainAmountFor,FRemainAmount";
}

void TestDemoBuilder::tablesHoldTheColumnsTheirReadersUse()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    const auto rows = Db(m_db).rows(QStringLiteral("select %1 from %2").arg(columns, table));
    // The select must run and return a row, so an empty table also fails. The "<error>" marker
    // from Db::rows shows a query that failed.
    QVERIFY2(!rows.isEmpty() && rows.first().first() != QVariant(QStringLiteral("<error>")), qPrintable(table));
}

// The stock-status analysis sums both stock tables per warehouse name, without deleted goods
// and empty rows, dividing by the storage unit's coefficient on the way.
void TestDemoBuilder::stockStatusCountsEveryWarehouseButNotDeletedGoods()
{
    const Db db(m_db);
    // The detail adds the rows of both stock tables together with union all and left-joins the
    // names and units. The where on t1.FDeleted drops rows whose item is deleted, and also rows
    // with no item row, since then FDeleted is null.
    const QString detail = QStringLiteral(
        "select t2.FName as FStockName, u1.FQty as FBUQty, u1.FQty/t4.FCoefficient as FCUUQty"
        " from (select FItemID,FStockID,FStockPlaceID,FAuxPropID,FQty from ICInventory"
        "       union all select FItemID,FStockID,FStockPlaceID,FAuxPropID,FQty from POInventory) u1"
        " left join t_ICItem t1 on u1.FItemID = t1.FItemID"
        " left join t_Stock t2 on u1.FStockID=t2.FItemID"
        " left join t_MeasureUnit t3 on t1.FUnitID=t3.FMeasureUnitID"
        " left join t_MeasureUnit t4 on t1.FStoreUnitID=t4.FMeasureUnitID"
        " left join t_StockPlace t5 on u1.FStockPlaceID=t5.FSPID"
        " left join t_AuxItem t9 on u1.FAuxPropID=t9.FItemID"
        " where u1.FQty<>0 and t1.FDeleted=0");
    const auto sums = db.rows(QStringLiteral("select FStockName, sum(FBUQty) as sumQty from (%1) aa"
                                             " group by FStockName order by sum(FBUQty) desc").arg(detail));
    QStringList names;
    for (const auto &row : sums) {
        names << row.at(0).toString();
        // Every warehouse left after the filters must hold a positive total.
        QVERIFY(row.at(1).toDouble() > 0);
    }
    names.sort();
    QStringList expected{QStringLiteral("厨具仓"), QStringLiteral("电器仓"), QStringLiteral("文具仓"),
                         QStringLiteral("百货仓"), QStringLiteral("待检仓"), QStringLiteral("代管仓")};
    expected.sort();
    QCOMPARE(names, expected);
    // A null FCUUQty means the storage unit has no row in t_MeasureUnit, since the left join then
    // gives a null coefficient, or has a zero coefficient, since SQLite divides by zero to null.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from (%1) where FCUUQty is null").arg(detail)).toInt(), 0);
    // Deleted goods hold stock in both tables, and are left out above.
    QVERIFY(db.scalar(QStringLiteral("select count(*) from ICInventory v join t_ICItem i on i.FItemID=v.FItemID"
                                     " where i.FDeleted=1 and v.FQty<>0")).toInt() > 0);
    QVERIFY(db.scalar(QStringLiteral("select count(*) from POInventory v join t_ICItem i on i.FItemID=v.FItemID"
                                     " where i.FDeleted=1 and v.FQty<>0")).toInt() > 0);
}

void TestDemoBuilder::favouritesParseIntoSixFields()
{
    const Db db(m_db);
    const QStringList progIds = DemoBuilder::functionProgIDs();
    QCOMPARE(progIds, (QStringList{QStringLiteral("QAVDemoFunc.Bill"), QStringLiteral("QAVDemoFunc.Book"),
                                   QStringLiteral("QAVDemoFunc.Report"), QStringLiteral("QAVDemoFunc.BaseData")}));
    for (const DemoUser &user : DemoBuilder::demoUsers()) {
        const auto rows = db.rows(QStringLiteral("select FInnerID, FDoFuncMnuParam, FDetailFuncType, FShowCaption"
                                                 " from t_UserMenuStore where FUserID=%1 order by FDetailFuncType, ForderIndex")
                                      .arg(user.id));
        QSet<int> kinds;
        for (const auto &row : rows) {
            // FDoFuncMnuParam holds six ';'-separated fields: function id, class name,
            // sub-function id, class parameter, caption, and a flag that is "True" only for detail
            // type 3. An empty field still counts, so "a;b;c;;e;f" gives six.
            const QStringList fields = row.at(1).toString().split(QLatin1Char(';'));
            QCOMPARE(fields.size(), 6);
            kinds.insert(row.at(2).toInt());
            // The first field must find exactly one function, and the other fields must repeat
            // that function's columns and the favourite's own caption and type.
            const auto function = db.rows(QStringLiteral("select FClassName, FSubFuncID, FClassParam, FFuncName,"
                                                         " FDetailFuncType from t_FunctionList where FDetailFuncID=%1")
                                              .arg(fields.at(0).toInt()));
            QCOMPARE(function.size(), 1);
            QCOMPARE(fields.at(1), function.first().at(0).toString());
            QVERIFY(progIds.contains(fields.at(1)));
            QVERIFY(!fields.at(1).toLower().startsWith(QStringLiteral("other")));
            QCOMPARE(fields.at(2), function.first().at(1).toString());
            QCOMPARE(fields.at(3), function.first().at(2).toString());
            QCOMPARE(fields.at(4), row.at(3).toString());
            QCOMPARE(function.first().at(4).toInt(), row.at(2).toInt());
            QCOMPARE(fields.at(5), row.at(2).toInt() == 3 ? QStringLiteral("True") : QStringLiteral("False"));
        }
        // Every demo user has favourites of all three detail types.
        QCOMPARE(kinds, (QSet<int>{1, 2, 3}));
    }
    // A favourite with an empty fourth field (no OTHERPARAM) is among them.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from t_UserMenuStore where FDoFuncMnuParam like '%;;%'")).toInt(), 1);
}

// The owner's catalogue is filled from t_Rpt_Content by an insert-select of its columns; only the
// visible type-1 reports go across.
void TestDemoBuilder::reportCatalogueMirrorsVisibleOwnerReports()
{
    // Db opens files read-only and the shared set must stay unchanged for other slots, so the
    // insert-select runs on a copy.
    const QString copy = m_dir.filePath(QStringLiteral("catalogue.db"));
    QVERIFY(QFile::copy(m_db, copy));
    // The copy is made writable for its owner, whatever permissions it came with.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("catalogue"));
    db.setDatabaseName(copy);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "create table t_Rpt_Content_Zolt (FRptID int not null default -1 primary key, FRptName text not null,"
            " FRptName_Cht text not null default '', FRptName_EN text not null default '', FSysName text not null,"
            " FYear smallint, FPeriod smallint, FOwner smallint not null, FRptType smallint not null, FRptData blob,"
            " FPrinterBuf blob, FLastOperator smallint, FLastDate text, F500 smallint not null default 0,"
            " F1001 smallint not null default 0, FVisibleInList char(1) default '1')")));
        // The select copies the visible type-1 reports with a literal '0' in FVisibleInList, so
        // every copied row starts hidden. The not-in clause keeps a second run from copying a
        // report twice.
        QVERIFY2(q.exec(QStringLiteral(
                     "insert into  t_Rpt_Content_Zolt   select FRptID,FRptName,FRptName_Cht,FRptName_EN,FSysName,FYear,"
                     "FPeriod,FOwner,FRptType,FRptData, FPrinterBuf,FLastOperator,FLastDate,F500,F1001,'0' from t_Rpt_Content"
                     "   where FRptType = 1 and  FVisibleInList='1' and  FRptID not in(select FRptID from t_Rpt_Content_Zolt) ")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("select count(*), sum(FVisibleInList='0') from t_Rpt_Content_Zolt")));
        QVERIFY(q.next());
        // Seven reports are copied and all seven are hidden.
        QCOMPARE(q.value(0).toInt(), 7);
        QCOMPARE(q.value(1).toInt(), 7);
        QVERIFY(q.exec(QStringLiteral("select count(*) from t_Rpt_Content where FRptType<>1 or FVisibleInList<>'1'")));
        QVERIFY(q.next());
        // Two source rows are left out because of their type or visibility, so the filter has
        // something to filter.
        QCOMPARE(q.value(0).toInt(), 2);
    }
    // The handle is closed and cleared before removeDatabase, since Qt warns when a connection is
    // removed while a QSqlDatabase still refers to it.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("catalogue"));
}

void TestDemoBuilder::homePageElements()
{
    const Db db(m_local);
    const auto master = db.rows(QStringLiteral("Select * from ElementPosition where FDetailFuncType=1 and FisShow='1' order by Forder"));
    QStringList captions;
    for (const auto &row : master)
        captions << row.at(3).toString();
    QCOMPARE(captions, (QStringList{QStringLiteral("供应商"), QStringLiteral("客户"), QStringLiteral("采购价格资料"),
                                    QStringLiteral("销售价格资料"), QStringLiteral("物料"), QStringLiteral("会计科目")}));

    // The test finds the cash-flow element by its key of app type, sub id and index. Column 8 is
    // its class name.
    const auto cashFlow = db.rows(QStringLiteral("Select * from ElementPosition where FAppType=0 and FQAVSubID=3 and FQAVIndex=5 "));
    QCOMPARE(cashFlow.size(), 1);
    QCOMPARE(cashFlow.first().at(3).toString(), QStringLiteral("现金流量表"));
    QCOMPARE(cashFlow.first().at(8).toString(), QStringLiteral("QAVDemoFunc.Report"));

    // Every element key names exactly one row and every element launches a known function.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from (select 1 from ElementPosition"
                                      " group by FAppType, FQAVSubID, FQAVIndex having count(*) > 1)")).toInt(), 0);
    for (const auto &row : db.rows(QStringLiteral("select distinct FClassName from ElementPosition")))
        QVERIFY(DemoBuilder::functionProgIDs().contains(row.first().toString()));

    // The report list shows some common reports; the settings dialog has others to offer.
    QCOMPARE(db.rows(QStringLiteral("Select * from ElementPosition where FDetailFuncType=3 and FisShow='1' order by Forder")).size(), 6);
    QVERIFY(!db.rows(QStringLiteral("Select * from ElementPosition where FAppType=0 and FDetailFuncType=3 and FisShow='0' order by Forder")).isEmpty());
    // The statement links and the cash-flow element are neither master data nor common reports.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from ElementPosition where FQAVSubID=3 and FDetailFuncType in (1,3)")).toInt(), 0);
}

void TestDemoBuilder::elementDefaultsEqualTheDeliveredChoice()
{
    const Db db(m_local);
    const QString columns = QStringLiteral("FAppType,FQAVSubID,FQAVIndex,FQAVCaption,FDetailFuncType,FisShow,Forder,"
                                           "FDetailFuncID,FClassName,FClassParam,FSubFuncID");
    // The backup table must equal the live table in every listed column, row for row in storage
    // order.
    QCOMPARE(db.rows(QStringLiteral("select %1 from ElementPosition order by rowid").arg(columns)),
             db.rows(QStringLiteral("select %1 from ElementPosition_BAK order by rowid").arg(columns)));
}

// What is on hand today is the opening stock plus receipts less issues, item by item.
void TestDemoBuilder::stockOnHandMatchesTheMovements()
{
    const Db db(m_db);
    // Lines of bills with FTranType 1 or 10 add to stock, and lines of every other bill type
    // subtract. For example, opening 5, a receipt of 3 and an issue of 2 give 6. coalesce makes an
    // item that never moved equal its opening stock. Only item and warehouse pairs with an opening
    // row are compared.
    const auto mismatches = db.rows(QStringLiteral(
        "select v.FItemID, v.FQty, i.FQty + coalesce(m.moved, 0) from ICInventory v"
        " join ICInvInitial i on i.FItemID=v.FItemID and i.FStockID=v.FStockID"
        " left join (select e.FItemID, e.FStockID,"
        "   sum(case when b.FTranType in (1,10) then e.FQty else -e.FQty end) as moved"
        "   from ICStockBillEntry e join ICStockBill b on b.FInterID=e.FInterID group by e.FItemID, e.FStockID) m"
        "   on m.FItemID=v.FItemID and m.FStockID=v.FStockID"
        " where abs(v.FQty - (i.FQty + coalesce(m.moved, 0))) > 0.0001 or v.FQty < 0 or v.FQtyLock > v.FQty"));
    QCOMPARE(mismatches.size(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from ICStockBillEntry where FQty <= 0")).toInt(), 0);
    // The committed quantity of an order line stays between 0 and its ordered quantity, and the
    // same holds for sale orders below.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from POOrderEntry where FCommitQty > FQty or FCommitQty < 0")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from SEOrderEntry where FCommitQty > FQty or FCommitQty < 0")).toInt(), 0);
    // Some goods end overstocked and some short, so the overstock/shortage analysis has rows.
    QVERIFY(db.scalar(QStringLiteral("select count(*) from ICInventory v join t_ICItem i on i.FItemID=v.FItemID"
                                     " where i.FDeleted=0 and v.FQty > i.FHighLimit")).toInt() > 0);
}

// Each invoice's open amount is its total less what was received or paid against it.
void TestDemoBuilder::openItemsMatchInvoicesLessSettlements()
{
    const Db db(m_db);
    // FRP 1 pairs receivables with sale invoices and receipts, and FRP 0 pairs payables with
    // purchase invoices and payments.
    for (const auto &[rp, invoices, bills] : {std::tuple{1, "ICSaleEntry", "t_RP_ReceiveBill"},
                                              std::tuple{0, "ICPurchaseEntry", "t_RP_PayBill"}}) {
        // Each invoice's contact amount must equal the sum of its lines' FAllAmount within half a
        // cent.
        QCOMPARE(db.scalar(QStringLiteral(
                     "select count(*) from t_RP_Contact c join (select FInterID, sum(FAllAmount) s from %1 group by FInterID) e"
                     " on e.FInterID=c.FInvoiceID where c.FRP=%2 and c.FType=1 and abs(c.FAmountFor - e.s) > 0.005")
                     .arg(QLatin1String(invoices)).arg(rp)).toInt(), 0);
        const double invoiced = db.scalar(QStringLiteral("select sum(FAmountFor) from t_RP_Contact where FRP=%1 and FType=1").arg(rp)).toDouble();
        const double open = db.scalar(QStringLiteral("select sum(FRemainAmountFor) from t_RP_Contact where FRP=%1 and FType=1").arg(rp)).toDouble();
        const double settled = db.scalar(QStringLiteral("select sum(FAmountFor) from %1").arg(QLatin1String(bills))).toDouble();
        QVERIFY(settled > 0);
        QVERIFY(open > 0);
        // What was invoiced less what was settled is what stays open: 1000 invoiced and 600
        // received leave 400 open. The settled sum covers every bill, so every settlement must
        // belong to an invoice of that side.
        QVERIFY(qAbs(invoiced - settled - open) < 0.01);
    }
}

void TestDemoBuilder::businessRunsFromStartToToday()
{
    const Db db(m_db);
    for (const char *table : {"POOrder", "SEOrder", "ICStockBill", "ICSale", "t_RP_ReceiveBill"}) {
        // Dates are compared as text, which orders them correctly only because they are stored as
        // zero-padded year-month-day.
        QVERIFY2(db.scalar(QStringLiteral("select min(FDate) from %1").arg(QLatin1String(table))).toString() >= QStringLiteral("2023-07-01"), table);
        QVERIFY2(db.scalar(QStringLiteral("select max(FDate) from %1").arg(QLatin1String(table))).toString() <= QStringLiteral("2025-06-15"), table);
    }
    // The information board of today has something to show.
    QVERIFY(db.scalar(QStringLiteral("select count(*) from ICStockBill where FDate='2025-06-15'")).toInt() > 0);
    QVERIFY(db.scalar(QStringLiteral("select count(*) from t_RP_ReceiveBill where FDate='2025-06-15'")).toInt() > 0);
    QVERIFY(db.scalar(QStringLiteral("select count(*) from POOrder where FDate='2025-06-15'")).toInt()
            + db.scalar(QStringLiteral("select count(*) from SEOrder where FDate='2025-06-15'")).toInt() > 0);
    // Sale orders already exist in the first month of the books.
    QVERIFY(db.scalar(QStringLiteral("select count(*) from SEOrder where FDate < '2023-08-01'")).toInt() > 0);
    QCOMPARE(m_summary.documentLines, qint64(1500));
    // The summary's sale-order count must equal the rows actually written.
    QCOMPARE(m_summary.saleOrders, db.scalar(QStringLiteral("select count(*) from SEOrder")).toLongLong());
}

void TestDemoBuilder::usersKeepOnlySaltedHashes()
{
    const Db db(m_db);
    const QList<DemoUser> users = DemoBuilder::demoUsers();
    // Exactly two demo users, with Administrator first.
    QCOMPARE(users.size(), 2);
    QCOMPARE(users.first().name, QStringLiteral("Administrator"));
    QStringList hashes;
    for (const DemoUser &user : users) {
        const auto rows = db.rows(QStringLiteral("select * from t_User where FUserID=%1").arg(user.id));
        QCOMPARE(rows.size(), 1);
        // No cell of the user's row, whatever its column, may contain the clear password.
        for (const QVariant &cell : rows.first())
            QVERIFY(!cell.toString().contains(user.password));
        const QString stored = db.scalar(QStringLiteral("select FPasswordHash from t_User where FName='%1'").arg(user.name)).toString();
        QVERIFY(verifyPassword(user.password, stored));
        QVERIFY(!verifyPassword(user.password + QLatin1Char('x'), stored));
        // Users are stored with the current hash settings, not a weaker form that would need
        // replacing at first login.
        QVERIFY(!passwordNeedsRehash(stored));
        hashes << stored.section(QLatin1Char('$'), 4, 4);   // the salt of "$argon2id$v=..$m=..$salt$hash"
    }
    // Different salts for the two users show that each hash was made on its own.
    QVERIFY(hashes.at(0) != hashes.at(1));
}

void TestDemoBuilder::documentLinesMatchTheScale_data()
{
    QTest::addColumn<qint64>("lines");
    // Small and odd totals must come out exact as well, so no line can be lost or added when the
    // total is shared among the document kinds.
    QTest::newRow("one") << qint64(1);
    QTest::newRow("two") << qint64(2);
    QTest::newRow("seven") << qint64(7);
    QTest::newRow("odd thousand") << qint64(999);
    QTest::newRow("twenty thousand") << qint64(20000);
}

void TestDemoBuilder::documentLinesMatchTheScale()
{
    QFETCH(qint64, lines);
    const QString path = m_dir.filePath(QStringLiteral("scale-%1.db").arg(lines));
    const AccountSetSummary summary = DemoBuilder(fastOptions(lines)).buildAccountSet(path);
    QCOMPARE(summary.documentLines, lines);
    QCOMPARE(documentLines(Db(path)), lines);
    // Each scale build is removed at once so that large files do not pile up in the shared
    // directory.
    QFile::remove(path);
}

void TestDemoBuilder::badOptionsAreRefused_data()
{
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<QDate>("today");
    // No lines, one line above the maximum, and a today before the range the builder accepts.
    QTest::newRow("no lines") << qint64(0) << kToday;
    QTest::newRow("too many lines") << DemoBuilder::kMaxDocumentLines + 1 << kToday;
    QTest::newRow("ancient day") << qint64(10) << QDate(1999, 12, 31);
}

void TestDemoBuilder::badOptionsAreRefused()
{
    QFETCH(qint64, lines);
    QFETCH(QDate, today);
    DemoOptions options;
    options.documentLines = lines;
    options.today = today;
    // The constructor itself must refuse the options, before any file is written.
    QVERIFY_THROWS_EXCEPTION(ComError, DemoBuilder{options});
}

void TestDemoBuilder::failedBuildLeavesNoFileAndRebuildReplaces()
{
    // A parent that is a regular file cannot hold the new set.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const DemoBuilder builder(fastOptions(20));
    // The target's parent is a regular file, so the file cannot be created.
    QVERIFY_THROWS_EXCEPTION(ComError, builder.buildAccountSet(blocker + QStringLiteral("/demo.db")));
    // The target path is an existing directory.
    QVERIFY_THROWS_EXCEPTION(ComError, builder.buildAccountSet(m_dir.path()));

    const QString target = m_dir.filePath(QStringLiteral("replace.db"));
    // An existing file at the target, here empty, is replaced by the new set.
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));   // an empty, useless file
    builder.buildAccountSet(target);
    QCOMPARE(documentLines(Db(target)), qint64(20));
    // The ".building" file beside the target must be gone after a successful build.
    QVERIFY(!QFile::exists(target + QStringLiteral(".building")));
}

void TestDemoBuilder::suiteFiles()
{
    const QString suite = m_dir.filePath(QStringLiteral("suite"));
    DemoBuilder(fastOptions()).writeBaseScheme(suite);
    // The base scheme lands under QAVCOM in the suite directory, with every checked key set to
    // "0".
    QSettings ini(suite + QStringLiteral("/QAVCOM/QAVBaseScheme.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("industry/industryID")).toString(), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("Version/AppType")).toString(), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("Version/OEM")).toString(), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("Version/HangYeType")).toString(), QStringLiteral("0"));

    const QString catalogue = AcctCatalog::pathInSuite(suite);
    // An existing entry with id 9 must survive the registration and keep its place first.
    QVERIFY(AcctCatalog::registerEntry(catalogue, {9, QStringLiteral("另一个账套"), QStringLiteral("Provider=SQLite;Data Source=/o.db")}));
    QVERIFY(DemoBuilder::registerAccountSet(suite, m_db));
    // Registering the same file again returns false rather than adding a second entry.
    QVERIFY(!DemoBuilder::registerAccountSet(suite, m_db));
    const QList<AcctCatalogEntry> entries = AcctCatalog::load(catalogue);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).id, 9);
    QCOMPARE(entries.at(1).id, 1);
    QCOMPARE(entries.at(1).name, QStringLiteral("曜岚商贸演示账套"));
    // The entry stores the file's absolute path and a fixed catalogue name, so it stays valid from
    // any working directory.
    QCOMPARE(entries.at(1).connectionString,
             QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=demo").arg(QFileInfo(m_db).absoluteFilePath()));
    // Registering a file that does not exist is an error, not a false return.
    QVERIFY_THROWS_EXCEPTION(ComError, DemoBuilder::registerAccountSet(suite, m_dir.filePath(QStringLiteral("missing.db"))));
}

namespace {

// A table's rows as sorted texts, through the data layer, so that both engines are read alike.
QStringList sortedRows(qv::platform::Connection &conn, const QString &table, const QString &skipColumn)
{
    // The two engines return rows of a select without order by in no common order, so rows are
    // compared as sorted text. Column names are matched case-insensitively because PostgreSQL
    // folds unquoted names to lower case.
    QStringList out;
    const qv::platform::RecordsetPtr rs = conn.execute(QStringLiteral("select * from %1").arg(table));
    for (; !rs->isEof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            if (rs->fieldName(i).compare(skipColumn, Qt::CaseInsensitive) == 0)
                continue;
            const QVariant v = rs->value(i);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

} // namespace

// The same options give the same account set on the server as in the file: every table, row for
// row, the summary's document counts, and the totals a report sums up.
void TestDemoBuilder::serverBuildHoldsTheSameRows()
{
    QV_TEST_DATABASE(server, qv::test::kPostgres);
    // The same fastOptions as initTestCase, so every count and every row should equal the shared
    // file build.
    const AccountSetSummary summary = DemoBuilder(fastOptions()).buildServerAccountSet(server.connectionString());
    QCOMPARE(summary.documentLines, m_summary.documentLines);
    QCOMPARE(summary.saleOrders, m_summary.saleOrders);
    QCOMPARE(summary.saleInvoices, m_summary.saleInvoices);
    QCOMPARE(summary.receipts, m_summary.receipts);

    qv::platform::Connection file;
    file.open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(m_db));
    qv::platform::Connection pg;
    pg.open(server.connectionString());
    // The table list comes from the file, so a table missing on the server shows up as a row-count
    // difference.
    const auto tables = Db(m_db).rows(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name"));
    QVERIFY(tables.size() > 30);
    for (const QVariantList &t : tables) {
        const QString table = t.first().toString();
        // Password hashes are skipped because each build draws its own salts.
        const QStringList a = sortedRows(file, table, QStringLiteral("FPasswordHash"));
        const QStringList b = sortedRows(pg, table, QStringLiteral("FPasswordHash"));
        QVERIFY2(a.size() == b.size(), qPrintable(QStringLiteral("%1: %2 rows against %3").arg(table).arg(a.size()).arg(b.size())));
        for (int i = 0; i < a.size(); ++i) {
            if (a.at(i) != b.at(i))
                QFAIL(qPrintable(QStringLiteral("%1 differs: %2 / %3").arg(table, a.at(i), b.at(i))));
        }
    }
    const QString totals = QStringLiteral("select count(*), sum(FAmount), sum(FQty) from ICSaleEntry");
    const auto x = file.execute(totals);
    const auto y = pg.execute(totals);
    QCOMPARE(x->value(0).toLongLong(), y->value(0).toLongLong());
    QVERIFY(x->value(1).toDouble() > 0);
    // Sums of floating amounts are compared fuzzily, since the two engines may add in different
    // orders.
    QVERIFY(qFuzzyCompare(x->value(1).toDouble(), y->value(1).toDouble()));
    QVERIFY(qFuzzyCompare(x->value(2).toDouble(), y->value(2).toDouble()));
    // The demo users log in on the server too.
    const auto hash = pg.execute(QStringLiteral("select FPasswordHash from t_User where FUserID = 1"));
    // The server's stored hash must accept the clear password of the first demo user, the
    // Administrator.
    QVERIFY(verifyPassword(DemoBuilder::demoUsers().first().password, hash->value(0).toString()));
}

void TestDemoBuilder::serverBuildRefusesADatabaseInUseAndRegistersWithoutPassword()
{
    QV_TEST_DATABASE(server, qv::test::kPostgres);
    const DemoBuilder builder(fastOptions(30));
    builder.buildServerAccountSet(server.connectionString());
    // A second build into the same database is refused and leaves the first one whole.
    QVERIFY_THROWS_EXCEPTION(ComError, builder.buildServerAccountSet(server.connectionString()));
    qv::platform::Connection pg;
    pg.open(server.connectionString());
    QCOMPARE(pg.execute(QStringLiteral("select count(*) from ICSaleEntry"))->value(0).toLongLong() > 0, true);
    // A SQLite connection string is refused by the server build.
    QVERIFY_THROWS_EXCEPTION(ComError, builder.buildServerAccountSet(QStringLiteral("Provider=SQLite;Data Source=x.db")));

    const QString suite = m_dir.filePath(QStringLiteral("suite-pg"));
    const QString file = m_dir.filePath(QStringLiteral("register.db"));
    DemoBuilder(fastOptions(10)).buildAccountSet(file);
    // The file's set is registered first, so the server's entry comes second in the catalogue.
    DemoBuilder::registerAccountSet(suite, file);
    const QString password = QStringLiteral("Kn0wn-Pa55");
    // The password is appended to the connection string only for this call. Registration must
    // return true and leave the password out of what it stores.
    QVERIFY(DemoBuilder::registerServerAccountSet(suite, server.connectionString() + QStringLiteral(";Password=") + password));
    const QList<AcctCatalogEntry> entries = AcctCatalog::load(AcctCatalog::pathInSuite(suite));
    QCOMPARE(entries.size(), 2);   // beside the file's set
    QCOMPARE(entries.at(1).id, DemoBuilder::kServerDemoAcctID);
    // The stored connection string equals the one without the password.
    QCOMPARE(entries.at(1).connectionString, server.connectionString());
    QFile catalogue(AcctCatalog::pathInSuite(suite));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    // The raw bytes of the catalogue file must not contain the password in UTF-8 anywhere, not
    // only in the parsed entries.
    QVERIFY(!catalogue.readAll().contains(password.toUtf8()));
}

QV_TEST_GUILESS_MAIN(TestDemoBuilder)
#include "tst_demobuilder.moc"
