// The report settings dialog on real widgets and real SQLite files (the local element table and
// the account set's catalogue): loading, moving, searching, saving across both databases with
// every way a save can fail, the reset to the default set, and the close question.
#include "framework/connections.h"
#include "homepage/frmreportset.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"
#include "platform/data/recordset.h"
#include "platform/ui/spreadgrid.h"
#include "../framework/testsupport.h"
#include "testmain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::homepage;
using qv::framework::gConnAcct;
using qv::framework::gConnLocal;
using qv::platform::MessagePresenter;
using qv::platform::SpreadGrid;

namespace {

// In the local element table the common reports are the rows with FAppType 0 and FDetailFuncType
// 3. Of these, 销售日报 and 采购日报 are shown and three are hidden. The 供应商 row has another function type
// and the last row another app type, so the dialog never lists them and every save must leave them
// as they are. The _BAK copy is created empty by the CREATE … AS SELECT before any insert; it then
// receives the default that the reset brings back.
const QStringList kLocalData{
    "CREATE TABLE ElementPosition (FAppType INTEGER, FQAVSubID INTEGER, FQAVIndex INTEGER, FQAVCaption TEXT,"
    " FDetailFuncType INTEGER, FisShow TEXT, Forder INTEGER, FDetailFuncID INTEGER, FClassName TEXT)",
    "CREATE TABLE ElementPosition_BAK AS SELECT * FROM ElementPosition",
    "INSERT INTO ElementPosition VALUES (0,3,1,'销售日报',3,'1',1,11,'QAVDemo.Func'),"
    " (0,3,2,'采购日报',3,'1',2,12,'QAVDemo.Func'), (0,3,3,'库存台账',3,'0',3,13,'QAVDemo.Func'),"
    " (0,3,4,'Aging Report',3,'0',4,14,'QAVDemo.Func'), (0,3,6,'应收款汇总',3,'0',6,16,'QAVDemo.Func'),"
    " (0,1,1,'供应商',1,'1',1,21,'QAVDemo.Func'), (1,3,1,'其它版本报表',3,'1',1,31,'QAVDemo.Func')",
    // The delivered default: 库存台账, 销售日报, Aging Report.
    "INSERT INTO ElementPosition_BAK VALUES (0,3,1,'销售日报',3,'1',2,11,'QAVDemo.Func'),"
    " (0,3,2,'采购日报',3,'0',5,12,'QAVDemo.Func'), (0,3,3,'库存台账',3,'1',1,13,'QAVDemo.Func'),"
    " (0,3,4,'Aging Report',3,'1',3,14,'QAVDemo.Func'), (0,3,6,'应收款汇总',3,'0',6,16,'QAVDemo.Func')",
};

// Only FRptType 1 reports are listed: 101 is visible, while 102 and 103 are hidden. 201 is of type
// 2, so it keeps its visible flag through every save and reset.
const QStringList kAcctData{
    "CREATE TABLE t_Rpt_Content_Zolt (FRptID INTEGER NOT NULL PRIMARY KEY, FRptName TEXT NOT NULL,"
    " FRptType INTEGER NOT NULL, FVisibleInList TEXT DEFAULT '1')",
    "INSERT INTO t_Rpt_Content_Zolt VALUES (101,'应收账款明细表',1,'1'), (102,'应付账款明细表',1,'0'),"
    " (103,'毛利分析表',1,'0'), (201,'二类报表',2,'1')",
};

// A commit that fails: a deferred foreign key broken by a trigger when a row is shown.
QStringList commitFailsOnShow(const QString &table, const QString &column)
{
    return {"CREATE TABLE Guard (id INTEGER PRIMARY KEY)",
            "CREATE TABLE Orphan (ref INTEGER REFERENCES Guard(id) DEFERRABLE INITIALLY DEFERRED)",
            QString("CREATE TRIGGER BreakCommit AFTER UPDATE ON %1 WHEN NEW.%2 = '1'"
                    " BEGIN INSERT INTO Orphan VALUES (999); END")
                .arg(table, column)};
}

void createDatabase(const QString &path, const QStringList &statements)
{
    // One Qt connection name per file keeps the setup of the two databases apart.
    const QString name = "fixture-" + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
        }
        db.close();
    }
    // The inner scope destroys the QSqlDatabase and QSqlQuery handles before removeDatabase; Qt
    // warns and keeps the connection in use if handles to it still exist.
    QSqlDatabase::removeDatabase(name);
}

qv::framework::ConnectionPtr openConnection(const QString &path)
{
    auto connection = std::make_shared<qv::platform::Connection>();
    // The connection goes through the program's own Connection class with a SQLite provider
    // string, the same way the dialog reads the globals it is stored in.
    connection->open("Provider=SQLite;Data Source=" + path);
    return connection;
}

// The two databases of one test, opened as the console's connections.
class Databases
{
public:
    // m_dir is constructed before this body runs, so both files live in a fresh temporary folder.
    // The extra statements run after the base schema and data, which lets a test add triggers or
    // change rows before the dialog reads them.
    explicit Databases(const QStringList &localExtra = {}, const QStringList &acctExtra = {})
    {
        createDatabase(m_dir.filePath("QAV_Zolt.dat"), kLocalData + localExtra);
        createDatabase(m_dir.filePath("acct.db"), kAcctData + acctExtra);
        gConnLocal = openConnection(m_dir.filePath("QAV_Zolt.dat"));
        gConnAcct = openConnection(m_dir.filePath("acct.db"));
        // Foreign keys are a per-connection setting in SQLite.
        gConnLocal->execute("PRAGMA foreign_keys = ON");
        gConnAcct->execute("PRAGMA foreign_keys = ON");
    }
    ~Databases()
    {
        // The body closes and resets both globals before m_dir is destroyed and deletes the files,
        // so no later test holds a connection to a removed database.
        for (auto *connection : {&gConnLocal, &gConnAcct}) {
            if (*connection)
                (*connection)->close();
            connection->reset();
        }
    }

private:
    QTemporaryDir m_dir;
};

QStringList rows(const qv::framework::ConnectionPtr &connection, const QString &sql)
{
    QStringList list;
    auto rs = connection->execute(sql);
    for (; !rs->isEof(); rs->moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i)
            fields << (rs->value(i).isNull() ? QString("NULL") : rs->value(i).toString());
        list << fields.join('|');
    }
    return list;
}

// Common reports shown on the page, as caption@order.
QStringList shownElements()
{
    // Right after loading this gives 销售日报@1 and 采购日报@2.
    return rows(gConnLocal, "select FQAVCaption || '@' || Forder from ElementPosition"
                            " where FAppType=0 and FDetailFuncType=3 and FisShow='1' order by Forder");
}

QStringList visibleReports()
{
    // 二类报表 appears here too, since this query filters only on the flag and not on the report type.
    return rows(gConnAcct, "select FRptName from t_Rpt_Content_Zolt where FVisibleInList='1' order by FRptID");
}

// Whole-table snapshots, compared before and after an action to show that a failed or refused
// action wrote nothing.
QStringList localSnapshot()
{
    return rows(gConnLocal, "select * from ElementPosition order by FAppType, FQAVSubID, FQAVIndex");
}

QStringList acctSnapshot()
{
    return rows(gConnAcct, "select * from t_Rpt_Content_Zolt order by FRptID");
}

QStringList captions(SpreadGrid *grid)
{
    QStringList list;
    // Grid rows count from 1, since row 0 holds the header, and column 1 holds the caption.
    for (int row = 1; row <= grid->maxRows(); ++row)
        list << grid->cellText(1, row);
    return list;
}

// Each list holds its elements first and then its type-1 reports by id: hidden ones on the left,
// shown ones on the right.
const QStringList kLeftAtStart{"库存台账", "Aging Report", "应收款汇总", "应付账款明细表", "毛利分析表"};
const QStringList kRightAtStart{"销售日报", "采购日报", "应收账款明细表"};

struct Dialog
{
    frmReportSet dialog;
    // Members are initialised in declaration order, so these lookups run after the dialog exists;
    // the constructor body then shows it.
    SpreadGrid *fpLeft = dialog.findChild<SpreadGrid *>("fpLeft");
    SpreadGrid *fpRight = dialog.findChild<SpreadGrid *>("fpRight");
    QLineEdit *txtLeft = dialog.findChild<QLineEdit *>("txtLeft");
    QLineEdit *txtRight = dialog.findChild<QLineEdit *>("txtRight");

    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(name); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    Dialog() { dialog.show(); }
};

} // namespace

class tst_frmReportSet : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void loadsHiddenAndShownLists();
    void movedRowsLandAtTheEnd();
    void moveFromAnEmptyListDoesNothing();
    void searchSelectsTheFirstMatch_data();
    void searchSelectsTheFirstMatch();
    void saveWritesOrderAndVisibility();
    void saveWithoutMovesDoesNotAskForARebuild();
    void closeAsksWhenMovesAreUnsaved_data();
    void closeAsksWhenMovesAreUnsaved();
    void escapeDoesNothing();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void failedRestoreOfTheAccountSetIsTold();
    void resetRestoresTheDefaultSet();
    void resetAfterMovesStillAsksToSave();
    void failedResetChangesNothing();
    void withoutConnectionsNothingIsWritten();
    void unreadableListsAreShownAndTheDialogCloses();
};

void tst_frmReportSet::cleanup()
{
    // Every test must leave no visible top-level window, so a dialog still open after its test
    // fails here.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); }));
}

void tst_frmReportSet::loadsHiddenAndShownLists()
{
    Databases db;
    qv::test::MessageRecorder messages;
    Dialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("报表设置"));
    QCOMPARE(d.dialog.findChild<QTabWidget *>()->tabText(0), QStringLiteral("报表设置"));
    const QList<QPair<const char *, QString>> buttons{
        {"cmdAdd", "添加(&A) >"},        {"cmdDelete", "< 移除(&D)"},         {"cmdAddAll", "全部添加(&Q)>>"},
        {"cmdDeleteAll", "<<全部移除(&P)"}, {"cmdReset", "恢复为默认设置(&L)"}, {"cmdOK", "保存(&S)"},
        {"cmdExit", "退出(&E)"}};
    for (const auto &[name, caption] : buttons) {
        QCOMPARE(d.button(name)->text(), caption);
        // No button is a default or auto-default button, so Enter in the dialog presses none of
        // them.
        QVERIFY(!d.button(name)->isDefault() && !d.button(name)->autoDefault());
    }
    QCOMPARE(d.dialog.findChild<QLabel *>("Label1")->text(), QStringLiteral("查找(&V)："));
    QCOMPARE(d.dialog.findChild<QLabel *>("Label2")->text(), QStringLiteral("查找(&X)："));

    QCOMPARE(captions(d.fpLeft), kLeftAtStart);
    QCOMPARE(captions(d.fpRight), kRightAtStart);
    for (SpreadGrid *grid : {d.fpLeft, d.fpRight}) {
        QCOMPARE(grid->maxCols(), 5);
        QCOMPARE(grid->cellText(1, 0), QStringLiteral("报表名称"));
        QVERIFY(!grid->isColumnHidden(0));
        // isColumnHidden counts columns from 0, unlike cellText: only the caption column is
        // visible, and the four key columns are hidden.
        for (int c = 1; c < 5; ++c)
            QVERIFY(grid->isColumnHidden(c));
    }
    // An element row carries its key and "0"; a report row its id and "1".
    QCOMPARE((QStringList{d.fpLeft->cellText(2, 1), d.fpLeft->cellText(3, 1), d.fpLeft->cellText(4, 1),
                          d.fpLeft->cellText(5, 1)}),
             (QStringList{"0", "3", "3", "0"}));
    // Worked example: row 1, 库存台账, holds FAppType 0, FQAVSubID 3, FQAVIndex 3 and the element
    // marker "0". Row 4, 应付账款明细表, holds report id 102, two empty cells and the report marker "1".
    QCOMPARE((QStringList{d.fpLeft->cellText(2, 4), d.fpLeft->cellText(3, 4), d.fpLeft->cellText(4, 4),
                          d.fpLeft->cellText(5, 4)}),
             (QStringList{"102", "", "", "1"}));
    QCOMPARE(messages.count(), 0);
    QVERIFY(!d.dialog.HasSaved());
    d.dialog.reject();
    QCOMPARE(messages.count(), 0); // nothing moved: no question
}

void tst_frmReportSet::movedRowsLandAtTheEnd()
{
    Databases db;
    qv::test::MessageRecorder messages;
    Dialog d;
    // Left row 2 is Aging Report, and it is appended after the right list's three rows.
    d.fpLeft->SetActiveCell(1, 2);
    d.click("cmdAdd");
    QCOMPARE(captions(d.fpRight), kRightAtStart + QStringList{"Aging Report"});
    QCOMPARE(captions(d.fpLeft), (QStringList{"库存台账", "应收款汇总", "应付账款明细表", "毛利分析表"}));

    // Double-clicking moves the row too; the moved row keeps its hidden columns.
    const QPoint firstRow = d.fpRight->visualRect(d.fpRight->model()->index(0, 0)).center();
    // The single click makes 销售日报, the first right row, current before the double-click moves it.
    QTest::mouseClick(d.fpRight->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(d.fpRight->viewport(), Qt::LeftButton, {}, firstRow);
    QCOMPARE(captions(d.fpLeft).last(), QStringLiteral("销售日报"));
    // Column 4 holds FQAVIndex, so the moved 销售日报 still carries its 1.
    QCOMPARE(d.fpLeft->cellText(4, d.fpLeft->maxRows()), QStringLiteral("1"));
    // The right list is now 采购日报, 应收账款明细表, Aging Report. Row 2 is the report, whose id 101 travels
    // along in column 2.
    d.fpRight->SetActiveCell(1, 2);
    d.click("cmdDelete");
    QCOMPARE(captions(d.fpRight), (QStringList{"采购日报", "Aging Report"}));
    QCOMPARE(captions(d.fpLeft).last(), QStringLiteral("应收账款明细表"));
    QCOMPARE(d.fpLeft->cellText(2, d.fpLeft->maxRows()), QStringLiteral("101"));

    // All of a list arrives at the end of the other in reverse order.
    d.click("cmdAddAll");
    // The left list held six rows: 库存台账, 应收款汇总, 应付账款明细表, 毛利分析表, 销售日报 and 应收账款明细表. They are
    // appended after the right list's two, last first.
    QCOMPARE(d.fpLeft->maxRows(), 0);
    QCOMPARE(captions(d.fpRight), (QStringList{"采购日报", "Aging Report", "应收账款明细表", "销售日报", "毛利分析表",
                                               "应付账款明细表", "应收款汇总", "库存台账"}));
    d.click("cmdDeleteAll");
    QCOMPARE(d.fpRight->maxRows(), 0);
    QCOMPARE(captions(d.fpLeft).first(), QStringLiteral("库存台账"));
    // The right list's eight rows are all appended, again reversed, so 库存台账 comes first.
    QCOMPARE(d.fpLeft->maxRows(), 8);

    // Rows were moved, so closing asks whether to save. No closes the dialog without writing, and
    // that question is the only message.
    messages.enqueueAnswer(MessagePresenter::No);
    d.dialog.reject();
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(messages.count(), 1);
}

void tst_frmReportSet::moveFromAnEmptyListDoesNothing()
{
    // Every element and report is marked shown, so the left list starts empty.
    Databases db({"update ElementPosition set FisShow='1'"}, {"update t_Rpt_Content_Zolt set FVisibleInList='1'"});
    qv::test::MessageRecorder messages;
    Dialog d;
    QCOMPARE(d.fpLeft->maxRows(), 0);
    const QStringList right = captions(d.fpRight);
    d.click("cmdAdd");
    d.click("cmdAddAll");
    // Add, add-all and a double-click on the empty list leave both lists unchanged and mark
    // nothing as moved, so closing afterwards asks nothing.
    QTest::mouseDClick(d.fpLeft->viewport(), Qt::LeftButton);
    QCOMPARE(captions(d.fpRight), right);
    QCOMPARE(d.fpLeft->maxRows(), 0);
    d.dialog.reject();
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(messages.count(), 0);
    QVERIFY(!d.dialog.HasSaved());
}

void tst_frmReportSet::searchSelectsTheFirstMatch_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    // The left rows are 1 库存台账, 2 Aging Report, 3 应收款汇总, 4 应付账款明细表 and 5 毛利分析表. Matching ignores
    // letter case, finds text anywhere in the caption and trims the search text. Empty text
    // selects row 1, and no match leaves the row where it was.
    QTest::newRow("left, Chinese") << true << "台账" << 1;
    QTest::newRow("left, any letter case") << true << "aGING" << 2;
    QTest::newRow("left, middle of the caption") << true << "REPORT" << 2;
    QTest::newRow("left, blanks around") << true << "  aging  " << 2;
    QTest::newRow("left, first of several") << true << "明细" << 4;
    QTest::newRow("left, a report") << true << "毛利" << 5;
    QTest::newRow("left, cleared") << true << "" << 1;
    QTest::newRow("left, no match") << true << "无此报表" << 3;
    // The right rows are 1 销售日报, 2 采购日报 and 3 应收账款明细表; 日报 matches the first two and selects row 1.
    QTest::newRow("right, first of several") << false << "日报" << 1;
    QTest::newRow("right, a report") << false << "明细" << 3;
}

void tst_frmReportSet::searchSelectsTheFirstMatch()
{
    QFETCH(bool, left);
    QFETCH(QString, text);
    QFETCH(int, row);
    Databases db;
    Dialog d;
    SpreadGrid *grid = left ? d.fpLeft : d.fpRight;
    QLineEdit *box = left ? d.txtLeft : d.txtRight;
    grid->SetActiveCell(1, 3);
    box->setText("x"); // no match: stays at 3
    // Because of the "x" before it, this setText is always a change, so the search also runs for
    // the cleared row, whose text is empty.
    box->setText(text);
    QCOMPARE(grid->activeRow(), row);
    // activeRow counts from 1 and currentRow from 0, so both checks name the same row.
    QCOMPARE(grid->currentRow(), row - 1);
    d.dialog.reject();
}

void tst_frmReportSet::saveWritesOrderAndVisibility()
{
    Databases db;
    qv::test::MessageRecorder messages;
    // These are the rows outside the common-report set, which the save must leave exactly as they
    // were.
    const QStringList otherRows = rows(gConnLocal, "select * from ElementPosition where FAppType<>0 or FDetailFuncType<>3");
    Dialog d;
    // Right list: 销售日报, 应收账款明细表, 采购日报.
    d.fpRight->SetActiveCell(1, 2);
    // Removing right row 2 sends 采购日报 to the end of the left list, and adding the last left row
    // brings it back after the report.
    d.click("cmdDelete");
    d.fpLeft->SetActiveCell(1, d.fpLeft->maxRows());
    d.click("cmdAdd");
    QCOMPARE(captions(d.fpRight), (QStringList{"销售日报", "应收账款明细表", "采购日报"}));
    d.click("cmdOK");

    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
    QCOMPARE(messages.last().icon, MessagePresenter::Icon::Information);
    // The save shows its message but leaves the dialog open.
    QVERIFY(d.dialog.isVisible());
    // An element's order counts the reports before it.
    QCOMPARE(shownElements(), (QStringList{"销售日报@1", "采购日报@3"}));
    // Of the type-1 reports only 101 stays visible, matching the right list; 二类报表 is untouched.
    QCOMPARE(visibleReports(), (QStringList{"应收账款明细表", "二类报表"}));
    QCOMPARE(rows(gConnLocal, "select * from ElementPosition where FAppType<>0 or FDetailFuncType<>3"), otherRows);
    // HasSaved turns true once moved rows have been saved.
    QVERIFY(d.dialog.HasSaved());

    // Saved: closing asks nothing.
    d.dialog.reject();
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(messages.count(), 1);
}

void tst_frmReportSet::saveWithoutMovesDoesNotAskForARebuild()
{
    Databases db;
    qv::test::MessageRecorder messages;
    Dialog d;
    d.click("cmdOK");
    QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
    // With nothing moved the saved orders stay 1 and 2, and HasSaved stays false although the save
    // succeeds.
    QCOMPARE(shownElements(), (QStringList{"销售日报@1", "采购日报@2"}));
    QVERIFY(!d.dialog.HasSaved());
    d.dialog.reject();
}

void tst_frmReportSet::closeAsksWhenMovesAreUnsaved_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    // Cancel keeps the dialog open with its move. No closes it without writing. Yes saves, shows
    // the success message and closes.
    QTest::newRow("exit, cancel") << "exit" << int(MessagePresenter::Cancel) << false << false;
    QTest::newRow("close box, cancel") << "close" << int(MessagePresenter::Cancel) << false << false;
    QTest::newRow("exit, no") << "exit" << int(MessagePresenter::No) << true << false;
    QTest::newRow("exit, yes") << "exit" << int(MessagePresenter::Yes) << true << true;
    QTest::newRow("close box, yes") << "close" << int(MessagePresenter::Yes) << true << true;
}

void tst_frmReportSet::closeAsksWhenMovesAreUnsaved()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    Databases db;
    qv::test::MessageRecorder messages;
    const QStringList before = localSnapshot();
    Dialog d;
    // With no active cell set, add moves left row 1, 库存台账, as the check on the right list further
    // down shows.
    d.click("cmdAdd");
    messages.enqueueAnswer(answer);
    if (how == "exit")
        d.click("cmdExit");
    else
        d.dialog.close();

    QCOMPARE(messages.boxes().first().text, QStringLiteral("数据已改动,是否保存?"));
    QCOMPARE(messages.boxes().first().title, QStringLiteral("宁伽提示"));
    QCOMPARE(messages.boxes().first().icon, MessagePresenter::Icon::Question);
    QCOMPARE(messages.boxes().first().buttons, MessagePresenter::Buttons::YesNoCancel);
    QCOMPARE(d.dialog.isVisible(), !closed);
    // The local table changes only when the answer was Yes.
    QCOMPARE(localSnapshot() != before, saved);
    QCOMPARE(d.dialog.HasSaved(), saved);
    if (saved)
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
    if (!closed) {
        QCOMPARE(captions(d.fpRight), kRightAtStart + QStringList{"库存台账"});
        // The dialog is still open after Cancel, so answering No closes it and cleanup finds no
        // visible window.
        messages.enqueueAnswer(MessagePresenter::No);
        d.dialog.reject();
    }
}

// No button is the cancel button: Esc neither closes the dialog nor asks, wherever the focus is.
void tst_frmReportSet::escapeDoesNothing()
{
    Databases db;
    qv::test::MessageRecorder messages;
    Dialog d;
    d.click("cmdAdd");
    // Esc goes to a grid, a search box and a button in turn.
    for (QWidget *focus : {static_cast<QWidget *>(d.fpLeft), static_cast<QWidget *>(d.txtRight),
                           static_cast<QWidget *>(d.button("cmdOK"))})
        QTest::keyClick(focus, Qt::Key_Escape);
    // Processing events lets any close or question that Esc might have queued happen before the
    // checks.
    QCoreApplication::processEvents();
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(messages.count(), 0);
    QCOMPARE(captions(d.fpRight), kRightAtStart + QStringList{"库存台账"});
    messages.enqueueAnswer(MessagePresenter::No);
    d.click("cmdExit");
    QVERIFY(!d.dialog.isVisible());
}

void tst_frmReportSet::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QStringList>("localExtra");
    QTest::addColumn<QStringList>("acctExtra");
    // Each row makes a different step of the save fail. In the first, 102's update to visible is
    // aborted. In the second, the account set's commit fails. In the third, the local commit
    // fails.
    QTest::newRow("a statement fails") << QStringList{}
                                       << QStringList{"CREATE TRIGGER Locked BEFORE UPDATE ON t_Rpt_Content_Zolt"
                                                      " WHEN NEW.FRptID = 102 AND NEW.FVisibleInList = '1'"
                                                      " BEGIN SELECT RAISE(ABORT, 'report locked'); END"};
    QTest::newRow("account set commit fails") << QStringList{}
                                              << commitFailsOnShow("t_Rpt_Content_Zolt", "FVisibleInList");
    // The account set was committed by then: its rows are put back.
    QTest::newRow("local commit fails") << commitFailsOnShow("ElementPosition", "FisShow") << QStringList{};
}

void tst_frmReportSet::failedSaveKeepsEverything()
{
    QFETCH(QStringList, localExtra);
    QFETCH(QStringList, acctExtra);
    Databases db(localExtra, acctExtra);
    qv::test::MessageRecorder messages;
    const QStringList local = localSnapshot();
    const QStringList acct = acctSnapshot();
    Dialog d;
    d.fpLeft->SetActiveCell(1, 4); // 应付账款明细表
    d.click("cmdAdd");
    const QStringList right = captions(d.fpRight);
    // The save marks 102 visible and rewrites the shown elements, which are the updates that each
    // row's trigger watches.
    d.click("cmdOK");

    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("保存失败!"));
    QCOMPARE(messages.last().icon, MessagePresenter::Icon::Information);
    // Both tables equal their snapshots and neither connection is left in a transaction, whichever
    // database failed.
    QCOMPARE(localSnapshot(), local);
    QCOMPARE(acctSnapshot(), acct);
    QVERIFY(!gConnLocal->inTransaction() && !gConnAcct->inTransaction());
    // The moved rows stay in the lists, so the user can try again.
    QCOMPARE(captions(d.fpRight), right);
    QVERIFY(!d.dialog.HasSaved());

    // "Yes" to the close question saves again; it fails again, so the dialog stays with the moves.
    messages.clear();
    messages.enqueueAnswer(MessagePresenter::Yes);
    d.dialog.reject();
    // The two messages are the close question and the repeated failure.
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.last().text, QStringLiteral("保存失败!"));
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(captions(d.fpRight), right);

    messages.enqueueAnswer(MessagePresenter::No);
    d.dialog.reject();
    QVERIFY(!d.dialog.isVisible());
    // Closing with No writes nothing to the catalogue.
    QCOMPARE(acctSnapshot(), acct);
}

void tst_frmReportSet::failedRestoreOfTheAccountSetIsTold()
{
    // The local commit fails after the account set was written, and the account set refuses to
    // take back its old rows (a report whose flag was Null cannot be set to Null again).
    Databases db(commitFailsOnShow("ElementPosition", "FisShow"),
                 {"INSERT INTO t_Rpt_Content_Zolt VALUES (104,'费用明细表',1,NULL)",
                  "CREATE TRIGGER NoNull BEFORE UPDATE ON t_Rpt_Content_Zolt WHEN NEW.FVisibleInList IS NULL"
                  " BEGIN SELECT RAISE(ABORT, 'flag required'); END"});
    qv::test::MessageRecorder messages;
    const QStringList local = localSnapshot();
    Dialog d;
    // Add moves 库存台账, so the save marks it shown. The local trigger then breaks the commit after
    // the catalogue was written, and putting 104's flag back to Null aborts.
    d.click("cmdAdd");
    d.click("cmdOK");
    QCOMPARE(messages.count(), 1);
    // The message starts with the save failure and goes on to tell of the failed restore.
    QVERIFY(messages.last().text.startsWith(QStringLiteral("保存失败!\n")));
    QVERIFY(messages.last().text.contains(QStringLiteral("未能恢复")));
    // The local rows are unchanged; the catalogue is not compared here.
    QCOMPARE(localSnapshot(), local);
    QVERIFY(!gConnLocal->inTransaction() && !gConnAcct->inTransaction());
    QVERIFY(!d.dialog.HasSaved());
    messages.enqueueAnswer(MessagePresenter::No);
    d.dialog.reject();
}

void tst_frmReportSet::resetRestoresTheDefaultSet()
{
    Databases db;
    qv::test::MessageRecorder messages;
    const QStringList local = localSnapshot();
    Dialog d;

    // No to the confirmation leaves both databases and HasSaved as they were.
    messages.enqueueAnswer(MessagePresenter::No);
    d.click("cmdReset");
    QCOMPARE(messages.last().text, QStringLiteral("是否确认恢复为默认设置?"));
    QCOMPARE(messages.last().icon, MessagePresenter::Icon::Question);
    QCOMPARE(messages.last().buttons, MessagePresenter::Buttons::YesNo);
    QCOMPARE(localSnapshot(), local);
    QCOMPARE(visibleReports(), (QStringList{"应收账款明细表", "二类报表"}));
    QVERIFY(!d.dialog.HasSaved());

    messages.enqueueAnswer(MessagePresenter::Yes);
    d.click("cmdReset");
    QCOMPARE(messages.count(), 2);
    // Yes copies the default from ElementPosition_BAK, which gives 库存台账, 销售日报 and Aging Report at
    // orders 1 to 3. It also hides every type-1 report, so only 二类报表 stays visible.
    QCOMPARE(shownElements(), (QStringList{"库存台账@1", "销售日报@2", "Aging Report@3"}));
    QCOMPARE(visibleReports(), QStringList{"二类报表"});
    // Both lists are reloaded from the reset tables.
    QCOMPARE(captions(d.fpRight), (QStringList{"库存台账", "销售日报", "Aging Report"}));
    QCOMPARE(captions(d.fpLeft),
             (QStringList{"采购日报", "应收款汇总", "应收账款明细表", "应付账款明细表", "毛利分析表"}));
    QVERIFY(d.dialog.HasSaved());
    d.dialog.reject();
    QVERIFY(!d.dialog.isVisible());
    // Both messages are confirmations: the reset shows no success message, and closing afterwards
    // asks nothing.
    QCOMPARE(messages.count(), 2);
}

void tst_frmReportSet::resetAfterMovesStillAsksToSave()
{
    Databases db;
    qv::test::MessageRecorder messages;
    Dialog d;
    d.click("cmdAddAll");
    messages.enqueueAnswer(MessagePresenter::Yes);
    // The reset discards the add-all and reloads the lists from the default.
    d.click("cmdReset");
    QCOMPARE(captions(d.fpRight), (QStringList{"库存台账", "销售日报", "Aging Report"}));

    // Yes saves the reloaded lists.
    d.fpLeft->SetActiveCell(1, 1); // 采购日报
    // A move after the reset marks the lists changed again, so closing asks; Yes then saves 采购日报
    // at order 4, after the three defaults.
    d.click("cmdAdd");
    messages.enqueueAnswer(MessagePresenter::Yes);
    d.dialog.reject();
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(messages.boxes().at(1).text, QStringLiteral("数据已改动,是否保存?"));
    QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
    QCOMPARE(shownElements(), (QStringList{"库存台账@1", "销售日报@2", "Aging Report@3", "采购日报@4"}));
    QVERIFY(d.dialog.HasSaved());
}

void tst_frmReportSet::failedResetChangesNothing()
{
    // The trigger refuses to turn any visible report hidden, which the reset must do for 101.
    Databases db({}, {"CREATE TRIGGER Locked BEFORE UPDATE ON t_Rpt_Content_Zolt"
                      " WHEN NEW.FVisibleInList = '0' AND OLD.FVisibleInList = '1'"
                      " BEGIN SELECT RAISE(ABORT, 'catalogue locked'); END"});
    qv::test::MessageRecorder messages;
    const QStringList local = localSnapshot();
    const QStringList acct = acctSnapshot();
    Dialog d;
    messages.enqueueAnswer(MessagePresenter::Yes);
    d.click("cmdReset");
    // The messages are the confirmation and one error.
    QCOMPARE(messages.count(), 2);
    QVERIFY(messages.last().text.startsWith(QStringLiteral("恢复默认设置失败!\n")));
    // The abort is reported with datatext::Conflict at the end of the message.
    QVERIFY2(messages.last().text.endsWith(qv::platform::datatext::Conflict), qPrintable(messages.last().text));
    QCOMPARE(messages.last().icon, MessagePresenter::Icon::Critical);
    QCOMPARE(localSnapshot(), local);
    QCOMPARE(acctSnapshot(), acct);
    // The lists stay as loaded, and neither database is written.
    QCOMPARE(captions(d.fpRight), kRightAtStart);
    QVERIFY(!d.dialog.HasSaved());
    d.dialog.reject();
    QVERIFY(!d.dialog.isVisible());
}

void tst_frmReportSet::withoutConnectionsNothingIsWritten()
{
    Databases db;
    const QStringList local = localSnapshot();
    // With the account-set connection closed, the dialog loads empty lists and shows no message.
    gConnAcct->close();
    qv::test::MessageRecorder messages;
    Dialog d;
    QCOMPARE(d.fpLeft->maxRows(), 0);
    QCOMPARE(d.fpRight->maxRows(), 0);
    QCOMPARE(messages.count(), 0);
    d.click("cmdOK");
    QCOMPARE(messages.last().text, QStringLiteral("保存失败!"));
    messages.enqueueAnswer(MessagePresenter::Yes);
    d.click("cmdReset");
    QCOMPARE(messages.count(), 2); // the question only
    // The local table is unchanged, although its own connection is still open.
    QCOMPARE(localSnapshot(), local);
    QVERIFY(!d.dialog.HasSaved());
    d.dialog.reject();
}

void tst_frmReportSet::unreadableListsAreShownAndTheDialogCloses()
{
    // Dropping the catalogue makes the first read fail, unlike a closed connection, which only
    // yields empty lists.
    Databases db({}, {"DROP TABLE t_Rpt_Content_Zolt"});
    qv::test::MessageRecorder messages;
    frmReportSet dialog;
    // exec() returns Rejected with no answer queued: the dialog reports the read error and closes
    // itself.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.last().text.startsWith(QStringLiteral("读取报表列表失败!\n")));
    // The message ends with the statement error text.
    QVERIFY2(messages.last().text.endsWith(qv::platform::datatext::Statement), qPrintable(messages.last().text));
    QCOMPARE(messages.last().icon, MessagePresenter::Icon::Critical);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.HasSaved());
}

QV_TEST_MAIN(tst_frmReportSet)
#include "tst_frmreportset.moc"
