// The stand-ins' account-set connections on a server: a session given back is taken again by the
// next call, clean of temp tables, and never when it is unusable.

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "suite/QAVConnection/acctsession.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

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
        qint64 first = 0;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            first = backendOf(*c);
            c->execute(QStringLiteral("CREATE TABLE #DATA (F INTEGER); INSERT INTO #DATA VALUES (1)"));
            c->setCursorLocation(Connection::UseServer);
        }
        suite::AcctConnectionPtr again = suite::openAcctSet(props, QStringLiteral("test"));
        QCOMPARE(backendOf(*again), first);
        QCOMPARE(again->cursorLocation(), int(Connection::UseClient));
        // The batch a report runs makes its temp table anew: the one left behind is gone.
        again->execute(QStringLiteral("CREATE TABLE #DATA (F INTEGER)"));
        QCOMPARE(again->execute(QStringLiteral("SELECT COUNT(*) FROM #DATA"))->value(0).toInt(), 0);

        // Two at once are two sessions.
        suite::AcctConnectionPtr second = suite::openAcctSet(props, QStringLiteral("test"));
        QVERIFY(backendOf(*second) != first);
    }

    void unusableSessionsAreNotTakenAgain()
    {
        QV_TEST_DATABASE(db, test::kPostgres);
        const QString props = propsFor(db.connectionString());

        // Given back inside a transaction: closed, its work undone.
        qint64 inTransaction = 0;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            c->execute(QStringLiteral("CREATE TABLE t_Kept (F INTEGER)"));
            inTransaction = backendOf(*c);
            c->beginTrans();
            c->execute(QStringLiteral("INSERT INTO t_Kept VALUES (1)"));
        }
        qint64 killed = 0;
        {
            suite::AcctConnectionPtr c = suite::openAcctSet(props, QStringLiteral("test"));
            killed = backendOf(*c);
            QVERIFY(killed != inTransaction);
            QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM t_Kept"))->value(0).toInt(), 0);
        }

        // Ended by the server while idle: the next call gets a new session and no error.
        Connection admin;
        admin.open(db.connectionString());
        admin.execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(killed));
        QTRY_VERIFY(admin.execute(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(killed))
                        ->value(0)
                        .toInt()
                    == 0);
        suite::AcctConnectionPtr fresh = suite::openAcctSet(props, QStringLiteral("test"));
        QVERIFY(backendOf(*fresh) != killed);
        QCOMPARE(fresh->execute(QStringLiteral("SELECT COUNT(*) FROM t_Kept"))->value(0).toInt(), 0);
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
        QVERIFY(c->isOpen());
    }
};

QV_TEST_GUILESS_MAIN(tst_acctsession)
#include "tst_acctsession.moc"
