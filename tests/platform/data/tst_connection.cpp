// Connections from ADO-style connection strings, batches with temp tables, transactions and errors,
// on real SQLite files and, where both engines matter, on the test PostgreSQL server too.
#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"
#include "platform/data/sqlitereader.h"
#include "expecterror.h"

#include "tests/support/privateserver.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QSqlDatabase>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::platform;
using qv::test::expectError;

namespace {

// A database file made with QtSql directly, independent of the code under test.
void makeDatabase(const QString &path, const QStringList &statements)
{
    // The helper uses one fixed connection name. The inner block makes db and q go out of scope
    // before removeDatabase, which Qt needs to remove the connection without a still-in-use
    // warning.
    const QString name = QStringLiteral("fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A failing QVERIFY returns only from this helper; the test records the failure but
        // carries on.
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &statement : statements)
            QVERIFY2(q.exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The item table the engine tests share, made through the connection itself.
void fillItems(const QString &connectionString)
{
    // Built through the connection under test so the same setup works on either engine; the create
    // and insert run as one batch in a single execute.
    Connection conn;
    conn.open(connectionString);
    conn.execute(QStringLiteral("create table t_Item (FID integer, FName varchar(80));"
                                " insert into t_Item values (1, '打印纸'), (2, '碳粉盒'), (3, 'pen')"));
}

// Walks the record set from its current row to the end, so it consumes the rows: a second call on
// the same record set gives nothing.
QList<int> ids(const RecordsetPtr &rs, const QString &field = QStringLiteral("FID"))
{
    QList<int> result;
    for (; !rs->isEof(); rs->moveNext())
        result.append(rs->value(field).toInt());
    return result;
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The file name holds CJK text, a blank and a semicolon, so every connection string built from
    // it must quote the data source to keep ";" from splitting the item.
    QString m_file;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("账套 a;b.db"));
        // The directory lives as long as the test object, so the file is removed and made again to
        // give each test the same three rows.
        QFile::remove(m_file);
        makeDatabase(m_file, {QStringLiteral("create table t_Item (FID integer, FName text)"),
                              QStringLiteral("insert into t_Item values (1, '打印纸'), (2, '碳粉盒'), (3, 'pen')")});
    }

    void opensConnectionStrings_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("sqlite") << "Provider=SQLite;Data Source='%1'";
        QTest::newRow("keys ignore case, extra items") << "provider=sqlite;DATA SOURCE=\"%1\";Initial Catalog=AIS20240101";
        QTest::newRow("jet local data file") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%1\";Persist Security Info=False";
        QTest::newRow("blanks around") << " Provider = SQLite ; Data Source = '%1' ; ";
    }
    void opensConnectionStrings()
    {
        QFETCH(QString, pattern);
        Connection conn;
        // Empty user and password and an options value of -1 are passed explicitly. State 1 means
        // open and 0 closed, as the failure tests below show.
        conn.open(pattern.arg(m_file), QString(), QString(), -1);
        QCOMPARE(conn.state(), 1);
        const RecordsetPtr rs = conn.execute(QStringLiteral("select FName from t_Item where FID = 1"));
        QCOMPARE(rs->value(0).toString(), QStringLiteral("打印纸"));
    }

    void refusesBadConnections_data()
    {
        QTest::addColumn<QString>("pattern");   // %1: the good file, %2: the test directory
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        const QString sqlite = QStringLiteral("SQLite");
        QTest::newRow("no provider") << "Data Source='%1'" << dataerr::ProviderNotFound
                                     << QStringLiteral("QvMain.Connection") << "Provider";
        QTest::newRow("unknown provider") << "Provider=SQLOLEDB.1;Data Source='%1'" << dataerr::ProviderNotFound
                                          << QStringLiteral("QvMain.Connection") << "(Provider)";
        QTest::newRow("missing file") << "Provider=SQLite;Data Source='%2/missing.db'" << dataerr::Unspecified
                                      << sqlite << "missing.db";
        QTest::newRow("missing jet file") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source='%2/QAV_Zolt.dat'"
                                          << dataerr::Unspecified << QStringLiteral("SQLite")
                                          << "QAV_Zolt.dat";
        // The corrupt file is 4096 bytes of 'x' written by the test itself, not a database.
        QTest::newRow("corrupt file") << "Provider=SQLite;Data Source='%2/corrupt.db'" << 26 << sqlite
                                      << datatext::Damaged;
        QTest::newRow("directory") << "Provider=SQLite;Data Source='%2'" << dataerr::Unspecified << sqlite << "";
        QTest::newRow("no data source") << "Provider=SQLite" << dataerr::InvalidArgument
                                        << QStringLiteral("QvMain.Connection") << "Data Source";
        // "Data Source", the second item, has no "=", and the error names the item by its
        // position.
        QTest::newRow("item without value") << "Provider=SQLite;Data Source" << dataerr::InvalidArgument
                                            << QStringLiteral("QvMain.Connection") << "第 2 项缺少等号";
        QTest::newRow("unclosed quote") << "Provider=SQLite;Data Source='%1" << dataerr::InvalidArgument
                                        << QStringLiteral("QvMain.Connection") << "引号";
    }
    void refusesBadConnections()
    {
        QFETCH(QString, pattern);
        QFETCH(int, number);
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFile corrupt(m_dir.filePath(QStringLiteral("corrupt.db")));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        // The junk file is made for every row, but only the corrupt-file row points at it.
        corrupt.write(QByteArray(4096, 'x'));
        corrupt.close();
        const QStringList before = QSqlDatabase::connectionNames();

        Connection conn;
        QString connectionString = pattern;
        // replace is used rather than arg because a pattern holding only %2 would have it filled
        // by the first arg call, putting the file path where the directory belongs.
        connectionString.replace(QStringLiteral("%1"), m_file).replace(QStringLiteral("%2"), m_dir.path());
        const ComError e = expectError([&] { conn.open(connectionString); });
        QCOMPARE(e.number(), number);
        QCOMPARE(e.source(), source);
        QVERIFY2(e.description().contains(text, Qt::CaseInsensitive), qPrintable(e.description()));
        QCOMPARE(conn.state(), 0);
        // A failed open must remove the named QSqlDatabase it registered, or each failure would
        // leave one behind.
        QCOMPARE(QSqlDatabase::connectionNames(), before);            // nothing half-open left
        // SQLite creates a missing file on open by default; the connection must not.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing.db"))));   // nothing created

        // The same object opens a good string afterwards.
        conn.open(QStringLiteral("Provider=SQLite;Data Source='%1'").arg(m_file));
        // A failed open leaves the object reusable.
        QCOMPARE(conn.state(), 1);
    }

    // An item's text may be part of a password that holds ";" unquoted: an error names the item's
    // position or the key, never what was written.
    void connectionStringErrorsQuoteNoItemText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString server = QStringLiteral("Provider=PostgreSQL;Host=h;Database=d;User ID=u;");
        // Items count from 1: Provider, Host, Database and User ID are items 1 to 4, and
        // "Password=pa" is item 5. "dor&x", cut off by the unquoted ";", is item 6, with no "=".
        QTest::newRow("password holding ;") << server + "Password=pa;dor&x;" << "第 6 项缺少等号";
        QTest::newRow("password holding ; and =") << server + "Password=pa;=dor&x" << "第 6 项等号前缺少名称";
        QTest::newRow("password holding ; and a quote") << server + "Password=pa;x='dor&x" << "第 6 项的值缺少结束引号";
        // Here the quoted value closes after "pa" and text follows, so item 5 is the one named.
        QTest::newRow("text after a quoted password") << server + "Password='pa'dor&x" << "第 5 项的值在引号后还有字符";
        QTest::newRow("port") << server + "Port=dor&x" << "(Port)";
        QTest::newRow("provider") << "Provider=dor&x;Password=pa" << "(Provider)";
    }
    void connectionStringErrorsQuoteNoItemText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const ComError e = expectError([&] { parseConnectionString(text); });
        QVERIFY2(e.description().contains(shown), qPrintable(e.description()));
        // Neither half of the would-be password may appear in the message.
        QVERIFY2(!e.description().contains(QStringLiteral("dor")) && !e.description().contains(QStringLiteral("pa")),
                 qPrintable(e.description()));
    }

    void postgresStringIsParsedAndAFailedOpenLeavesNothing()
    {
        // Doubled quotes inside a double-quoted value stand for one quote, and the quotes keep ";"
        // inside the value: "p;w""d" reads as p;w"d.
        const ConnectionOptions o = parseConnectionString(QStringLiteral(
            "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=acct;User ID=qv;Password=\"p;w\"\"d\""));
        QCOMPARE(o.dialect(), Dialect::PostgreSQL);
        QCOMPARE(o.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(o.port, 1);
        QCOMPARE(o.database, QStringLiteral("acct"));
        QCOMPARE(o.user, QStringLiteral("qv"));
        QCOMPARE(o.password, QStringLiteral("p;w\"d"));
        // Parsing needs no driver and runs regardless; only the open needs the PostgreSQL driver.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            QSKIP("no PostgreSQL driver");
        const QStringList before = QSqlDatabase::connectionNames();
        Connection conn;
        const ComError e = expectError([&] {
            // The test expects port 1 on the local host to refuse the open, so it must fail and
            // leave no named database behind.
            conn.open(QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=acct;User ID=qv;Password=secret"));
        });
        QVERIFY(e.number() != 0);
        QCOMPARE(e.source(), QStringLiteral("PostgreSQL"));
        // What to check, in the user's words; the client library's text with the address is logged.
        QCOMPARE(e.description(), datatext::Unreachable);
        QCOMPARE(conn.state(), 0);
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }

    // SQLite rows are read through the library behind Qt's driver; losing that path (a driver with
    // its own hidden SQLite) would still work, only slower, so it is checked here.
    void sqliteRowsAreReadStraightFromTheLibrary()
    {
#ifdef QV_DATA_SQLITE_DIRECT
        Connection conn;
        conn.open(QStringLiteral("Provider=SQLite;Data Source='%1'").arg(m_file));
        QVERIFY(Internal::canRunSqliteDirectly(conn.database()));
#else
        QSKIP("built to read through QSqlQuery");
#endif
    }

    // The tests below run on both engines, each on a fresh database with the item table.
    void eachConnectionHasItsOwnSessionAndClosesCleanly_data() { qv::test::addEngineRows(); }
    void eachConnectionHasItsOwnSessionAndClosesCleanly()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        const QString cs = db.connectionString();
        // Connection names are counted after fillItems, so its own connection is not part of the
        // comparison.
        fillItems(cs);
        const QStringList before = QSqlDatabase::connectionNames();
        Connection a, b;
        a.open(cs);
        b.open(cs);
        // Each open Connection holds one named QSqlDatabase.
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 2);
        // A temp table of one session is not seen by the other.
        a.execute(QStringLiteral("create table #Mine (x int); insert into #Mine values (7)"));
        // Names starting with "#" are temp tables of the session, seen only by the connection that
        // made them.
        QCOMPARE(a.execute(QStringLiteral("select x from #Mine"))->value(0).toInt(), 7);
        const ComError e = expectError([&] { b.execute(QStringLiteral("select x from #Mine")); });
        // The failure reaches the user as the generic statement text, whatever the engine said.
        QCOMPARE(e.description(), datatext::Statement);

        a.close();
        a.close(); // closing twice is harmless
        QCOMPARE(a.state(), 0);
        // Closing released a's named database, while b still holds one.
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
        QCOMPARE(expectError([&] { a.execute(QStringLiteral("select 1")); }).number(), dataerr::ObjectClosed);
        // Opening an already open connection raises instead of reopening.
        QCOMPARE(expectError([&] { b.open(cs); }).number(), dataerr::ObjectOpen);
        // Record sets outlive their connection: the rows are in memory.
        RecordsetPtr rs = b.execute(QStringLiteral("select FID from t_Item order by FID"));
        b.close();
        QCOMPARE(ids(rs), (QList<int>{1, 2, 3}));
        // With both connections closed, no named database is left.
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }

    void batchRunsTempTablesAndReturnsTheLastSelect_data() { qv::test::addEngineRows(); }
    void batchRunsTempTablesAndReturnsTheLastSelect()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        fillItems(db.connectionString());
        Connection conn;
        conn.open(db.connectionString());
        // The batch mixes "\r\n" line ends, bracketed names, a sized decimal and Set Nocount
        // lines, and runs on both engines. #TempInventory gets FID times 10 for each of the three
        // items plus one more row for FID 3: four rows in all.
        const QString batch = QStringLiteral(
            "Set Nocount on\r\n;"
            " Create Table #TempInventory(\r\n [FItemID] [int] NOT NULL ,\r\n [FQty] [decimal](28, 10) NOT NULL\r\n );"
            " Insert Into #TempInventory Select FID, FID * 10 From t_Item;\r\n"
            " Insert Into #TempInventory Select FID, 1 From t_Item Where FID = 3;\r\n"
            " select FItemID, sum(FQty) as sumQty from #TempInventory group by FItemID order by sum(FQty) desc;\r\n"
            " select count(*) as n from #TempInventory;\r\n"
            " Drop Table #TempInventory;\r\n"
            " Set Nocount off");
        RecordsetPtr rs = conn.execute(batch);
        QCOMPARE(rs->state(), 1);
        // Only the last select's rows come back, with its single column n, not the grouped result
        // before it.
        QCOMPARE(rs->fieldNames(), QStringList{QStringLiteral("n")});
        QCOMPARE(rs->value(QStringLiteral("N")).toInt(), 4);
        // source holds the whole text executed, not just the statement that produced the rows.
        QCOMPARE(rs->source(), batch);
        // The batch dropped its table; running it again works.
        QCOMPARE(conn.execute(batch)->value(0).toInt(), 4);

        // SELECT ... INTO #t, then the rows of the last select.
        rs = conn.execute(QStringLiteral("select FID, FName into #Copy from t_Item where FID > 1;"
                                         " select * from #Copy order by FID desc; drop table #Copy"));
        // Rows with FID above 1 are copied, then read in descending order: 3, 2.
        QCOMPARE(ids(rs), (QList<int>{3, 2}));
    }

    void quotesAndCommentsMayHoldSemicolons_data() { qv::test::addEngineRows(); }
    void quotesAndCommentsMayHoldSemicolons()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        fillItems(db.connectionString());
        Connection conn;
        conn.open(db.connectionString());
        conn.execute(QStringLiteral(
            "insert into t_Item values (10, 'a;b -- c'); -- a comment; with a semicolon\n"
            "/* block; comment */ insert into t_Item values (11, 'it''s; /* fine */');"
            "update [t_Item] set [FName] = FName || ';' where FID = 11"));
        RecordsetPtr rs = conn.execute(QStringLiteral("select FName from t_Item where FID >= 10 order by FID"));
        QCOMPARE(rs->value(0).toString(), QStringLiteral("a;b -- c"));
        rs->moveNext();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("it's; /* fine */;"));
    }

    void failingStatementRaisesKeepsEarlierWorkAndDropsItsTempTables_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        // The SQLite row expects the engine's own code as the number; PostgreSQL's failure comes
        // as Unspecified.
        QTest::newRow("sqlite") << qv::test::kSqlite << 1 << "SQLite" << "no such table: t_Missing";   // SQLite's code
        QTest::newRow("postgresql") << qv::test::kPostgres << dataerr::Unspecified << "PostgreSQL"
                                    << "relation \"t_missing\" does not exist";   // the engine's words, logged
    }
    void failingStatementRaisesKeepsEarlierWorkAndDropsItsTempTables()
    {
        QFETCH(QString, engine);
        QFETCH(int, number);
        QFETCH(QString, source);
        QFETCH(QString, text);
        QV_TEST_DATABASE(db, engine);
        fillItems(db.connectionString());
        Connection conn;
        conn.open(db.connectionString());
        const QString batch = QStringLiteral("create table #Work (a int); insert into #Work values (1);"
                                             " insert into t_Item values (20, 'kept');"
                                             " select * from t_Missing where a = 1; drop table #Work");
        // Set before the call, so QTest then requires a warning matching the engine's text
        // followed by the failing statement, and keeps that warning out of the output.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QRegularExpression::escape(text) + ".* in select \\* from t_Missing"));
        const ComError e = expectError([&] { conn.execute(batch); });
        QCOMPARE(e.number(), number);
        QCOMPARE(e.source(), source);
        QCOMPARE(e.description(), datatext::Statement);
        // The failure leaves the connection open.
        QCOMPARE(conn.state(), 1);
        // The insert before the failing statement stays, since no transaction wrapped the batch.
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item where FID = 20"))->value(0).toInt(), 1);
        // The temp table went with the failure, so the batch's own create works next time.
        conn.execute(QStringLiteral("create table #Work (a int); drop table #Work"));
    }

    // The user reads what failed and what to check, whichever engine; the engine's code stays the
    // error's number where it is one.
    void engineFailuresSayWhatToCheck_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("sqlite: locked") << qv::test::kSqlite << "locked" << 5 << datatext::Locked;
        // SQLite's extended code: a unique constraint (19 | 8 << 8)
        QTest::newRow("sqlite: duplicate") << qv::test::kSqlite << "duplicate" << 2067 << datatext::Conflict;
        QTest::newRow("postgresql: locked") << qv::test::kPostgres << "locked" << dataerr::Unspecified
                                            << datatext::Locked;
        QTest::newRow("postgresql: duplicate") << qv::test::kPostgres << "duplicate" << 23505 << datatext::Conflict;
    }
    void engineFailuresSayWhatToCheck()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        QFETCH(int, number);
        QFETCH(QString, text);
        QV_TEST_DATABASE(db, engine);
        fillItems(db.connectionString());
        // The busy timeout is process-wide. It is cut to 100 so the locked case fails fast, and
        // the scope guard restores the old value for later tests even if a check returns early.
        const int busyTimeout = Connection::sqliteBusyTimeout();
        const auto restore = qScopeGuard([busyTimeout] { Connection::setSqliteBusyTimeout(busyTimeout); });
        Connection::setSqliteBusyTimeout(100);
        Connection holder, conn;
        holder.open(db.connectionString());
        conn.open(db.connectionString());
        // FID 1 is already in the table, so once the unique index exists the same insert is a
        // duplicate; in the locked case it only needs the table to be held.
        QString statement = QStringLiteral("insert into t_Item values (1, 'twice')");
        if (failure == QLatin1String("locked")) {
            // On SQLite, an uncommitted insert in holder's transaction keeps the file locked for
            // writing. PostgreSQL needs an explicit table lock, and lock_timeout on conn bounds
            // its wait, since the SQLite busy timeout does not apply there.
            holder.beginTrans();
            if (db.isPostgres()) {
                holder.execute(QStringLiteral("lock table t_Item in access exclusive mode"));
                conn.execute(QStringLiteral("set lock_timeout = 100"));
            } else {
                holder.execute(QStringLiteral("insert into t_Item values (5, 'held')"));
            }
        } else {
            // The index is built outside any transaction, so it is in force for conn's insert.
            holder.execute(QStringLiteral("create unique index ix_Item on t_Item (FID)"));
        }
        const ComError e = expectError([&] { conn.execute(statement); });
        QCOMPARE(e.number(), number);
        QCOMPARE(e.source(), engine == qv::test::kPostgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        QCOMPARE(e.description(), text);
    }

    void statementsWithoutRowsGiveAClosedRecordset_data() { qv::test::addEngineRows(); }
    void statementsWithoutRowsGiveAClosedRecordset()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        fillItems(db.connectionString());
        Connection conn;
        conn.open(db.connectionString());
        RecordsetPtr rs = conn.execute(QStringLiteral("update t_Item set FName = FName where FID = 1"));
        // A statement that yields no rows gives a record set in state 0, and reading it raises
        // ObjectClosed.
        QCOMPARE(rs->state(), 0);
        QCOMPARE(expectError([&] { rs->isEof(); }).number(), dataerr::ObjectClosed);
        // A text holding only a comment runs nothing and also gives a closed record set.
        QCOMPARE(conn.execute(QStringLiteral("  -- nothing to run\n"))->state(), 0);
    }

    void transactionsCommitAndRollBack_data() { qv::test::addEngineRows(); }
    void transactionsCommitAndRollBack()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        const QString cs = db.connectionString();
        fillItems(cs);
        Connection conn;
        conn.open(cs);
        auto count = [&] { return conn.execute(QStringLiteral("select count(*) from t_Item"))->value(0).toInt(); };
        // The first beginTrans returns 1.
        QCOMPARE(conn.beginTrans(), 1);
        conn.execute(QStringLiteral("insert into t_Item values (30, 'x'); delete from t_Item where FID = 1"));
        // Inside the transaction, the insert and the delete cancel out in the count: 3 + 1 - 1 =
        // 3.
        QCOMPARE(count(), 3);
        conn.rollbackTrans();
        QCOMPARE(count(), 3);
        // After the rollback FID 1 is back, showing the delete was undone and not merely offset.
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item where FID = 1"))->value(0).toInt(), 1);

        conn.beginTrans();
        // A second beginTrans while one is open raises instead of nesting.
        QCOMPARE(expectError([&] { conn.beginTrans(); }).number(), dataerr::Unspecified);
        conn.execute(QStringLiteral("insert into t_Item values (31, 'y')"));
        conn.commitTrans();
        // The committed row takes the count to 4.
        QCOMPARE(count(), 4);
        QVERIFY(expectError([&] { conn.commitTrans(); }).number() != 0);
        // With no transaction open, both commit and rollback raise.
        QVERIFY(expectError([&] { conn.rollbackTrans(); }).number() != 0);

        // Closing with a transaction open rolls it back.
        conn.beginTrans();
        conn.execute(QStringLiteral("insert into t_Item values (32, 'z')"));
        conn.close();
        conn.open(cs);
        // Still 4: FID 32 went with the rollback on close.
        QCOMPARE(count(), 4);
    }

    void boundParametersAreOneStatement_data() { qv::test::addEngineRows(); }
    void boundParametersAreOneStatement()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        fillItems(db.connectionString());
        Connection conn;
        conn.open(db.connectionString());
        const QString evil = QStringLiteral("x'); drop table t_Item; --");
        // Bound values are never read as SQL: the text holding a quote, a drop and a comment is
        // stored as written, and the table survives.
        conn.execute(QStringLiteral("insert into t_Item values (?, ?)"), {40, evil});
        RecordsetPtr rs = conn.execute(QStringLiteral("select FName from t_Item where FID = ?"), {40});
        QCOMPARE(rs->value(0).toString(), evil);
        // Parameters are refused with a batch of several statements.
        QCOMPARE(expectError([&] { conn.execute(QStringLiteral("select 1; select ?"), {1}); }).number(),
                 dataerr::InvalidArgument);
        // Fewer values than placeholders also raises.
        QVERIFY(expectError([&] { conn.execute(QStringLiteral("select ?, ?"), {1}); }).number() != 0);

        // An empty text stays a text on every engine; only a typed null is Null.
        conn.execute(QStringLiteral("insert into t_Item values (?, ?), (?, ?)"),
                     {41, QString(), 42, QVariant(QMetaType::fromType<QString>())});
        rs = conn.execute(QStringLiteral("select FName from t_Item where FID in (41, 42) order by FID"));
        QVERIFY(!rs->value(0).isNull());
        QCOMPARE(rs->value(0).toString(), QString());
        rs->moveNext();
        QVERIFY(rs->value(0).isNull());
    }

    // The database file moved away or deleted under an open connection: each call raises, rather
    // than reading and writing the file wherever it went; put back, it is used again, and another
    // file put in its place (a restored copy) is the one read from then on.
    void movedDatabaseFileRaisesUntilItIsBack()
    {
        Connection conn;
        conn.open(QStringLiteral("Provider=SQLite;Data Source='%1'").arg(m_file));
        const QString away = m_file + QStringLiteral(".away");
        QVERIFY(QFile::rename(m_file, away));
        // Runs twice to show that every call raises while the file is gone, not only the first.
        for (int call = 0; call < 2; ++call) {
            const ComError gone = expectError([&] { conn.execute(QStringLiteral("insert into t_Item values (4, 'x')")); });
            QCOMPARE(gone.source(), QStringLiteral("SQLite"));
            // The message names the path and says the file was moved away or deleted.
            QVERIFY2(gone.description().contains(m_file) && gone.description().contains(QStringLiteral("移走或删除")),
                     qPrintable(gone.description()));
        }
        // No new file was created at the old path.
        QVERIFY(!QFile::exists(m_file));   // nothing made in its place
        QVERIFY(QFile::rename(away, m_file));
        // Moved back, the same connection reads the original three rows.
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item"))->value(0).toInt(), 3);

        // A copy with other rows put in its place outside a transaction: read from then on.
        makeDatabase(away, {QStringLiteral("create table t_Item (FID integer, FName text)"),
                            QStringLiteral("insert into t_Item values (9, 'copy')")});
        QVERIFY(QFile::remove(m_file));
        // The copy holding only FID 9 now sits at the path the connection was opened on.
        QVERIFY(QFile::rename(away, m_file));
        QCOMPARE(ids(conn.execute(QStringLiteral("select FID from t_Item"))), QList<int>{9});
        conn.execute(QStringLiteral("insert into t_Item values (?, ?)"), {10, QStringLiteral("new")});
        conn.close();
        conn.open(QStringLiteral("Provider=SQLite;Data Source='%1'").arg(m_file));
        // The insert went into the copy: reopening reads 9 and the new 10.
        QCOMPARE(ids(conn.execute(QStringLiteral("select FID from t_Item order by FID"))), (QList<int>{9, 10}));
    }

    // The file swapped or moved between two statements of a transaction: every further statement
    // and the commit raise, the transaction stays for the caller's rollback, and nothing of it is
    // committed on either file.
    void fileReplacedInsideATransactionCommitsNothing_data()
    {
        QTest::addColumn<bool>("replaced");   // another file put in its place, or the file gone
        QTest::newRow("replaced by a copy") << true;
        QTest::newRow("moved away") << false;
    }
    void fileReplacedInsideATransactionCommitsNothing()
    {
        QFETCH(bool, replaced);
        const QString cs = QStringLiteral("Provider=SQLite;Data Source='%1'").arg(m_file);
        const QString away = m_file + QStringLiteral(".away");
        const QString copy = m_file + QStringLiteral(".copy");
        // The directory outlives each data row, so leftovers from the previous row are cleared
        // first.
        QFile::remove(away);
        QFile::remove(copy);
        makeDatabase(copy, {QStringLiteral("create table t_Item (FID integer, FName text)"),
                            QStringLiteral("insert into t_Item values (9, 'copy')")});
        Connection conn;
        conn.open(cs);
        conn.beginTrans();
        // This row goes into the original file inside the open transaction, before the file is
        // moved.
        conn.execute(QStringLiteral("insert into t_Item values (4, 'first half')"));
        QVERIFY(QFile::rename(m_file, away));
        if (replaced)
            QVERIFY(QFile::rename(copy, m_file));

        auto isMovedError = [&](const ComError &e) {
            return e.source() == QStringLiteral("SQLite") && e.description().contains(QStringLiteral("移走或删除"));
        };
        QVERIFY(isMovedError(expectError([&] { conn.execute(QStringLiteral("insert into t_Item values (5, 'second half')")); })));
        // The failed statement leaves the transaction open for the caller.
        QVERIFY(conn.inTransaction());
        QVERIFY(isMovedError(expectError([&] { conn.execute(QStringLiteral("insert into t_Item values (6, 'more')")); })));
        // The commit raises as well, so nothing of the transaction lands in either file.
        QVERIFY(isMovedError(expectError([&] { conn.commitTrans(); })));
        QVERIFY(conn.inTransaction());
        conn.rollbackTrans();
        QVERIFY(!conn.inTransaction());

        if (replaced) {
            // The copy now in its place is the one used, untouched by the transaction.
            QCOMPARE(ids(conn.execute(QStringLiteral("select FID from t_Item order by FID"))), QList<int>{9});
        } else {
            // With no file back in place, calls after the rollback still raise.
            QVERIFY(isMovedError(expectError([&] { conn.execute(QStringLiteral("select 1")); })));
            QVERIFY(!QFile::exists(m_file));
        }
        conn.close();
        // In the replaced case the copy is removed, so the original can be moved back.
        QVERIFY(!replaced || QFile::remove(m_file));
        QVERIFY(QFile::rename(away, m_file));
        conn.open(cs);
        // The original file still holds only 1 to 3: FID 4 was never committed.
        QCOMPARE(ids(conn.execute(QStringLiteral("select FID from t_Item order by FID"))), (QList<int>{1, 2, 3}));
    }

    // The server drops the session under a running connection (as when it is restarted): the call
    // that meets it raises a clear error, the next one works on a new session.
    void lostServerSessionRaisesAndTheNextCallReconnects()
    {
        QV_TEST_DATABASE(db, qv::test::kPostgres);
        fillItems(db.connectionString());
        Connection conn;
        conn.open(db.connectionString());
        // The temp table belongs to the session about to be ended; its absence later shows a new
        // session was made.
        conn.execute(QStringLiteral("create table #Mine (x int)"));
        conn.beginTrans();
        // The server process id of this session, so another connection can end it.
        const int pid = conn.execute(QStringLiteral("select pg_backend_pid()"))->value(0).toInt();
        {
            // admin is destroyed at the end of the block, before conn is used again.
            Connection admin;
            admin.open(db.connectionString());
            QVERIFY(admin.execute(QStringLiteral("select pg_terminate_backend(%1)").arg(pid))->value(0).toBool());
        }
        const ComError lost = expectError([&] { conn.execute(QStringLiteral("select count(*) from t_Item")); });
        QCOMPARE(lost.source(), QStringLiteral("PostgreSQL"));
        QVERIFY2(lost.description().contains(QStringLiteral("连接已断开")), qPrintable(lost.description()));
        // The lost session raises, but the connection still reports open.
        QCOMPARE(conn.state(), 1);

        // The next call works on a new session without reopening.
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item"))->value(0).toInt(), 3);
        QVERIFY(!conn.inTransaction());   // the transaction went with the session
        const ComError gone = expectError([&] { conn.execute(QStringLiteral("select x from #Mine")); });
        // The missing temp table raises an ordinary error, not the lost-session one.
        QVERIFY2(!gone.description().contains(QStringLiteral("连接已断开")), qPrintable(gone.description()));
        // An ordinary failure inside a transaction is no lost session.
        conn.beginTrans();
        // An ordinary failure inside a transaction does not count as a lost session: the rollback
        // after it still finds the transaction to undo.
        expectError([&] { conn.execute(QStringLiteral("select * from t_Missing")); });
        conn.rollbackTrans();
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item"))->value(0).toInt(), 3);
    }

    // The server stopped under a running connection and started again: each call while it is down
    // raises a clear error at once, and the first call after the restart works on a new session.
    // A server of the test's own: the shared test server serves the other tests meanwhile.
    void stoppedServerRaisesAndTheNextCallAfterTheRestartWorks()
    {
        // The private server needs the PostgreSQL test settings; without them there is nothing to
        // run against.
        if (qv::test::serverConnectionString().isEmpty())
            QSKIP("no PostgreSQL test server (QV_TEST_PG is not set)");
        qv::test::PrivateServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        fillItems(server.connectionString());
        Connection conn;
        conn.open(server.connectionString());
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item"))->value(0).toInt(), 3);

        QVERIFY2(server.stop(), qPrintable(server.error()));
        // The first call after the stop reports the connection as broken.
        const ComError lost = expectError([&] { conn.execute(QStringLiteral("select count(*) from t_Item")); });
        QCOMPARE(lost.source(), QStringLiteral("PostgreSQL"));
        QVERIFY2(lost.description().contains(QStringLiteral("连接已断开")), qPrintable(lost.description()));
        const ComError stillDown = expectError([&] { conn.execute(QStringLiteral("select count(*) from t_Item")); });
        QCOMPARE(stillDown.source(), QStringLiteral("PostgreSQL"));
        // Later calls while the server is down each report at once that reconnecting failed.
        QVERIFY2(stillDown.description().contains(QStringLiteral("重新连接失败")), qPrintable(stillDown.description()));
        // The connection stays open throughout, so the caller never has to reopen.
        QCOMPARE(conn.state(), 1);

        QVERIFY2(server.start(), qPrintable(server.error()));
        // The first call after the restart reconnects and reads the three rows.
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item"))->value(0).toInt(), 3);
        conn.execute(QStringLiteral("insert into t_Item values (?, ?)"), {4, QStringLiteral("墨水")});
        QCOMPARE(conn.execute(QStringLiteral("select count(*) from t_Item"))->value(0).toInt(), 4);
    }

    void lateBoundCallersUseAdoNames()
    {
        Connection conn;
        // Properties and methods are reached by name and matched ignoring case, as
        // "cursorlocation" shows.
        dispatch::set(&conn, QStringLiteral("ConnectionString"),
                      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source='%1';Persist Security Info=False").arg(m_file));
        dispatch::set(&conn, QStringLiteral("cursorlocation"), 3);
        dispatch::call(&conn, QStringLiteral("Open"), {QString(), QString(), QString(), -1});
        QCOMPARE(dispatch::get(&conn, QStringLiteral("State")).toInt(), 1);
        QCOMPARE(conn.cursorLocation(), 3);
        // The record set comes back inside a QVariant; variantObject takes it out, and adopt puts
        // it under a ComPtr.
        ComPtr rs = adopt(variantObject(dispatch::call(&conn, QStringLiteral("Execute"),
                                                       {QStringLiteral("select * from t_Item")})));
        QVERIFY(rs);
        // With no QObject parent, the record set is not deleted along with the connection.
        QVERIFY(!rs->parent());
        QCOMPARE(dispatch::get(rs.get(), QStringLiteral("RecordCount")).toInt(), 3);
        dispatch::call(&conn, QStringLiteral("BeginTrans"));
        dispatch::call(&conn, QStringLiteral("RollbackTrans"));
        dispatch::call(&conn, QStringLiteral("Close"));
        QCOMPARE(dispatch::get(&conn, QStringLiteral("State")).toInt(), 0);
    }
};

QV_TEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
