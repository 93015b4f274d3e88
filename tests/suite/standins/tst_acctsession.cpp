// The stand-ins' account-set connections on a server: a session given back is taken again by the
// next call, clean of temp tables, and never when it is unusable or inside a transaction.
// A session is told by its connection object: a server process id may be reused once it ended.

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"
#include "suite/QAVConnection/acctsession.h"
#include "suite/common/acctcatalog.h"
#include "expecterror.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qv::platform::Connection;

namespace {

QString propsFor(const QString &connectionString)
{
    return QStringLiteral("ConnectString={%1};UserName=Administrator;UserID=1;").arg(connectionString);
}

qint64 backendOf(Connection &connection)
{
    return connection.execute(QStringLiteral("SELECT pg_backend_pid()"))->value(0).toLongLong();
}

} // namespace

class tst_acctsession : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { suite::closeIdleAcctSessions(); }

    void serverSessionIsTakenAgainWithoutItsTempTables()
    {
        QV_TEST_DATABASE(db, test::kPostgres);
        const QString props = propsFor(db.connectionString());
        QPointer<Connection> first;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            first = c.get();
            c->execute(QStringLiteral("CREATE TABLE #DATA (F INTEGER); INSERT INTO #DATA VALUES (1)"));
            c->setCursorLocation(Connection::UseServer);
        }
        QVERIFY(!first.isNull());   // kept open among the idle sessions
        suite::AcctConnectionPtr again = suite::openAcctSet(props, QStringLiteral("test"));
        QCOMPARE(again.get(), first.data());
        QCOMPARE(again->cursorLocation(), int(Connection::UseClient));
        // The batch a report runs makes its temp table anew: the one left behind is gone.
        again->execute(QStringLiteral("CREATE TABLE #DATA (F INTEGER)"));
        QCOMPARE(again->execute(QStringLiteral("SELECT COUNT(*) FROM #DATA"))->value(0).toInt(), 0);

        // Two at once are two sessions (both alive, so their server processes differ).
        suite::AcctConnectionPtr second = suite::openAcctSet(props, QStringLiteral("test"));
        QVERIFY(backendOf(*second) != backendOf(*again));
    }

    void unusableSessionsAreNotTakenAgain()
    {
        QV_TEST_DATABASE(db, test::kPostgres);
        const QString props = propsFor(db.connectionString());

        // Given back inside a transaction: closed, its work undone.
        QPointer<Connection> inTransaction;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            c->execute(QStringLiteral("CREATE TABLE t_Kept (F INTEGER)"));
            inTransaction = c.get();
            c->beginTrans();
            c->execute(QStringLiteral("INSERT INTO t_Kept VALUES (1)"));
        }
        QVERIFY(inTransaction.isNull());
        QPointer<Connection> killedSession;
        qint64 killed = 0;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            killedSession = c.get();
            killed = backendOf(*c);
            QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM t_Kept"))->value(0).toInt(), 0);
        }
        QVERIFY(!killedSession.isNull());

        // Ended by the server while idle: the next call gets a new session and no error.
        Connection admin;
        admin.open(db.connectionString());
        admin.execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(killed));
        QTRY_VERIFY(admin.execute(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(killed))
                        ->value(0)
                        .toInt()
                    == 0);
        suite::AcctConnectionPtr fresh = suite::openAcctSet(props, QStringLiteral("test"));
        QVERIFY(killedSession.isNull());   // tried, found dead and closed
        QCOMPARE(fresh->execute(QStringLiteral("SELECT COUNT(*) FROM t_Kept"))->value(0).toInt(), 0);
    }

    // A component that opens a transaction with its own BEGIN statement (the connection does not
    // know of it) and gives the session back: the session is closed, never handed to the next
    // component, whose writes would otherwise wait in that transaction and vanish with it.
    void sessionLeftInsideItsOwnBeginIsClosed()
    {
        QV_TEST_DATABASE(db, test::kPostgres);
        const QString props = propsFor(db.connectionString());
        Connection admin;
        admin.open(db.connectionString());
        admin.execute(QStringLiteral("CREATE TABLE t_Kept (F INTEGER)"));
        QPointer<Connection> begun;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            begun = c.get();
            c->execute(QStringLiteral("BEGIN; INSERT INTO t_Kept VALUES (1)"));
            QVERIFY(!c->inTransaction());
        }
        QVERIFY(begun.isNull());
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            c->execute(QStringLiteral("INSERT INTO t_Kept VALUES (2)"));
        }
        suite::closeIdleAcctSessions();
        QCOMPARE(admin.execute(QStringLiteral("SELECT F FROM t_Kept ORDER BY F"))->value(0).toInt(), 2);
        QCOMPARE(admin.execute(QStringLiteral("SELECT COUNT(*) FROM t_Kept"))->value(0).toInt(), 1);
    }

    // A server that cannot be reached: the user reads which account set and what to check, not the
    // client library's words with the server's address.
    void unreachableServerNamesTheAccountSet_data()
    {
        QTest::addColumn<bool>("catalogued");
        QTest::newRow("in the catalogue") << true;
        QTest::newRow("not in the catalogue") << false;
    }
    void unreachableServerNamesTheAccountSet()
    {
        QFETCH(bool, catalogued);
        QTemporaryDir suiteDir;
        QVERIFY(suiteDir.isValid());
        qputenv("QAV_SYSTEM_DIR", suiteDir.path().toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("QAV_SYSTEM_DIR"); });
        const QString connectionString =
            QStringLiteral("Provider=PostgreSQL;Host=%1;Port=1;Database=qvacct;User ID=qv").arg(suiteDir.path());
        if (catalogued) {
            QVERIFY(suite::AcctCatalog::registerEntry(suite::AcctCatalog::pathInSuite(suiteDir.path()),
                                                      {7, QStringLiteral("分店账套"), connectionString}));
        }
        const platform::ComError e =
            test::expectError([&] { suite::openAcctSet(propsFor(connectionString), QStringLiteral("test")); });
        QCOMPARE(e.source(), QStringLiteral("PostgreSQL"));
        QCOMPARE(e.description(), QStringLiteral("无法打开账套“%1”的数据库：")
                                          .arg(catalogued ? QStringLiteral("分店账套") : QStringLiteral("qvacct"))
                                      + platform::datatext::Unreachable);
    }

    void closedIdleSessionsAndFilesAreOpenedAnew_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << test::kSqlite;
        QTest::newRow("postgresql") << test::kPostgres;
    }
    void closedIdleSessionsAndFilesAreOpenedAnew()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        const QString props = propsFor(db.connectionString());
        QPointer<Connection> given;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            given = c.get();
        }
        if (engine == test::kSqlite) {
            QVERIFY(given.isNull());   // a file is never kept open
            return;
        }
        QVERIFY(!given.isNull());
        suite::closeIdleAcctSessions();
        QVERIFY(given.isNull());
        suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
        QCOMPARE(c->execute(QStringLiteral("SELECT 1"))->value(0).toInt(), 1);
    }
};

QV_TEST_GUILESS_MAIN(tst_acctsession)
#include "tst_acctsession.moc"
