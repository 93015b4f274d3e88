/*
 * Tests of the shared helpers: application path, message boxes, component creation, the nesting
 * wait cursor, the start-period and AR/AP checks, fetching record sets through the SQL service,
 * grid styling, value conversion, connection closing, help windows and web links. Database tests
 * run once per engine from qv::test::engines, each on a fresh test database. writeProfile fills
 * that database and AcctConnectionScope attaches it as the global gConnAcct. Fake components stand
 * in for the store and the SQL service. Deferred deletions are flushed by hand so the tests can
 * see when an object is actually freed.
 */
#include "framework/connections.h"
#include "framework/shared.h"
#include "testsupport.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/spreadgrid.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// An account set holding only the profile values the period question reads.
void writeProfile(const QString &connectionString, int startYear, int startPeriod, int year, int period, int closed)
{
    // A local connection, separate from gConnAcct, creates and fills the profile table before the
    // account connection is attached.
    Connection c;
    c.open(connectionString);
    c.execute("create table t_SystemProfile (FCategory varchar(20), FKey varchar(40), FValue varchar(255))");
    // Each tuple becomes one category, key and value row. Values are written as text because
    // FValue is a varchar column.
    const QList<std::tuple<QString, QString, int>> rows{{"IC", "StartYear", startYear},
                                                        {"IC", "StartPeriod", startPeriod},
                                                        {"IC", "CurrentYear", year},
                                                        {"IC", "CurrentPeriod", period},
                                                        {"ARAP", "Closed", closed}};
    for (const auto &[category, key, value] : rows)
        c.execute("insert into t_SystemProfile values (?, ?, ?)", {category, key, QString::number(value)});
}

// The console's account-set connection to a test database, closed again however the test ends
// (a server database cannot be dropped while it is open).
struct AcctConnectionScope
{
    explicit AcctConnectionScope(const QString &connectionString)
    {
        // Replacing the global means code under test that reads gConnAcct uses this database.
        gConnAcct = std::make_shared<Connection>();
        gConnAcct->open(connectionString);
    }
    // Resetting in the destructor releases the connection even when a failed check returns early
    // from the test.
    ~AcctConnectionScope() { gConnAcct.reset(); }
};

} // namespace

// The SQL service: answers with a record set of its own making, given away or kept as its child,
// or with an object that is no record set.
class SqlServiceFake : public QObject
{
    Q_OBJECT
public:
    // keepAsChild makes each answer a child of the service. answerOther returns an object that is
    // no record set in place of a record set.
    SqlServiceFake(bool keepAsChild, bool answerOther = false) : m_child(keepAsChild), m_other(answerOther) {}
    Q_INVOKABLE QObject *GetRsBySQL(const QString &, const QString &)
    {
        // A kept answer is a new child QObject; otherwise the answer is the service itself, which
        // lets the test check that the service is not deleted twice.
        if (m_other)
            return m_child ? new QObject(this) : this;
        auto *rs = new Recordset(m_child ? this : nullptr);
        // The record set has one column F and one row holding 7, which the test reads back.
        rs->setRows({"F"}, {{7}});
        return rs;
    }

private:
    bool m_child;
    bool m_other;
};

// A session store that knows no session.
class EmptyStore : public QObject
{
    Q_OBJECT
public:
    // Gives an empty text for every property, as if no session had been published.
    Q_INVOKABLE QVariant GetProperty(qint32, const QString &) { return QString(); }
};

class TestShared : public QObject
{
    Q_OBJECT
private slots:
    void appPathHasOneTrailingSeparator_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("expected");
        // The root already ends in a separator, so none is added. "/opt/qv" gains one, and
        // "/opt/qv/" keeps its single one.
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("folder") << "/opt/qv" << "/opt/qv/";
        QTest::newRow("folder with separator") << "/opt/qv/" << "/opt/qv/";
    }
    void appPathHasOneTrailingSeparator()
    {
        QFETCH(QString, dir);
        QFETCH(QString, expected);
        // GetAppPath takes the directory from QV_APP_DIR. The local data connection string embeds
        // the same path in front of the file name.
        qputenv("QV_APP_DIR", dir.toUtf8());
        QCOMPARE(GetAppPath(), expected);
        QCOMPARE(localDataConnectionString(),
                 "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + expected + "QAV_Zolt.dat;Persist Security Info=False");
        // Unset so that later tests do not inherit this directory.
        qunsetenv("QV_APP_DIR");
    }

    void messageBoxes()
    {
        // Records each box in the order it is raised instead of showing it.
        qv::test::MessageRecorder messages;
        // ShowMsg with false raises a critical box; ShowInfo raises an information box with a
        // fixed title.
        ShowMsg("失败", false);
        ShowInfo("通知");
        QCOMPARE(messages.boxes().at(0).icon, MessagePresenter::Icon::Critical);
        QCOMPARE(messages.boxes().at(1).icon, MessagePresenter::Icon::Information);
        QCOMPARE(messages.boxes().at(1).title, QStringLiteral("宁伽提示"));
    }

    void createObjectEx()
    {
        // With false, a failed creation returns null silently. With true it raises ComError 429,
        // and the description ends with the ProgID.
        QVERIFY(!CreateObjectEx("No.Such.Thing", false));
        try {
            CreateObjectEx("No.Such.Thing", true);
            QFAIL("no error");
        } catch (const ComError &e) {
            QCOMPARE(e.number(), 429);
            QCOMPARE(e.description(), QStringLiteral("ActiveX 部件不能创建对象 - No.Such.Thing"));
        }
    }

    void waitCursorNests()
    {
        BeginWaitCursor();
        BeginWaitCursor();
        // Each Begin raises a depth count and each End lowers it; the cursor shows only while the
        // depth is above zero. The count so far is 1, 2, then 1.
        EndWaitCursor();
        QVERIFY(isBusyCursorShown());
        EndWaitCursor();
        QVERIFY(!isBusyCursorShown());
        EndWaitCursor(); // unmatched: the count goes below zero
        // The depth was -1, so one Begin only brings it to 0 and the cursor stays hidden. The next
        // Begin brings it to 1 and shows the cursor.
        BeginWaitCursor();
        QVERIFY(!isBusyCursorShown());
        BeginWaitCursor();
        QVERIFY(isBusyCursorShown());
        EndWaitCursor();
        {
            WaitCursor scoped; // one pair for its lifetime
            QVERIFY(isBusyCursorShown());
        }
        QVERIFY(!isBusyCursorShown());
        // The extra Begin balanced the unmatched End, so the depth ends at 0.
        QCOMPARE(waitCursorDepth(), 0);
    }

    void pastStartPeriod_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("closed");
        QTest::addColumn<bool>("expected");
        // Four rows per engine. Each row name carries the engine, so a failure shows which
        // database it came from.
        for (const QString &engine : qv::test::engines()) {
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(engine + ": " + name)) << engine; };
            // The start period in the profile is 2025/1. Only the open later period counts as past
            // the start; the later year with Closed set to 1 does not.
            row("start period, open") << 2025 << 1 << 0 << false;
            row("start period, closed") << 2025 << 1 << 1 << false;
            row("later period, open") << 2025 << 3 << 0 << true;
            row("later year, closed") << 2026 << 1 << 1 << false;
        }
    }
    void pastStartPeriod()
    {
        QFETCH(QString, engine);
        QFETCH(int, year);
        QFETCH(int, period);
        QFETCH(int, closed);
        QFETCH(bool, expected);
        QV_TEST_DATABASE(db, engine);
        writeProfile(db.connectionString(), 2025, 1, year, period, closed);
        AcctConnectionScope acct(db.connectionString());
        qv::test::MessageRecorder messages;
        // A complete profile gives its answer without any message box.
        QCOMPARE(IsPastStartPeriod(), expected);
        QCOMPARE(messages.count(), 0);
        // Closed explicitly; the scope's reset then only drops the already closed object.
        CloseConnection(gConnAcct);
    }

    void pastStartPeriodWithoutRows_data() { qv::test::addEngineRows(); }
    void pastStartPeriodWithoutRows()
    {
        QFETCH(QString, engine);
        QV_TEST_DATABASE(db, engine);
        writeProfile(db.connectionString(), 2025, 1, 2025, 2, 0);
        AcctConnectionScope acct(db.connectionString());
        // Deleting the ARAP row removes the Closed value. IsPastStartPeriod then answers false and
        // shows an error box instead of raising.
        gConnAcct->execute("delete from t_SystemProfile where FCategory='ARAP'");
        qv::test::MessageRecorder messages;
        QVERIFY(!IsPastStartPeriod());
        QCOMPARE(messages.last().text, QStringLiteral("系统在获取系统启用期间时发生错误！"));
    }

    void arApWithoutTheComponent()
    {
        qv::test::FakeComponents fakes;
        fakes.fail("QAVMSystem.System");
        // Without the system component the AR/AP check answers false rather than raising.
        QVERIFY(!IsArApInitialized());
    }

    // The record set is the caller's only when the service gives it away; one the service keeps as
    // its child lives with the service, which lives as long as the record set is held.
    void openRsBySqlTakesOnlyWhatItIsGiven_data()
    {
        QTest::addColumn<bool>("child");
        QTest::newRow("given") << false;
        QTest::newRow("kept by the service") << true;
    }
    void openRsBySqlTakesOnlyWhatItIsGiven()
    {
        QFETCH(bool, child);
        qv::test::ConfigScope config;
        qv::test::FakeComponents fakes;
        // Registered so that the store lookup finds an object that knows no session.
        fakes.add("QAVPropsMgr.ShareProps", [] { return new EmptyStore; });
        QPointer<QObject> service;
        // The service is watched through a QPointer so the test can see when it is deleted.
        fakes.add("QAVMReport.ClsReport", [&] {
            auto *s = new SqlServiceFake(child);
            service = s;
            return s;
        });
        QPointer<Recordset> kept;
        {
            RecordsetPtr rs = OpenRsBySQL("select 1");
            QVERIFY(rs);
            kept = rs.get();
            // Flushing deferred deletions while rs is held must not free the record set. The
            // service survives only when it is the record set's parent.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(kept);
            QCOMPARE(rs->value(0).toInt(), 7);
            QCOMPARE(bool(service), child);
        }
        // Once rs is out of scope, flushing frees the record set, and in the child case the
        // service along with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!kept);
        QVERIFY(!service);
    }

    void openRsBySqlLeavesTheServicesOtherObjects()
    {
        qv::test::ConfigScope config;
        qv::test::FakeComponents fakes;
        fakes.add("QAVPropsMgr.ShareProps", [] { return new EmptyStore; });
        fakes.add("QAVMReport.ClsReport", [] { return new SqlServiceFake(true, true); });
        // An answer that is no record set raises ComError, both when it is a child object and when
        // it is the service itself.
        QVERIFY_THROWS_EXCEPTION(ComError, OpenRsBySQL("select 1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fakes.add("QAVMReport.ClsReport", [] { return new SqlServiceFake(false, true); }); // the service itself
        QVERIFY_THROWS_EXCEPTION(ComError, OpenRsBySQL("select 1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // no double deletion
    }

    void gridLook()
    {
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(2);
        InitGridStyle(&grid);
        QCOMPARE(grid.operationMode(), 3);
        // The colour packs its channels into one int with the first channel in the low byte: 234 +
        // 235*256 + 255*65536.
        QCOMPARE(grid.selBackColor(), 234 + 235 * 256 + 255 * 65536);
        QVariant corner;
        // Cell (0,0) is the corner header and gets the fixed caption.
        QVERIFY(grid.GetText(0, 0, corner));
        QCOMPARE(corner.toString(), QStringLiteral("序号"));
        // The row height stays 22 in points. In pixels the header is 22 scaled by the vertical DPI
        // over 72, for example 29 at 96 DPI.
        QCOMPARE(grid.RowHeight(0), 22.0);
        // 22 points, not 22 twips (one pixel).
        QCOMPARE(grid.horizontalHeader()->height(), qRound(22 * ScreenMetrics::current().dpiY() / 72));
    }

    void nzValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<QVariant>("expected");
        // A typed null and an invalid QVariant both become an empty string when no default is
        // given. An empty string with default 5 becomes 5, while 0 and text pass through
        // unchanged.
        QTest::newRow("null, no default") << QVariant(QMetaType::fromType<int>()) << false << QVariant(QString());
        QTest::newRow("empty, no default") << QVariant() << false << QVariant(QString());
        QTest::newRow("empty text, default") << QVariant(QString()) << true << QVariant(5);
        QTest::newRow("zero stays") << QVariant(0) << true << QVariant(0);
        QTest::newRow("text stays") << QVariant("a") << true << QVariant("a");
    }
    void nzValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, withDefault);
        QFETCH(QVariant, expected);
        QCOMPARE(NzValue(value, withDefault ? std::optional<QVariant>(5) : std::nullopt), expected);
    }

    void recordToDictionary()
    {
        RecordsetPtr rs = Recordset::fromRows({"FName", "FBlank", "FNull"},
                                              {{"  科目  ", "   ", QVariant(QMetaType::fromType<QString>())}});
        // Text values are trimmed, so a blank field and a null field both come out as empty
        // strings.
        DictionaryPtr dict = RecordToDictionary(rs.get());
        QVERIFY(dict);
        QCOMPARE(dict->item("FName").toString(), QStringLiteral("科目"));
        QCOMPARE(dict->item("FBlank").toString(), QString());
        QCOMPARE(dict->item("FNull").toString(), QString());
        // Past the last row there is no record, and the conversion returns null.
        rs->moveNext();
        QVERIFY(!RecordToDictionary(rs.get()));
    }

    // Values become the texts the suite reads, not Qt's own forms.
    void recordToDictionaryTexts()
    {
        // The sum 0.1 + 0.2 converts to "0.3". Booleans become True and False. A date-time at
        // midnight keeps only its date, and other times lose their milliseconds. 12345678.5 keeps
        // all its digits.
        RecordsetPtr rs = Recordset::fromRows(
            {"FSum", "FFlag", "FNo", "FDate", "FAt", "FMidnight", "FBig"},
            {{0.1 + 0.2, true, false, QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(14, 5, 9, 120)),
              QDateTime(QDate(2024, 1, 5), QTime(0, 0)), 12345678.5}});
        DictionaryPtr dict = RecordToDictionary(rs.get());
        QCOMPARE(dict->item("FSum").toString(), QStringLiteral("0.3"));
        QCOMPARE(dict->item("FFlag").toString(), QStringLiteral("True"));
        QCOMPARE(dict->item("FNo").toString(), QStringLiteral("False"));
        QCOMPARE(dict->item("FDate").toString(), QStringLiteral("2024-01-05"));
        QCOMPARE(dict->item("FAt").toString(), QStringLiteral("2024-01-05 14:05:09"));
        QCOMPARE(dict->item("FMidnight").toString(), QStringLiteral("2024-01-05"));
        QCOMPARE(dict->item("FBig").toString(), QStringLiteral("12345678.5"));
    }

    // Closes an open connection (its transaction undone); the caller's variable keeps the closed
    // object. A null or closed one is left alone, without an error.
    void closeConnection()
    {
        QV_TEST_DATABASE(db, qv::test::kSqlite);
        auto connection = std::make_shared<Connection>();
        connection->open(db.connectionString());
        connection->execute("create table t_Item (FID integer)");
        connection->beginTrans();
        connection->execute("insert into t_Item values (1)");
        // Closing rolls back the open transaction, so after reopening below the table counts no
        // rows.
        CloseConnection(connection);
        QCOMPARE(connection->state(), int(Connection::StateClosed));
        QVERIFY(!connection->inTransaction());

        CloseConnection(connection); // closed already: nothing
        QCOMPARE(connection->state(), int(Connection::StateClosed));
        // A null pointer is accepted and nothing happens.
        CloseConnection(nullptr);

        // The variable still holds the closed object, so the same connection can be reopened.
        connection->open(db.connectionString());
        QCOMPARE(connection->execute("select count(*) from t_Item")->value(0).toInt(), 0);
    }

    void helpWindows()
    {
        QWidget family;
        family.setWindowTitle("QAV锐阁版联机帮助_总账");
        family.show();
        QWidget mine;
        mine.setWindowTitle("宁伽QAV锐阁版联机帮助_曜岚报表");
        mine.show();
        // With false only the window titled for this product's own help closes, and the other help
        // window stays visible. With true that one closes too. Both calls return true.
        QVERIFY(CloseHelpWindows(false));
        QVERIFY(family.isVisible());
        QVERIFY(!mine.isVisible());
        QVERIFY(CloseHelpWindows(true));
        QVERIFY(!family.isVisible());
    }

    void webSites()
    {
        QStringList opened;
        // The URL opener is replaced so no browser starts, and each requested address is collected
        // instead.
        setUrlOpener([&](const QString &url) {
            opened << url;
            return true;
        });
        qv::test::ConfigScope config;
        OpenWebSite(0);
        OpenWebSite(1);
        OpenWebSite(2);
        // Sites 0 and 1 open the portal and online-service addresses; site 2 opens nothing.
        QCOMPARE(opened, (QStringList{portalHomeAddress(), onlineServiceAddress()}));
        // Cleared so later tests do not write into this test's list after it is gone.
        setUrlOpener({});
    }
};

QV_TEST_MAIN(TestShared)
#include "tst_shared.moc"
