// The suite's session and data stand-ins: task locks, the SQL service, the session's connection,
// the system profile, the operation log, the system state, the ledger view and the timer service.
#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"
#include "platform/data/recordset.h"
#include "standinfixture.h"
#include "testmain.h"

#include <QTest>
#include <QSignalSpy>

#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace qv;
using platform::ComError;
using platform::ComPtr;
using platform::Recordset;
namespace dispatch = platform::dispatch;
using qv::test::create;
using qv::test::errorNumber;
using qv::test::expectError;

namespace {

// vbObjectError + 0x1201: a task refused because another user or workstation holds the function.
constexpr int kErrTaskLocked = int(0x80040000u + 0x1201);

// Invokes TaskExec by reference, so the callee may write back into args, and reads the result as
// the task id; the tests treat an id above zero as a granted task and wrap calls in expectError or
// errorNumber to see a refusal.
qint32 startTask(QObject *mutex, QVariantList args)
{
    return dispatch::callByRef(mutex, QStringLiteral("TaskExec"), args).toInt();
}

// The list is a named local because callByRef takes the arguments by reference; the result is true
// when the task with this id was ended for the user in props.
bool commitTask(QObject *mutex, const QString &props, qint32 taskID)
{
    QVariantList args{props, taskID};
    return dispatch::callByRef(mutex, QStringLiteral("CommitTask"), args).toBool();
}

// Counts the times a SQLite connection of this process sleeps in its busy handler, which it does
// only while it waits for a lock that another connection holds: a wrapper of the default file
// system layer, made the default while it lives, that passes everything on and counts the sleeps.
class SqliteLockWaits
{
public:
    // Copies every entry of the current default file system layer into m_vfs, renames the copy and
    // replaces only xSleep, then registers it as the new default (second argument 1). Only
    // connections opened after this use the copy; connections opened earlier keep the layer they
    // started with.
    SqliteLockWaits()
    {
        // Kept in a static because the xSleep lambda must convert to a plain C function pointer,
        // so it cannot capture and can reach only static state.
        s_base = sqlite3_vfs_find(nullptr);
        m_vfs = *s_base;
        m_vfs.zName = "qvtest-lockwaits";
        m_vfs.xSleep = [](sqlite3_vfs *, int microseconds) {
            ++s_sleeps;
            return s_base->xSleep(s_base, microseconds);
        };
        // The counter is static and shared by every instance, so each new wrapper starts it again
        // from zero.
        s_sleeps = 0;
        m_registered = sqlite3_vfs_register(&m_vfs, 1) == SQLITE_OK;
    }
    // Unregisters only a layer that was registered; SQLite then falls back to another registered
    // layer as the default.
    ~SqliteLockWaits()
    {
        if (m_registered)
            sqlite3_vfs_unregister(&m_vfs);
    }
    bool ok() const { return m_registered; }
    // Atomic, because the sleeps are counted on the thread whose connection waits while the test
    // thread polls this value.
    int count() const { return s_sleeps; }

private:
    static inline sqlite3_vfs *s_base = nullptr;
    static inline std::atomic<int> s_sleeps{0};
    // SQLite keeps a pointer to this struct while it is registered, so it must outlive the
    // registration; the destructor unregisters before the member goes away.
    sqlite3_vfs m_vfs{};
    bool m_registered = false;
};

} // namespace

// Each slot runs once for every engine row added by initTestCase_data and builds its own
// StandinFixture. Objects are made through create by name and driven through dispatch calls, as
// the console would drive them.
class tst_StandinData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs on a SQLite file and on the test PostgreSQL server.
    void initTestCase_data() { test::addEngineRows(); }
    // beginEngineRow returns an empty string when the row's engine can be used; any other text is
    // the reason the row is skipped.
    void init()
    {
        if (const QString why = test::beginEngineRow(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    void taskExec_data();
    void taskExec();
    void taskWithTooLongAFunctionIdWritesNothing_data();
    void taskWithTooLongAFunctionIdWritesNothing();
    void exclusiveTaskKeepsOthersOut();
    void taskWaitsForAStationRegisteringTheSameFunction();
    void commitTaskEndsOnlyOwnTasks();
    void killTasksEndsTheUsersTasksOnTheMachine();
    void getRsBySQL();
    void getRsBySQLErrors();
    void appConnectionUsesTheSession();
    void appConnectionErrors();
    void systemProfile_data();
    void systemProfile();
    void operationLog();
    void arApInitialized();
    void glData();
    void glDataWithoutSession();
    void timers();
};

void tst_StandinData::taskExec_data()
{
    // The eighth argument, when present, ends up in FRowID: 42 is stored as the text "42", and
    // without it FRowID holds empty text, which equals QString().
    QTest::addColumn<QVariantList>("extra");   // after the seven arguments
    QTest::addColumn<QString>("rowID");
    QTest::newRow("seven arguments") << QVariantList{} << QString();
    QTest::newRow("eight arguments") << QVariantList{42} << QStringLiteral("42");
}

// The arguments, in order, are login props, subsystem 3, function id, station, lock type 1, year
// and period. User id 1 and the name Administrator are not among them, so the row shows they are
// taken from the default login props.
void tst_StandinData::taskExec()
{
    QFETCH(QVariantList, extra);
    QFETCH(QString, rowID);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr mutex = create("QAVNetControl.Mutex");
    // The console passes its numbers as 16-bit values.
    const qint32 id = startTask(mutex.get(), QVariantList{fixture.props(), 3, QStringLiteral("K001"),
                                                         QStringLiteral("TESTHOST[2]"), qint16(1), qint16(2025),
                                                         qint16(6)}
                                                + extra);
    QVERIFY(id > 0);
    auto connection = fixture.open();
    platform::RecordsetPtr row = connection->execute(
        QStringLiteral("select FSubSysID, FFuncID, FStation, FMachineName, FUserID, FUserName, FLockType, FYear,"
                       " FPeriod, FRowID from t_NetTask where FTaskID = ?"),
        {id});
    // FTaskID is the id TaskExec returned, so the query finds exactly the new task.
    QVERIFY(!row->isEof());
    QCOMPARE(row->value(0).toInt(), 3);
    QCOMPARE(row->value(1).toString(), QStringLiteral("K001"));
    QCOMPARE(row->value(2).toString(), QStringLiteral("TESTHOST[2]"));
    // FStation keeps "TESTHOST[2]" as given, while FMachineName drops the bracketed suffix and
    // stores "TESTHOST".
    QCOMPARE(row->value(3).toString(), QStringLiteral("TESTHOST"));
    QCOMPARE(row->value(4).toInt(), 1);
    QCOMPARE(row->value(5).toString(), QStringLiteral("Administrator"));
    QCOMPARE(row->value(6).toInt(), 1);
    QCOMPARE(row->value(7).toInt(), 2025);
    QCOMPARE(row->value(8).toInt(), 6);
    QCOMPARE(row->value(9).toString(), rowID);
}

// The limit and its message count characters: an emoji is one, though two UTF-16 units.
void tst_StandinData::taskWithTooLongAFunctionIdWritesNothing_data()
{
    QTest::addColumn<QString>("funcID");
    // For a refused row, the number is the character count the message must report.
    QTest::addColumn<int>("refusedLength"); // 0: accepted
    // U+1F600 is one character but two UTF-16 units, so 64 emoji are 128 units and are still
    // accepted: the limit counts characters, not units.
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("64 letters") << QString(64, QLatin1Char('F')) << 0;
    QTest::newRow("64 emoji") << emoji.repeated(64) << 0;
    QTest::newRow("65 letters") << QString(65, QLatin1Char('F')) << 65;
    QTest::newRow("65 emoji") << emoji.repeated(65) << 65;
    // 1 << 20 is 1,048,576 letters, and the message must report that full count.
    QTest::newRow("1 MB") << QString(1 << 20, QLatin1Char('F')) << (1 << 20);
}

// An ordinary task is registered first, so t_NetTask exists for written() to count in whatever
// happens to the long id.
void tst_StandinData::taskWithTooLongAFunctionIdWritesNothing()
{
    QFETCH(QString, funcID);
    QFETCH(int, refusedLength);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr mutex = create("QAVNetControl.Mutex");
    const auto task = [&](const QString &id) {
        return startTask(mutex.get(), {fixture.props(), 3, id, QStringLiteral("TESTHOST"), 1, 2025, 6});
    };
    QVERIFY(task(QStringLiteral("K001")) > 0);
    const auto written = [&] {
        return fixture.scalar(QStringLiteral("select count(*) from t_NetTask where FFuncID = ?"), {funcID}).toInt();
    };
    // expectError yields a ComError with number 0 when the call does not fail, which is how an
    // accepted id is told apart below.
    const ComError refused = expectError([&] { task(funcID); });
    if (refusedLength == 0) {
        QVERIFY2(refused.number() == 0, qPrintable(refused.description()));
        QCOMPARE(written(), 1);
        return;
    }
    // A too-long id is refused with error 5, not kErrTaskLocked, and written() being 0 shows the
    // refusal comes before any insert.
    QCOMPARE(refused.number(), 5);
    QCOMPARE(refused.description(), QStringLiteral("功能号过长：%1 个字符，最多 64 个").arg(refusedLength));
    QCOMPARE(written(), 0);
}

// Lock type 1 is exclusive and 0 is shared. A conflict needs the same subsystem, function, year
// and period, with a different user or station, and at least one side exclusive.
void tst_StandinData::exclusiveTaskKeepsOthersOut()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr mutex = create("QAVNetControl.Mutex");
    const QString admin = fixture.props();
    const QString sales = fixture.props(QStringLiteral("王晓雯"), 2);
    auto task = [&](const QString &props, const char *station, int lockType, int period) {
        return startTask(mutex.get(), {props, 3, QStringLiteral("K001"), QLatin1String(station), lockType, 2025, period});
    };

    const qint32 held = task(admin, "TESTHOST", 1, 6);
    QVERIFY(held > 0);
    // The refusal names the holder's user and station, so the console can say who blocks the
    // function.
    const platform::ComError locked = expectError([&] { task(sales, "OTHERHOST", 1, 6); });
    const QString why = locked.description();
    QCOMPARE(locked.number(), kErrTaskLocked);
    QVERIFY2(why.contains(QStringLiteral("Administrator")) && why.contains(QStringLiteral("TESTHOST")), qPrintable(why));
    QCOMPARE(errorNumber([&] { task(sales, "OTHERHOST", 0, 6); }), kErrTaskLocked);   // shared against exclusive
    QCOMPARE(errorNumber([&] { task(admin, "OTHERHOST", 1, 6); }), kErrTaskLocked);   // same user, other station
    // The holder re-entering from its own station is let in and gets a larger id, held + 1, which
    // the commits below depend on.
    QVERIFY(task(admin, "TESTHOST", 1, 6) > held);                                 // the holder itself
    // Period 7 does not meet the period 6 lock, so the other user is let in there.
    QVERIFY(task(sales, "OTHERHOST", 1, 7) > 0);                                  // another period

    // Shared tasks live side by side.
    QVERIFY(startTask(mutex.get(), {admin, 3, QStringLiteral("K002"), QStringLiteral("TESTHOST"), 0, 2025, 6}) > 0);
    QVERIFY(startTask(mutex.get(), {sales, 3, QStringLiteral("K002"), QStringLiteral("OTHERHOST"), 0, 2025, 6}) > 0);

    // Once the holder's tasks end, the other user gets the function.
    QVERIFY(commitTask(mutex.get(), admin, held));
    QVERIFY(commitTask(mutex.get(), admin, held + 1));
    // The other user's own period 7 task does not block its new period 6 request.
    QVERIFY(task(sales, "OTHERHOST", 1, 6) > 0);
}

// Two stations ask for the same function at once: the second waits until the first has registered
// its task, then sees it and is refused (never are both let in).
void tst_StandinData::taskWaitsForAStationRegisteringTheSameFunction()
{
    // Must come before the fixture opens any connection, since a connection keeps the file system
    // layer it was opened with.
    SqliteLockWaits sqliteWaits;   // before any connection of the test opens
    QVERIFY(sqliteWaits.ok());
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr mutex = create("QAVNetControl.Mutex");
    const QString admin = fixture.props();
    // No task 1 exists, so this returns false, but the call leaves the task table in place for the
    // insert below.
    QVERIFY(!commitTask(mutex.get(), admin, 1));   // the account set now has its task table

    // The other station's registration, caught between its insert and its commit.
    auto other = fixture.open();
    // The insert stays uncommitted, so the station must wait behind it. On PostgreSQL the table
    // lock taken here conflicts with itself, so a station taking the same lock blocks. On SQLite
    // the pending write keeps a second writer waiting in its busy handler.
    other->beginTrans();
    if (fixture.isPostgres())
        other->execute(QStringLiteral("LOCK TABLE t_NetTask IN SHARE ROW EXCLUSIVE MODE"));
    // The same key the station will ask for: subsystem 3, K001, year 2025, period 6, exclusive,
    // but another user at OTHERHOST.
    other->execute(QStringLiteral("insert into t_NetTask (FSubSysID, FFuncID, FStation, FMachineName, FUserID,"
                                  " FUserName, FLockType, FYear, FPeriod, FRowID, FStartTime)"
                                  " values (3, 'K001', 'OTHERHOST', 'OTHERHOST', 2, '王晓雯', 1, 2025, 6, '',"
                                  " '2025-06-15 09:00:00')"));

    // -1 means the station has not finished yet; otherwise it holds errorNumber's result.
    std::atomic<int> outcome{-1};
    std::thread station([&] {
        outcome = errorNumber([&] {
            startTask(mutex.get(), {admin, 3, QStringLiteral("K001"), QStringLiteral("TESTHOST"), 1, 2025, 6});
        });
    });
    // The station is seen waiting on the other's lock: the server lists its lock request as not
    // granted; a SQLite connection sleeps in its busy handler.
    if (fixture.isPostgres()) {
        // Counts lock requests on t_nettask in this database that are not yet granted. The name is
        // lower case because PostgreSQL folds unquoted table names. The wait gives up after 4000
        // ms.
        QTRY_VERIFY_WITH_TIMEOUT(
            fixture.scalar(QStringLiteral("select count(*) from pg_locks l join pg_class c on c.oid = l.relation"
                                          " where not l.granted and c.relname = 't_nettask' and l.database ="
                                          " (select oid from pg_database where datname = current_database())"))
                    .toInt()
                > 0,
            4000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(sqliteWaits.count() > 0, 4000);
    }
    // Read before the commit, so -1 here proves the station had not finished while the other
    // registration was pending.
    const int whileOtherRegisters = outcome;
    // Committing releases the lock. The station then sees the committed row and is refused instead
    // of adding its own.
    other->commitTrans();
    station.join();
    QCOMPARE(whileOtherRegisters, -1);   // still waiting
    QCOMPARE(outcome.load(), kErrTaskLocked);
    // Only the other station's row is there, so the refused station wrote nothing.
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from t_NetTask")).toInt(), 1);
}

void tst_StandinData::commitTaskEndsOnlyOwnTasks()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr mutex = create("QAVNetControl.Mutex");
    const QString admin = fixture.props();
    const qint32 id = startTask(mutex.get(), {admin, 3, QStringLiteral("K001"), QStringLiteral("TESTHOST"), 1, 2025, 6});
    QVERIFY(id > 0);

    // Another user's props cannot end this task, even with the right id.
    QVERIFY(!commitTask(mutex.get(), fixture.props(QStringLiteral("王晓雯"), 2), id));
    QVERIFY(!commitTask(mutex.get(), admin, 0));
    QVERIFY(!commitTask(mutex.get(), admin, id + 100));
    QVERIFY(commitTask(mutex.get(), admin, id));
    // Ending an already ended task reports false.
    QVERIFY(!commitTask(mutex.get(), admin, id));
    QCOMPARE(fixture.scalar(QStringLiteral("select count(*) from t_NetTask")).toInt(), 0);
    // A new task never takes the id of an ended one.
    QVERIFY(startTask(mutex.get(), {admin, 3, QStringLiteral("K001"), QStringLiteral("TESTHOST"), 1, 2025, 6}) > id);
}

// Admin holds tasks at TESTHOST, TESTHOST[2] and OTHERHOST, and the other user holds one at
// TESTHOST. Killing admin on machine TESTHOST must end the first two, since both stations map to
// that machine name.
void tst_StandinData::killTasksEndsTheUsersTasksOnTheMachine()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr mutex = create("QAVNetControl.Mutex");
    const QString admin = fixture.props();
    const QString sales = fixture.props(QStringLiteral("王晓雯"), 2);
    startTask(mutex.get(), {admin, 3, QStringLiteral("K001"), QStringLiteral("TESTHOST"), 0, 2025, 6});
    startTask(mutex.get(), {admin, 3, QStringLiteral("K002"), QStringLiteral("TESTHOST[2]"), 0, 2025, 6});
    const qint32 elsewhere =
        startTask(mutex.get(), {admin, 3, QStringLiteral("K003"), QStringLiteral("OTHERHOST"), 0, 2025, 6});
    const qint32 otherUser =
        startTask(mutex.get(), {sales, 3, QStringLiteral("K004"), QStringLiteral("TESTHOST"), 0, 2025, 6});

    QVariantList args{admin, QStringLiteral("TESTHOST")};
    QVERIFY(dispatch::callByRef(mutex.get(), QStringLiteral("KillTaskByUserID"), args).toBool());
    auto connection = fixture.open();
    platform::RecordsetPtr left = connection->execute(QStringLiteral("select FTaskID from t_NetTask order by FTaskID"));
    QList<qint32> ids;
    for (; !left->isEof(); left->moveNext())
        ids << left->value(0).toInt();
    // Rows are ordered by FTaskID, and ids grow with each task started, so the survivors come in
    // start order: elsewhere, then otherUser.
    QCOMPARE(ids, (QList<qint32>{elsewhere, otherUser}));
}

void tst_StandinData::getRsBySQL()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr report = create("QAVMReport.ClsReport");
    // The SQL keeps its leading and trailing spaces and mixed-case keywords as the console sends
    // them.
    const QVariant answer = dispatch::call(report.get(), QStringLiteral("GetRsBySQL"),
                                           {fixture.props(), QStringLiteral(" Select FCurrencyID,FName from t_Currency"
                                                                            " Where FCurrencyID>0 ")});
    // The test takes ownership of the returned object; a null parent, checked below, means nothing
    // else will delete it.
    std::unique_ptr<QObject> owned(platform::variantObject(answer));
    auto *rows = qobject_cast<Recordset *>(owned.get());
    QVERIFY(rows);
    QCOMPARE(rows->parent(), nullptr);
    // Releasing the service first shows the record set still reads its rows without it.
    report.reset();   // the record set outlives the service and its connection
    QCOMPARE(rows->recordCount(), fixture.scalar(QStringLiteral("select count(*) from t_Currency where FCurrencyID>0")).toInt());
    QVERIFY(rows->recordCount() > 1);
    // As the engine returns them: PostgreSQL folds unquoted names to lower case.
    QCOMPARE(rows->fieldNames().join(QLatin1Char(',')).toLower(), QStringLiteral("fcurrencyid,fname"));
    // Looking up "fname" works on both engines, although SQLite returns the name as FName, so
    // lookup by name ignores case. value(0) is the current row's id, which ties the text to the
    // same row.
    QCOMPARE(rows->value(QStringLiteral("fname")).toString(),
             fixture.scalar(QStringLiteral("select FName from t_Currency where FCurrencyID = ?"), {rows->value(0)}).toString());
}

void tst_StandinData::getRsBySQLErrors()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr report = create("QAVMReport.ClsReport");
    auto run = [&](const QString &props, const QString &sql) {
        // The result is dropped at once, so a call that succeeds leaves nothing behind; only the
        // error matters here.
        std::unique_ptr<QObject> rows(
            platform::variantObject(dispatch::call(report.get(), QStringLiteral("GetRsBySQL"), {props, sql})));
    };
    const platform::ComError noTable = expectError([&] { run(fixture.props(), QStringLiteral("select * from t_NoSuchTable")); });
    const QString why = noTable.description();
    QVERIFY(noTable.number() != 0);
    // The description is the generic statement text and carries no engine detail.
    QCOMPARE(why, platform::datatext::Statement);   // what to check; the table's name is in the log
    // Blank SQL is refused, and so are props that give only a user name.
    QCOMPARE(errorNumber([&] { run(fixture.props(), QStringLiteral("  ")); }), int(platform::err::InvalidCall));
    QCOMPARE(errorNumber([&] { run(QStringLiteral("UserName=x;"), QStringLiteral("select 1")); }),
             int(platform::err::InvalidCall));
    // A missing database is reported, never created.
    const QString name = fixture.databaseName();
    // Points the props at a database name that does not exist.
    const QString missing = fixture.props().replace(name, name + QStringLiteral("_gone"));
    QVERIFY(errorNumber([&] { run(missing, QStringLiteral("select 1")); }) != 0);
    if (!fixture.isPostgres())
        QVERIFY(!QFile::exists(name + QStringLiteral("_gone")));
}

void tst_StandinData::appConnectionUsesTheSession()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // AppConnection takes no props; it reaches the account set through the session published here.
    fixture.publishSession(fixture.props());
    const int before = fixture.scalar(QStringLiteral("select FClickCount from t_UserMenuStore where FInnerID=3")).toInt();

    ComPtr connection = create("QAVConnection.AppConnection");
    // Execute3 runs a statement and returns no rows.
    dispatch::call(connection.get(), QStringLiteral("Execute3"),
                   {QStringLiteral("update t_UserMenuStore set FClickCount = FClickCount+1 where FInnerID=3")});
    QCOMPARE(fixture.scalar(QStringLiteral("select FClickCount from t_UserMenuStore where FInnerID=3")).toInt(),
             before + 1);

    std::unique_ptr<QObject> owned(platform::variantObject(dispatch::call(
        connection.get(), QStringLiteral("Execute"),
        {QStringLiteral("select FStartDate,FEndDate from t_PeriodDate where FYear=2025  and FPeriod=6")})));
    auto *rows = qobject_cast<Recordset *>(owned.get());
    QVERIFY(rows);
    QCOMPARE(rows->parent(), nullptr);
    QCOMPARE(rows->recordCount(), 1);
    // The date comes back as text in year-month-day form.
    QCOMPARE(rows->value(QStringLiteral("FStartDate")).toString(), QStringLiteral("2025-06-01"));

    // Execute on a statement without rows returns no object, but still runs it, as the zeroed
    // count shows.
    const QVariant none = dispatch::call(connection.get(), QStringLiteral("Execute"),
                                         {QStringLiteral("update t_UserMenuStore set FClickCount = 0 where FInnerID=3")});
    QCOMPARE(platform::variantObject(none), nullptr);
    QCOMPARE(fixture.scalar(QStringLiteral("select FClickCount from t_UserMenuStore where FInnerID=3")).toInt(), 0);
}

void tst_StandinData::appConnectionErrors()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr connection = create("QAVConnection.AppConnection");
    const QString update = QStringLiteral("update t_UserMenuStore set FClickCount = 99 where FInnerID=3");
    // Without a session of this process there is no account set to reach.
    QCOMPARE(errorNumber([&] { dispatch::call(connection.get(), QStringLiteral("Execute3"), {update}); }),
             int(platform::err::InvalidCall));

    fixture.publishSession(fixture.props());
    // One statement at a time: a text of two runs neither.
    QVERIFY(errorNumber([&] {
                dispatch::call(connection.get(), QStringLiteral("Execute3"),
                               {update + QStringLiteral("; delete from t_UserMenuStore")});
            })
            != 0);
    // Neither statement ran: the rows remain and the count was not set to 99.
    QVERIFY(fixture.scalar(QStringLiteral("select count(*) from t_UserMenuStore")).toInt() > 0);
    QVERIFY(fixture.scalar(QStringLiteral("select FClickCount from t_UserMenuStore where FInnerID=3")).toInt() != 99);
}

void tst_StandinData::systemProfile_data()
{
    // A missing section or key yields empty text.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("start period") << "IC" << "StartPeriod" << "7";
    QTest::newRow("start year") << "IC" << "StartYear" << "2023";
    QTest::newRow("company name") << "General" << "CompanyName" << "宁波曜岚商贸有限公司";
    QTest::newRow("missing key") << "IC" << "NoSuchKey" << "";
    QTest::newRow("missing section") << "XX" << "StartYear" << "";
    // The quote stays part of the key, so the key matches nothing instead of changing the query.
    QTest::newRow("quote in the key") << "IC" << "StartYear' or '1'='1" << "";
}

void tst_StandinData::systemProfile()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr profile = create("QAVWYSBase.SystemProfile");
    // GetProfile takes props, section and key and returns the stored value as text.
    QCOMPARE(dispatch::call(profile.get(), QStringLiteral("GetProfile"), {fixture.props(), section, key}).toString(),
             value);
}

void tst_StandinData::operationLog()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr log = create("QAVWYSBase.LogServer");
    const QString props = fixture.props(QStringLiteral("王晓雯"), 2);
    // Arguments: props, function code, kind, caption, machine name and IP. The user's name and id
    // come from props.
    dispatch::call(log.get(), QStringLiteral("WriteLog"),
                   {props, QStringLiteral("K810008"), 1, QStringLiteral("科目"), QStringLiteral("TESTHOST"),
                    QStringLiteral("192.0.2.7")});
    dispatch::call(log.get(), QStringLiteral("WriteLog"),
                   {props, QStringLiteral("K810008"), 3, QStringLiteral("科目"), QStringLiteral("TESTHOST"),
                    QStringLiteral("192.0.2.7")});

    auto connection = fixture.open();
    // The record set starts on the first row, the kind 1 entry, which the checks below read.
    platform::RecordsetPtr rows = connection->execute(QStringLiteral("select * from t_OperationLog order by FLogID"));
    QCOMPARE(rows->recordCount(), 2);
    QCOMPARE(rows->value(QStringLiteral("FUserName")).toString(), QStringLiteral("王晓雯"));
    QCOMPARE(rows->value(QStringLiteral("FUserID")).toInt(), 2);
    QCOMPARE(rows->value(QStringLiteral("FMachineName")).toString(), QStringLiteral("TESTHOST"));
    QCOMPARE(rows->value(QStringLiteral("FIP")).toString(), QStringLiteral("192.0.2.7"));
    QCOMPARE(rows->value(QStringLiteral("FFunctionCode")).toString(), QStringLiteral("K810008"));
    QCOMPARE(rows->value(QStringLiteral("FKind")).toInt(), 1);
    QCOMPARE(rows->value(QStringLiteral("FCaption")).toString(), QStringLiteral("科目"));
    // FDate must parse in this exact text form.
    QVERIFY(QDateTime::fromString(rows->value(QStringLiteral("FDate")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .isValid());
    // Nothing of the login property string beyond the user reaches the log.
    for (; !rows->isEof(); rows->moveNext()) {
        for (int i = 0; i < rows->fieldCount(); ++i) {
            const QString text = rows->value(i).toString();
            QVERIFY2(!text.contains(fixture.databaseName()) && !text.contains(QStringLiteral("ConnectString"))
                         && !text.contains(QStringLiteral("UUID")),
                     qPrintable(text));
        }
    }
}

void tst_StandinData::arApInitialized()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr system = create("QAVMSystem.System");
    auto initialized = [&] {
        return dispatch::call(system.get(), QStringLiteral("ArApInitialized"), {fixture.props()}).toBool();
    };
    QVERIFY(initialized());
    // A Closed value of '0' and a missing Closed row both count as not initialized.
    fixture.exec(QStringLiteral("update t_SystemProfile set FValue='0' where FCategory='ARAP' and FKey='Closed'"));
    QVERIFY(!initialized());
    fixture.exec(QStringLiteral("delete from t_SystemProfile where FCategory='ARAP' and FKey='Closed'"));
    QVERIFY(!initialized());
}

void tst_StandinData::glData()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.publishSession(fixture.props());
    ComPtr gl = create("QAVWYCGLView.GLData");
    // The profile belongs to the GL object (its parent), so the test does not delete it.
    QObject *profile = platform::variantObject(dispatch::get(gl.get(), QStringLiteral("SystemProfile")));
    QVERIFY(profile);
    QCOMPARE(profile->parent(), gl.get());
    QCOMPARE(dispatch::get(profile, QStringLiteral("CompanyName")).toString(), QStringLiteral("宁波曜岚商贸有限公司"));
    // GetSystemProfile takes section, key and a default; the third argument is returned when the
    // key is missing, as the next call shows.
    QCOMPARE(dispatch::call(profile, QStringLiteral("GetSystemProfile"),
                            {QStringLiteral("IC"), QStringLiteral("CurrentYear"), QStringLiteral("0000")})
                 .toString(),
             QStringLiteral("2025"));
    QCOMPARE(dispatch::call(profile, QStringLiteral("GetSystemProfile"),
                            {QStringLiteral("CN"), QStringLiteral("NoSuchKey"), QStringLiteral("0000")})
                 .toString(),
             QStringLiteral("0000"));
    QCOMPARE(dispatch::call(profile, QStringLiteral("glGetCurrentYear")).toInt(), 2025);
    QCOMPARE(dispatch::call(profile, QStringLiteral("glGetCurrentPeriod")).toInt(), 6);

    // The values are those of the last read until Refresh reads them again.
    fixture.exec(QStringLiteral("update t_SystemProfile set FValue='7' where FCategory='GL' and FKey='CurrentPeriod'"));
    QCOMPARE(dispatch::call(profile, QStringLiteral("glGetCurrentPeriod")).toInt(), 6);
    // Refresh is called by reference with true, and afterwards the profile shows the new value.
    QVariantList args{true};
    dispatch::callByRef(gl.get(), QStringLiteral("Refresh"), args);
    QCOMPARE(dispatch::call(profile, QStringLiteral("glGetCurrentPeriod")).toInt(), 7);
}

void tst_StandinData::glDataWithoutSession()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    ComPtr gl = create("QAVWYCGLView.GLData");
    // Without publishSession there is no session, so reading SystemProfile raises InvalidCall.
    QCOMPARE(errorNumber([&] { dispatch::get(gl.get(), QStringLiteral("SystemProfile")); }), int(platform::err::InvalidCall));
}

void tst_StandinData::timers()
{
    ComPtr service = create("QAVTimerSrv.TimerSrv");
    // Tick carries the id of the timer that fired.
    QSignalSpy ticks(service.get(), SIGNAL(Tick(qint32)));
    const qint32 first = dispatch::call(service.get(), QStringLiteral("StartTimer"), {1}).toInt();
    const qint32 second = dispatch::call(service.get(), QStringLiteral("StartTimer"), {2}).toInt();
    QVERIFY(first > 0);
    QVERIFY(second > 0 && second != first);
    // The wait allows 5000 ms, enough for the one-second timer.
    QVERIFY(ticks.wait(5000));
    // ticks.first() is the first emission's argument list, and its first entry is the timer id.
    QCOMPARE(ticks.first().first().toInt(), first);   // the one-second timer ticks first

    QVariantList args{first};
    dispatch::callByRef(service.get(), QStringLiteral("StopTimer"), args);
    // StopTimer clears the id variable it was handed to 0, and the second timer keeps running.
    QCOMPARE(args.first().toInt(), 0);
    QCOMPARE(dispatch::call(service.get(), QStringLiteral("TimerCount")).toInt(), 1);
    args = {qint32(12345)};   // not running: nothing happens
    dispatch::callByRef(service.get(), QStringLiteral("StopTimer"), args);
    QCOMPARE(dispatch::call(service.get(), QStringLiteral("TimerCount")).toInt(), 1);

    // Zero, negative and 86401 seconds, one more than a day, are each refused with InvalidCall.
    for (int seconds : {0, -1, 24 * 60 * 60 + 1}) {
        QCOMPARE(errorNumber([&] { dispatch::call(service.get(), QStringLiteral("StartTimer"), {seconds}); }),
                 int(platform::err::InvalidCall));
    }
}

QV_TEST_GUILESS_MAIN(tst_StandinData)
#include "tst_standindata.moc"
