// The account set going away under a running home page: a SQLite file moved away or locked by
// another connection, a server session killed, the server stopped. Each refresh and each user
// action then shows each of its failures once (never a pile of the same box, never a crash), and
// the page works again once the database is back. A refresh of the whole console asked for while
// one of the page's handlers has a box or a dialog up waits for that handler.
#include "demopagefixture.h"
#include "dlgdataflowtest.h"

#include "framework/mainservice.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "homepage/refreshinterval.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/spreadgrid.h"
#include "tests/support/loopingpresenter.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTest>

#include <QSet>

#include <algorithm>
#include <functional>
#include <utility>

using namespace qv;
using namespace qv::test;
using homepage::dlgDataFlow;
using homepage::dlgDataFlowTest;

namespace {

const QString kRename = QStringLiteral("sqlite: file moved away");
const QString kLock = QStringLiteral("sqlite: file locked");
const QString kKill = QStringLiteral("postgresql: session killed");
const QString kStop = QStringLiteral("postgresql: server stopped");

// Every cell of the information board's three grids, as shown.
QStringList board(dlgDataFlow *page)
{
    QStringList cells;
    for (const platform::SpreadGrid *grid : inside(page).fpGrid) {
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
    QLabel *reportLink(dlgDataFlow *page) const
    {
        for (QLabel *label : inside(page).lblSub) {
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

using qv::test::LoopingPresenter;

// The report import, which shows a box of its own while it runs.
class AskingImporter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Version MEMBER m_version)
    Q_PROPERTY(bool HasChanged MEMBER m_changed)
public:
    Q_INVOKABLE void Import(const QString &, const QString & = QString())
    {
        framework::ShowInfo(QStringLiteral("报表导入完成"));
    }

private:
    int m_version = 0;
    bool m_changed = false;
};

// The page's handlers that show a box, open a dialog or yield, and the way each is started.
enum class Entry {
    RefreshLink,
    TimerTick,
    Analysis,
    QueryButton,
    FirstBuild,
    ElementLaunch,
    TagLaunchError,
    MissingStatement,
    RefreshDialog,
    ReportSettings,
    ReportImport,
    HelpKey,
    ScrollError,
};

// Runs a step on the next modal dialog that comes up, then lets it go.
void onModalDialog(QObject *context, const std::function<void(QDialog *)> &step)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, step] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || qobject_cast<QMessageBox *>(dialog))
            return;
        poll->deleteLater();
        poll->stop();
        step(dialog);
    });
    poll->start(10);
}

} // namespace

Q_DECLARE_METATYPE(Entry)

class tst_DatabaseGone : public QObject
{
    Q_OBJECT

private slots:
    void eachFailureOnceAndBackAfterwards_data();
    void eachFailureOnceAndBackAfterwards();
    void noRefreshStartsWhileItsBoxIsUp();
    void differentFailuresOfOneActionAllShow();
    void refreshWaitsForTheRunningHandler_data();
    void refreshWaitsForTheRunningHandler();
};

void tst_DatabaseGone::eachFailureOnceAndBackAfterwards_data()
{
    QTest::addColumn<QString>("how");
    for (const QString &how : {kRename, kLock, kKill, kStop})
        QTest::newRow(qPrintable(how)) << how;
}

void tst_DatabaseGone::eachFailureOnceAndBackAfterwards()
{
    QFETCH(QString, how);
    const bool onServer = how.startsWith(QLatin1String("postgresql"));
    if (onServer && serverConnectionString().isEmpty())
        QSKIP("no PostgreSQL test server (QV_TEST_PG is not set)");
    GonePageFixture f(onServer);
    QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    QPointer<dlgDataFlow> alive(page);
    const QStringList filled = board(page);
    QVERIFY(!filled.isEmpty());
    QLabel *report = f.reportLink(page);
    QStringList links;
    for (QLabel *label : ui.lblSub)
        links << label->text() + (label->isHidden() ? QStringLiteral(" (hidden)") : QString());
    QVERIFY2(report, qPrintable(links.join(QLatin1Char(','))));
    const int windows = f.childWindows();
    QCOMPARE(f.messages.count(), 0);

    QVERIFY(f.breakDatabase(how));
    // Each action says what failed, each text once: the board's four loaders fail alike and show one
    // box. A killed session is noticed only by a call on it: the first action that calls on the
    // page's own session (the start-period check of the receipts and payments analysis) shows
    // that one box and the session is opened again; the actions that open sessions of their own
    // work all along.
    const bool killed = how == kKill;
    bool sessionCalled = false;
    const auto boxesOf = [&](const char *action, bool oneBox, bool callsSession) {
        QStringList texts;
        for (const auto &box : f.messages.boxes())
            texts << box.text;
        f.messages.clear();
        const QString seen = QStringLiteral("%1: %2 boxes\n  ").arg(QLatin1String(action)).arg(texts.size())
                             + texts.join(QStringLiteral("\n  "));
        if (killed) {
            const bool first = callsSession && !std::exchange(sessionCalled, true);
            return std::make_pair(texts.size() == (first ? 1 : 0), seen);
        }
        const bool distinct = QSet<QString>(texts.begin(), texts.end()).size() == texts.size();
        const bool saying = std::none_of(texts.begin(), texts.end(), [](const QString &t) { return t.trimmed().isEmpty(); });
        return std::make_pair((oneBox ? texts.size() == 1 : !texts.isEmpty()) && distinct && saying, seen);
    };
#define QV_BOXES(action, oneBox, callsSession)                                                                     \
    do {                                                                                                           \
        const auto [ok, seen] = boxesOf(action, oneBox, callsSession);                                             \
        QVERIFY(alive);                                                                                            \
        QVERIFY2(ok, qPrintable(seen));                                                                            \
    } while (false)
    click(ui.lblRefresh);
    QV_BOXES("refresh link", true, false);
    QCOMPARE(board(page), filled);   // what the board showed stays
    page->setRefreshTime(0);
    ui.tmrRefresh_Timer();
    QV_BOXES("timer tick", true, false);
    for (int analysis : {1, 2, 0}) {
        click(ui.lblWork[analysis]);
        QV_BOXES("analysis", false, analysis == 1);
        click(ui.imgSearch);
        QV_BOXES("query button", false, analysis == 1);
    }
    QVERIFY(!killed || sessionCalled);
    click(report);
    QV_BOXES("report", true, false);
    QCOMPARE(f.childWindows(), killed ? windows + 1 : windows);
#undef QV_BOXES

    QVERIFY(f.restoreDatabase(how));
    ui.fpGrid[0]->SetText(2, 1, QString());   // filled again by the refresh
    click(ui.lblRefresh);
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(board(page), filled);
    for (int analysis : {1, 2, 0}) {
        click(ui.lblWork[analysis]);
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
    dlgDataFlowTest ui = inside(page);
    QVERIFY(f.breakDatabase(kRename));
    LoopingPresenter boxes;
    platform::PresenterScope scope(&boxes);
    int ticksSeen = 0;
    QObject context;
    boxes.whileUp = [&] {
        // The timer refreshes every second: its ticks and the link while the box is up start nothing.
        QObject::connect(ui.mRefreshTicker->tmrRefresh(), &QTimer::timeout, &context, [&] { ++ticksSeen; });
        click(ui.lblRefresh);
        QTest::qWait(2300);
        ui.mRefreshTicker->SwitchOff();
    };
    ui.mRefreshTicker->ApplySetting(QStringLiteral("00"));
    click(ui.lblRefresh);
    QVERIFY(ticksSeen >= 2);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(page->RefreshTimeIncreament(), 0);
    QVERIFY(!ui.mRefreshTicker->isRefreshing());
}

void tst_DatabaseGone::differentFailuresOfOneActionAllShow()
{
    GonePageFixture f(false);
    // The purchase component is missing, the sales component is not the report it should be.
    f.fakes.fail(QStringLiteral("QAVPurchaseRpt.Rpt119"));
    f.fakes.add(QStringLiteral("QAVSaleRpt.Rpt138"), [] { return new QObject; });
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    const auto texts = [&] {
        QStringList all;
        for (const auto &box : f.messages.boxes())
            all << box.text;
        f.messages.clear();
        return all;
    };
    texts();
    click(ui.lblRefresh);
    const QStringList board = texts();
    QCOMPARE(board.size(), 2);
    QVERIFY2(board.at(0) != board.at(1), qPrintable(board.join(QLatin1Char('\n'))));

    // A statement link clicked while the analysis lets the pending events through is an action of
    // its own: its box shows, and so do the analysis' own.
    homepage::setTag(ui.lblBottom[1], QString());
    QMetaObject::invokeMethod(page, [page] { click(inside(page).lblBottom[1]); }, Qt::QueuedConnection);
    click(ui.lblWork[3]);
    QCOMPARE(texts(), QStringList({QStringLiteral("所登录账套中不存在利润表或者用户没有权限！"), board.at(0), board.at(1)}));
}

void tst_DatabaseGone::refreshWaitsForTheRunningHandler_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("board refresh link") << Entry::RefreshLink;
    QTest::newRow("board timer tick") << Entry::TimerTick;
    QTest::newRow("analysis selection") << Entry::Analysis;
    QTest::newRow("query button") << Entry::QueryButton;
    QTest::newRow("first build") << Entry::FirstBuild;
    QTest::newRow("report launch through the service") << Entry::ElementLaunch;
    QTest::newRow("statement launch that fails") << Entry::TagLaunchError;
    QTest::newRow("statement missing") << Entry::MissingStatement;
    QTest::newRow("auto-refresh settings") << Entry::RefreshDialog;
    QTest::newRow("report settings") << Entry::ReportSettings;
    QTest::newRow("report import") << Entry::ReportImport;
    QTest::newRow("help key, no viewer") << Entry::HelpKey;
    QTest::newRow("report list scroll that fails") << Entry::ScrollError;
}

// A refresh of the console is asked for (by the main window's command, a component, another
// program) while a handler of the page has a box or a dialog up: the page is not rebuilt under the
// handler; once the handler is done it is rebuilt, once however often it was asked.
void tst_DatabaseGone::refreshWaitsForTheRunningHandler()
{
    QFETCH(Entry, entry);
    GonePageFixture f(false);
    // The order-execution component fails: the board and that analysis show its box.
    f.fakes.fail(QStringLiteral("QAVPurchaseRpt.Rpt119"));
    f.fakes.fail(QStringLiteral("QAVDemoFunc.Report"));
    f.fakes.fail(QStringLiteral("Fail.Statement"));
    f.fakes.add(QStringLiteral("QavUJReportInOrOut.clsMain"), [] { return new AskingImporter; });
    dlgDataFlow *page = f.showPage();
    QVERIFY(page);
    dlgDataFlowTest ui = inside(page);
    framework::MDIMain *main = framework::MDIMain::existing();
    int pagesMade = 0;
    framework::setHomePageFactory([&pagesMade] {
        ++pagesMade;
        return new dlgDataFlow;
    });
    if (entry == Entry::QueryButton)
        click(ui.lblWork[3]);
    homepage::setTag(ui.lblBottom[0], QStringLiteral("1;Fail.Statement;0;;资产负债表;False"));
    homepage::setTag(ui.lblBottom[1], QString());

    LoopingPresenter boxes;
    platform::PresenterScope scope(&boxes);
    bool asked = false;
    bool survived = false;
    QPointer<framework::HomePage> underway;
    // The refresh comes while the box or dialog is up; what the box's message loop would delete
    // goes at once.
    const auto askForRefresh = [&] {
        if (asked)
            return;
        asked = true;
        underway = main->homePage();
        main->RefreshEnvironment(false);
        main->RefreshEnvironment(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        survived = !underway.isNull();
    };
    boxes.whileUp = askForRefresh;
    QObject context;
    const auto onDialog = [&](const QString &button) {
        onModalDialog(&context, [&, button](QDialog *dialog) {
            askForRefresh();
            if (auto *pressed = button.isEmpty() ? nullptr : dialog->findChild<QPushButton *>(button))
                pressed->click();
            else
                dialog->reject();
        });
    };

    switch (entry) {
    case Entry::RefreshLink:
        click(ui.lblRefresh);
        break;
    case Entry::TimerTick:
        page->setRefreshTime(0);
        ui.tmrRefresh_Timer();
        break;
    case Entry::Analysis:
        click(ui.lblWork[3]);
        break;
    case Entry::QueryButton:
        click(ui.imgSearch);
        break;
    case Entry::FirstBuild:
        main->RefreshEnvironment(false);
        QTRY_VERIFY(asked);
        break;
    case Entry::ElementLaunch:
        click(f.reportLink(page));
        break;
    case Entry::TagLaunchError:
        click(ui.lblBottom[0]);
        break;
    case Entry::MissingStatement:
        click(ui.lblBottom[1]);
        break;
    case Entry::RefreshDialog:
        onDialog(QStringLiteral("cmdOK"));
        page->ShowRefreshDialog();
        QCOMPARE(homepage::ReadRefreshSetting(), QStringLiteral("0")); // saved, the old page's timer set
        break;
    case Entry::ReportSettings:
        onDialog(QString());
        page->SetReport();
        break;
    case Entry::ReportImport:
        click(ui.imgImport);
        break;
    case Entry::HelpKey: {
        HelpWithoutViewer help(true);
        // The press only: a page closed under its handler would take the receiver of a release
        // with it, and the test would crash instead of failing.
        QTest::keyPress(ui.picBack, Qt::Key_F1);
        break;
    }
    case Entry::ScrollError:
        // A scroll past the last report label: the list's handler reports the missing label.
        ui.VScrollRpt->setMaximum(int(ui.lblSub.size()) + 10);
        ui.VScrollRpt->setValue(int(ui.lblSub.size()) + 5);
        break;
    }
    QVERIFY2(asked, "no box or dialog came up");
    QVERIFY2(survived, "the page was closed under its handler");
    QTRY_VERIFY(underway.isNull());
    QTRY_VERIFY(framework::gHomePageReady);
    QCoreApplication::processEvents();
    QCOMPARE(pagesMade, entry == Entry::FirstBuild ? 2 : 1);
    QVERIFY(main->homePage());
}

QV_TEST_MAIN(tst_DatabaseGone)
#include "tst_databasegone.moc"
