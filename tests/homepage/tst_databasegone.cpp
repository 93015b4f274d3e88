// The account set going away under a running home page: a SQLite file moved away or locked by
// another connection, a server session killed, the server stopped. Each refresh and each user
// action then shows one message (never a pile of boxes, never a crash), and the page works again
// once the database is back.
#include "demopagefixture.h"

#include "framework/session.h"
#include "homepage/refreshinterval.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/spreadgrid.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTest>

#include <functional>

using namespace qv;
using namespace qv::test;
using homepage::dlgDataFlow;

namespace {

const QString kRename = QStringLiteral("sqlite: file moved away");
const QString kLock = QStringLiteral("sqlite: file locked");
const QString kKill = QStringLiteral("postgresql: session killed");
const QString kStop = QStringLiteral("postgresql: server stopped");

// Every cell of the information board's three grids, as shown.
QStringList board(const dlgDataFlow *page)
{
    QStringList cells;
    for (const platform::SpreadGrid *grid : page->fpGrid) {
        for (int row = 1; row <= grid->maxRows(); ++row) {
            for (int col = 1; col <= grid->maxCols(); ++col)
                cells << grid->displayedText(col, row);
        }
    }
    return cells;
}

// The real page over the demo account set: a SQLite file, or a database on a server of the test's
// own that it may stop and start again.
class GonePageFixture : public HomePageFixture
{
public:
    explicit GonePageFixture(bool onServer)
    {
        // Calls on a locked file give up after a fifth of a second instead of five: the same boxes,
        // sooner.
        platform::Connection::setSqliteBusyTimeout(200);
        QString connectString;
        if (onServer) {
            server = std::make_unique<PrivateServer>();
            if (!server->isRunning()) {
                error = server->error();
                return;
            }
            connectString = server->connectionString();
            suite::DemoOptions options;
            options.today = QDate(2025, 6, 15);
            options.documentLines = 60;
            suite::DemoBuilder(options).buildServerAccountSet(connectString);
        } else {
            acctPath = dir.filePath(QStringLiteral("demo.db"));
            QFile::copy(demoTemplate(), acctPath);
            QFile::setPermissions(acctPath, QFile::ReadOwner | QFile::WriteOwner);
            connectString = QStringLiteral("Provider=SQLite;Data Source=") + acctPath;
        }
        publishSession(QStringLiteral("ConnectString={%1;Initial Catalog=demo};"
                                      "UserName=管理员;UserID=1;AcctType=1;SetupType=0;SubID=super;UUID=u1;")
                           .arg(connectString));
        platform::ComponentRegistry::instance().unregisterFactory(QStringLiteral("QAVMReport.ClsReport"));
        platform::ComponentRegistry::instance().unregisterFactory(QStringLiteral("QAVConnection.AppConnection"));
        // The report list and the reports it opens are the demo suite's own.
        platform::ComponentRegistry::instance().unregisterFactory(QStringLiteral("QAVRptSrvDv.SrvRptRetrieve"));
        suite::DemoBuilder().buildLocalData(localPath);
        openLocal();
        framework::GetMainService();
    }
    ~GonePageFixture()
    {
        releaseLock();
        platform::Connection::setSqliteBusyTimeout(m_busyTimeout);
    }

    // Takes the account set away in the row's way.
    bool breakDatabase(const QString &how)
    {
        if (how == kRename)
            return QFile::rename(acctPath, acctPath + QStringLiteral(".away"));
        if (how == kLock) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kLocker);
            db.setDatabaseName(acctPath);
            return db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        if (how == kKill) {
            platform::Connection admin;
            admin.open(server->connectionString());
            admin.execute(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity"
                                         " where datname = current_database() and pid <> pg_backend_pid()"));
            return true;
        }
        return server->stop();
    }
    bool restoreDatabase(const QString &how)
    {
        if (how == kRename)
            return QFile::rename(acctPath + QStringLiteral(".away"), acctPath);
        if (how == kLock)
            return releaseLock();
        if (how == kKill)
            return true;
        return server->start();
    }

    // A link of the report list that opens a report of the demo set in a window of its own.
    QLabel *reportLink(const dlgDataFlow *page) const
    {
        for (QLabel *label : page->lblSub) {
            if (!label->isHidden() && label->text() == QStringLiteral("即时库存查询"))
                return label;
        }
        return nullptr;
    }
    int childWindows() const { return int(framework::MDIMain::existing()->mdiArea()->subWindowList().size()); }

    std::unique_ptr<PrivateServer> server;
    QString error;

private:
    bool releaseLock()
    {
        if (!QSqlDatabase::contains(kLocker))
            return true;
        {
            QSqlDatabase db = QSqlDatabase::database(kLocker, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(kLocker);
        return true;
    }
    const QString kLocker = QStringLiteral("test.locker");
    const int m_busyTimeout = platform::Connection::sqliteBusyTimeout();
};

// Boxes that keep the message loop running while they are up, as real ones do: timer ticks and
// clicks come through meanwhile.
class LoopingPresenter : public platform::RecordingPresenter
{
public:
    int show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        const int answer = RecordingPresenter::show(text, title, icon, buttons);
        if (whileUp)
            whileUp();
        return answer;
    }
    std::function<void()> whileUp;
};

} // namespace

class tst_DatabaseGone : public QObject
{
    Q_OBJECT

private slots:
    void oneMessagePerActionAndBackAfterwards_data();
    void oneMessagePerActionAndBackAfterwards();
    void noRefreshStartsWhileItsBoxIsUp();
};

void tst_DatabaseGone::oneMessagePerActionAndBackAfterwards_data()
{
    QTest::addColumn<QString>("how");
    for (const QString &how : {kRename, kLock, kKill, kStop})
        QTest::newRow(qPrintable(how)) << how;
}

void tst_DatabaseGone::oneMessagePerActionAndBackAfterwards()
{
    QFETCH(QString, how);
    const bool onServer = how.startsWith(QLatin1String("postgresql"));
    if (onServer && serverConnectionString().isEmpty())
        QSKIP("no PostgreSQL test server (QV_TEST_PG is not set)");
    GonePageFixture f(onServer);
    QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    QPointer<dlgDataFlow> alive(page);
    const QStringList filled = board(page);
    QVERIFY(!filled.isEmpty());
    QLabel *report = f.reportLink(page);
    QStringList links;
    for (QLabel *label : page->lblSub)
        links << label->text() + (label->isHidden() ? QStringLiteral(" (hidden)") : QString());
    QVERIFY2(report, qPrintable(links.join(QLatin1Char(','))));
    const int windows = f.childWindows();
    QCOMPARE(f.messages.count(), 0);

    QVERIFY(f.breakDatabase(how));
    // One box per action, saying something. A killed session is noticed only by a call on it: the
    // actions that open sessions of their own meanwhile work.
    const auto boxesOf = [&](const char *action) {
        const int count = f.messages.count();
        QString seen = QStringLiteral("%1: %2 boxes").arg(QLatin1String(action)).arg(count);
        for (const auto &box : f.messages.boxes())
            seen += QStringLiteral("\n  ") + box.text;
        const bool ok = (count == 1 && !f.messages.last().text.trimmed().isEmpty()) || (how == kKill && count == 0);
        f.messages.clear();
        return std::make_pair(ok, seen);
    };
#define QV_ONE_BOX(action)                                                                                        \
    do {                                                                                                           \
        const auto [ok, seen] = boxesOf(action);                                                                   \
        QVERIFY(alive);                                                                                            \
        QVERIFY2(ok, qPrintable(seen));                                                                            \
    } while (false)
    click(page->lblRefresh);
    QV_ONE_BOX("refresh link");
    QCOMPARE(board(page), filled);   // what the board showed stays
    page->setRefreshTime(0);
    page->tmrRefresh_Timer();
    QV_ONE_BOX("timer tick");
    for (int analysis : {1, 2, 0}) {
        click(page->lblWork[analysis]);
        QV_ONE_BOX("analysis");
        click(page->imgSearch);
        QV_ONE_BOX("query button");
    }
    click(report);
    QV_ONE_BOX("report");
    QCOMPARE(f.childWindows(), how == kKill ? windows + 1 : windows);
#undef QV_ONE_BOX

    QVERIFY(f.restoreDatabase(how));
    page->fpGrid[0]->SetText(2, 1, QString());   // filled again by the refresh
    click(page->lblRefresh);
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(board(page), filled);
    for (int analysis : {1, 2, 0}) {
        click(page->lblWork[analysis]);
        QCOMPARE(f.messages.count(), 0);
    }
    const int before = f.childWindows();
    click(report);
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(f.childWindows(), before + 1);
}

void tst_DatabaseGone::noRefreshStartsWhileItsBoxIsUp()
{
    GonePageFixture f(false);
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    QVERIFY(f.breakDatabase(kRename));
    LoopingPresenter boxes;
    platform::PresenterScope scope(&boxes);
    int ticksSeen = 0;
    QObject context;
    boxes.whileUp = [&] {
        // The timer refreshes every second: its ticks and the link while the box is up start nothing.
        QObject::connect(page->mRefreshTicker->tmrRefresh(), &QTimer::timeout, &context, [&] { ++ticksSeen; });
        click(page->lblRefresh);
        QTest::qWait(2300);
        page->mRefreshTicker->SwitchOff();
    };
    page->mRefreshTicker->ApplySetting(QStringLiteral("00"));
    click(page->lblRefresh);
    QVERIFY(ticksSeen >= 2);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(page->RefreshTimeIncreament(), 0);
    QVERIFY(!page->mRefreshTicker->isRefreshing());
}

QV_TEST_MAIN(tst_DatabaseGone)
#include "tst_databasegone.moc"
