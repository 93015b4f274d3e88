// Report import on a demo account set: a definition file picked in the import dialog is written
// into t_Rpt_Content; a malformed file is shown and changes nothing; existing reports are replaced
// only when the user agrees.
#include "standinsfixture.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/ui/messagepresenter.h"
#include "testmain.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

using namespace qv::platform;

namespace {

const QByteArray kGoodFile = R"({
  "format": "QAVReportDefinition", "version": 1,
  "reports": [
    { "id": 2101, "name": "门店日报", "nameCht": "門店日報", "nameEn": "Store Daily", "subsystem": "曜岚报表",
      "type": 1, "sql": "select FDate, sum(FAmount) from ICSaleEntry group by FDate" },
    { "id": 2102, "name": "库存说明", "subsystem": "曜岚报表", "type": 2, "visible": false,
      "description": "月末库存的说明" }
  ]
})";

// The toolkit in simplified Chinese, its default locale and its own texts, as the console sets it up
// for its language, for the scope's life.
class ChineseToolkit
{
public:
    // Loads the toolkit's own simplified-Chinese texts from the Qt translations folder and
    // installs the translator even when loading failed, so isLoaded() lets each test check it. It
    // also makes Chinese/China the default locale without group separators, so a size of 1023
    // reads 1023 and not 1,023.
    ChineseToolkit()
    {
        m_loaded = m_qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QCoreApplication::installTranslator(&m_qtTexts);
        QLocale locale(QLocale::Chinese, QLocale::China);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(locale);
    }
    // Undoes both settings, so the tests that follow in this process run under the system locale
    // and without these texts.
    ~ChineseToolkit()
    {
        QCoreApplication::removeTranslator(&m_qtTexts);
        QLocale::setDefault(QLocale::system());
    }
    bool isLoaded() const { return m_loaded; }

private:
    // Kept as a member because the application holds only a pointer to an installed translator; it
    // must outlive the scope's use.
    QTranslator m_qtTexts;
    // Stays false when the translation file is not found; both file-list tests fail on that first.
    bool m_loaded = false;
};

} // namespace

// Each test function runs once per engine row added by initTestCase_data, on a fresh account-set
// copy made by init().
class TestReportImport : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs on a SQLite file and on the test PostgreSQL server.
    void initTestCase_data() { qv::test::addEngineRows(); }
    // Checks only the shared temporary folder. Every test's files land in it, told apart by m_run.
    void initTestCase();
    // Skips the row when its engine can't start. It bumps m_run, takes a fresh database copy,
    // clears the recorded message boxes and routes messages to them. It then creates the import
    // component anew, so HasChanged starts clean for every test.
    void init();
    // Frees the component before the presenter scope, the reverse of init(). It fails the test if
    // any modal window is still open, since that would hang the next test's dialog handling.
    void cleanup();

    void importsTheReportsOfAGoodFile();
    void existingReportsAreReplacedOnlyWhenConfirmed_data();
    void existingReportsAreReplacedOnlyWhenConfirmed();
    void malformedFileChangesNothing_data();
    void malformedFileChangesNothing();
    void cancelledDialogImportsNothing();
    void fileListFollowsTheApplicationLanguage();
    void fileListColumnsFitTheirTexts();
    void propertyStringWithoutAccountSetIsAnError();

private:
    // Writes report<m_run>.json into the shared folder, truncating an earlier file of that name.
    // On a short write it aborts the whole program rather than failing one test.
    QString writeFile(const QByteArray &contents);
    // Runs Import with the file picked in its dialog (an empty path cancels the dialog).
    bool runImport(const QString &path, int version = 1);
    // Opens its own connection on every call. The column name is spliced into the SQL and the id
    // is bound. An absent report gives an invalid QVariant, which the malformed-file test relies
    // on.
    QVariant field(qint32 id, const QString &column);
    // Counts every row of t_Rpt_Content, so a difference from an earlier count shows how many
    // reports an import added.
    int reportCount();
    // Files of these sizes in the dialog's folder; their names.
    QStringList writeFilesOfSizes(const QList<int> &sizes);
    // Runs Import, hands its file dialog's file list to the check and leaves the dialog.
    void inFileList(const std::function<void(QTreeView *)> &check);
    // The row of the file list that shows that name, once the list has read it; -1 if it never does.
    static int rowShown(QTreeView *view, const QString &name);

    // One folder for the whole run. It is both the folder Import's dialog opens in and where every
    // written file goes.
    QTemporaryDir m_dir;
    standins::AccountSetCopies m_sets;
    // Replaced in each init(); the previous copy goes away when the new one is assigned.
    std::unique_ptr<qv::test::TestDatabase> m_db;   // this test's copy
    // Counts init() calls across tests and engine rows. File and folder names carry it, so no two
    // tests share a name in the shared folder.
    int m_run = 0;
    // Records every message the component shows and supplies queued answers to its questions.
    RecordingPresenter m_boxes;
    // While alive, makes m_boxes the presenter the component's messages go to.
    std::unique_ptr<PresenterScope> m_scope;
    ComPtr m_import;
};

void TestReportImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestReportImport::init()
{
    if (const QString why = qv::test::beginEngineRow(); !why.isEmpty())
        QSKIP(qPrintable(why));
    ++m_run;
    // Every test imports into its own copy of the account set.
    m_db = m_sets.freshCopy(qv::test::currentEngine());
    QVERIFY2(m_db->isAvailable(), qPrintable(m_db->error()));
    m_boxes.clear();
    m_scope = std::make_unique<PresenterScope>(&m_boxes);
    m_import = ComponentRegistry::instance().create(QStringLiteral("QavUJReportInOrOut.clsMain"));
}

void TestReportImport::cleanup()
{
    m_import.reset();
    m_scope.reset();
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QString TestReportImport::writeFile(const QByteArray &contents)
{
    // In the third test run this gives <folder>/report3.json.
    const QString path = m_dir.filePath(QStringLiteral("report%1.json").arg(m_run));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write the definition file");
    return path;
}

bool TestReportImport::runImport(const QString &path, int version)
{
    // Registered before Import runs, so it acts on the file dialog Import opens.
    standins::onModal<QFileDialog>([path](QFileDialog *dialog) {
        if (path.isEmpty())
            return;   // left open: rejected
        // Typed as the user does: selectFile leaves the name field alone while it has the focus.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    // Set before the call. Only the good-file test uses a value other than 1 (it passes 3).
    dispatch::set(m_import.get(), QStringLiteral("Version"), version);
    // Import gets a property string for this database (with 2, the value later found in FOwner)
    // and the folder. Its Boolean result is returned unchanged.
    return dispatch::call(m_import.get(), QStringLiteral("Import"),
                          {standins::propsStringWith(m_db->connectionString(), 2), m_dir.path()})
        .toBool();
}

QVariant TestReportImport::field(qint32 id, const QString &column)
{
    Connection connection;
    connection.open(m_db->connectionString());
    RecordsetPtr rs =
        connection.execute(QStringLiteral("select %1 from t_Rpt_Content where FRptID = ?").arg(column), {id});
    // No row gives an invalid QVariant; otherwise the first column of the first row.
    return rs->isEof() ? QVariant() : rs->value(0);
}

int TestReportImport::reportCount()
{
    Connection connection;
    connection.open(m_db->connectionString());
    return connection.execute(QStringLiteral("select count(*) from t_Rpt_Content"))->value(0).toInt();
}

QStringList TestReportImport::writeFilesOfSizes(const QList<int> &sizes)
{
    QStringList names;
    for (int size : sizes) {
        // For size 17 in run 4 the name is "17字节4.json".
        names << QStringLiteral("%1字节%2.json").arg(size).arg(m_run);
        QFile file(m_dir.filePath(names.constLast()));
        // The contents are only padding; the list's size column is what the tests read.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
            qFatal("cannot write a file of the folder");
    }
    return names;
}

void TestReportImport::inFileList(const std::function<void(QTreeView *)> &check)
{
    // The dialog is never accepted, so Import must return false, which the check below requires.
    // Capturing by reference holds because the handler runs inside that call.
    standins::onModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        check(view);
    });
    QVERIFY(!dispatch::call(m_import.get(), QStringLiteral("Import"),
                            {standins::propsStringWith(m_db->connectionString(), 2), m_dir.path()})
                 .toBool());
}

int TestReportImport::rowShown(QTreeView *view, const QString &name)
{
    const QAbstractItemModel *model = view->model();
    // Scans only the rows directly under the view's root, comparing the name column.
    const auto row = [&] {
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            if (model->index(row, 0, view->rootIndex()).data().toString() == name)
                return row;
        }
        return -1;
    };
    // The list reads the folder in the background, so this keeps processing events until the name
    // appears or qWaitFor's timeout passes. The row is then looked up again, giving -1 after a
    // timeout.
    QTest::qWaitFor([&] { return row() >= 0; });
    return row();
}

void TestReportImport::importsTheReportsOfAGoodFile()
{
    const int before = reportCount();
    // Version 3 here, unlike the default 1 used elsewhere.
    QVERIFY(runImport(writeFile(kGoodFile), 3));
    QVERIFY(dispatch::get(m_import.get(), QStringLiteral("HasChanged")).toBool());
    // Exactly one box: the success message, with no question, because both ids are new.
    QCOMPARE(m_boxes.count(), 1);
    QCOMPARE(m_boxes.last().text, QStringLiteral("成功导入 2 张报表。"));
    QCOMPARE(m_boxes.last().title, QStringLiteral("宁伽提示"));

    // +2 means both reports were inserted and none replaced an existing row.
    QCOMPARE(reportCount(), before + 2);
    QCOMPARE(field(2101, QStringLiteral("FRptName")).toString(), QStringLiteral("门店日报"));
    QCOMPARE(field(2101, QStringLiteral("FRptName_Cht")).toString(), QStringLiteral("門店日報"));
    QCOMPARE(field(2101, QStringLiteral("FSysName")).toString(), QStringLiteral("曜岚报表"));
    QCOMPARE(field(2101, QStringLiteral("FOwner")).toInt(), 2);   // the importing user
    // 2101 has no "visible" key in the file and comes out as "1"; 2102's explicit false gives "0".
    QCOMPARE(field(2101, QStringLiteral("FVisibleInList")).toString(), QStringLiteral("1"));
    // FRptData holds a JSON object whose title is the report name and whose sql is the file's
    // query.
    const QJsonObject data = QJsonDocument::fromJson(field(2101, QStringLiteral("FRptData")).toByteArray()).object();
    QCOMPARE(data.value(QLatin1String("title")).toString(), QStringLiteral("门店日报"));
    QVERIFY(data.value(QLatin1String("sql")).toString().startsWith(QLatin1String("select")));
    QCOMPARE(field(2102, QStringLiteral("FRptType")).toInt(), 2);
    QCOMPARE(field(2102, QStringLiteral("FVisibleInList")).toString(), QStringLiteral("0"));
}

void TestReportImport::existingReportsAreReplacedOnlyWhenConfirmed_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("replace") << int(MessagePresenter::Yes);
    QTest::newRow("keep") << int(MessagePresenter::No);
}

void TestReportImport::existingReportsAreReplacedOnlyWhenConfirmed()
{
    QFETCH(int, answer);
    // Report 1001 already exists in the demo account set; its name is checked to be non-empty so
    // the question text can be matched against it.
    const QString oldName = field(1001, QStringLiteral("FRptName")).toString();
    QVERIFY(!oldName.isEmpty());
    const int before = reportCount();
    // Queued before the run, so it answers the question that the existing report 1001 raises.
    m_boxes.enqueueAnswer(answer);
    const bool replaced = answer == MessagePresenter::Yes;
    // Mixes a new report (2103) with the existing 1001. On Yes the count grows by 1 (2103 added,
    // 1001 replaced in place). On No Import returns false and the count stays the same, so 2103 is
    // not added either.
    const QByteArray file = R"json({"format": "QAVReportDefinition", "version": 1, "reports": [
        {"id": 2103, "name": "新报表", "subsystem": "曜岚报表", "description": "d"},
        {"id": 1001, "name": "销售日报表(新)", "subsystem": "曜岚报表", "sql": "with x as (select 1) select * from x"}]})json";
    QCOMPARE(runImport(writeFile(file)), replaced);
    // first() because on Yes another box may follow the question.
    QCOMPARE(m_boxes.boxes().first().icon, MessagePresenter::Icon::Question);
    // The question names the existing report as its id, a space, then its current name.
    QVERIFY2(m_boxes.boxes().first().text.contains(QStringLiteral("1001 ") + oldName), qPrintable(m_boxes.boxes().first().text));
    QCOMPARE(field(1001, QStringLiteral("FRptName")).toString(), replaced ? QStringLiteral("销售日报表(新)") : oldName);
    QCOMPARE(reportCount(), before + (replaced ? 1 : 0));
    QCOMPARE(dispatch::get(m_import.get(), QStringLiteral("HasChanged")).toBool(), replaced);
}

void TestReportImport::malformedFileChangesNothing_data()
{
    // Each row pairs a file with a fragment that the error text must contain.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("fault");
    const QByteArray head = R"({"format": "QAVReportDefinition", "version": 1, "reports": [)";
    // Valid on its own; its id 2201 is checked to be absent after each rejected file.
    const QByteArray good = R"({"id": 2201, "name": "好报表", "subsystem": "s", "description": "d"})";
    QTest::newRow("not JSON") << QByteArray("<report/>") << "JSON";
    QTest::newRow("another JSON document") << QByteArray(R"({"reports": []})") << "format";
    QTest::newRow("version past every whole number")
        << QByteArray(R"({"format": "QAVReportDefinition", "version": 1e19, "reports": [)" + good + "]}") << "版本";
    QTest::newRow("newer format version")
        << QByteArray(R"({"format": "QAVReportDefinition", "version": 2, "reports": [)" + good + "]}") << "版本";
    QTest::newRow("no reports") << QByteArray(head + "]}") << "reports";
    QTest::newRow("report without a name")
        << QByteArray(head + good + R"(, {"id": 2202, "subsystem": "s", "description": "d"}]})") << "第 2 张报表";
    QTest::newRow("id as text")
        << QByteArray(head + R"({"id": "2202", "name": "n", "subsystem": "s", "description": "d"}]})") << "id";
    // 2147483648 is one more than the largest qint32, 2147483647.
    QTest::newRow("id one past the largest")
        << QByteArray(head + R"({"id": 2147483648, "name": "n", "subsystem": "s", "description": "d"}]})") << "id";
    QTest::newRow("id zero")
        << QByteArray(head + R"({"id": 0, "name": "n", "subsystem": "s", "description": "d"}]})") << "id";
    QTest::newRow("id beyond 64 bits")
        << QByteArray(head + R"({"id": 1.1e49, "name": "n", "subsystem": "s", "description": "d"}]})") << "id";
    // The same report twice, so the duplicate is id 2201.
    QTest::newRow("duplicate ids") << QByteArray(head + good + "," + good + "]}") << "重复";
    QTest::newRow("query that is no select")
        << QByteArray(head + R"({"id": 2203, "name": "n", "subsystem": "s", "sql": "delete from t_User"}]})")
        << "select";
    QTest::newRow("neither query nor description")
        << QByteArray(head + R"({"id": 2204, "name": "n", "subsystem": "s"}]})") << "description";
}

void TestReportImport::malformedFileChangesNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, fault);
    const int before = reportCount();
    // Returns false, leaves HasChanged unset and shows exactly one critical box. Its text starts
    // with a fixed heading, followed by the row's fault.
    QVERIFY(!runImport(writeFile(contents)));
    QVERIFY(!dispatch::get(m_import.get(), QStringLiteral("HasChanged")).toBool());
    QCOMPARE(m_boxes.count(), 1);
    QCOMPARE(m_boxes.last().icon, MessagePresenter::Icon::Critical);
    QVERIFY2(m_boxes.last().text.startsWith(QStringLiteral("报表定义文件有误，没有导入任何报表。")),
             qPrintable(m_boxes.last().text));
    QVERIFY2(m_boxes.last().text.contains(fault), qPrintable(m_boxes.last().text));
    QCOMPARE(reportCount(), before);
    // Even where the file's earlier reports are valid, none of them is written.
    QVERIFY(!field(2201, QStringLiteral("FRptName")).isValid());
}

void TestReportImport::cancelledDialogImportsNothing()
{
    const int before = reportCount();
    // An empty path leaves the dialog unanswered; no message box follows and no row is written.
    QVERIFY(!runImport(QString()));
    QCOMPARE(m_boxes.count(), 0);
    QCOMPARE(reportCount(), before);
}

// The file list speaks the application's language (the console sets it from its own), not the
// system's: a folder's type, the files' sizes and the modification times, under the C locale too.
void TestReportImport::fileListFollowsTheApplicationLanguage()
{
    // Lives to the end of the function, so the dialog opened below is built under the Chinese
    // locale and texts.
    const ChineseToolkit chinese;
    QVERIFY(chinese.isLoaded());
    const QString folderName = QStringLiteral("子目录%1").arg(m_run);
    QVERIFY(QDir(m_dir.path()).mkpath(folderName));
    // Read before the files are written next to the folder, not inside it, so the folder's time
    // stays as read.
    const QDateTime modified = QFileInfo(m_dir.filePath(folderName)).lastModified();
    const QStringList files = writeFilesOfSizes({0, 17, 257});

    QStringList shown;
    inFileList([&](QTreeView *view) {
        const int folder = rowShown(view, folderName);
        QVERIFY(folder >= 0);
        // Column 2 is the folder's type and column 3 its modification time.
        for (int column : {2, 3})
            shown << view->model()->index(folder, column, view->rootIndex()).data().toString();
        for (const QString &file : files)
            shown << view->model()->index(rowShown(view, file), 1, view->rootIndex()).data().toString();
    });
    QCOMPARE(shown, QStringList({QStringLiteral("文件夹"), modified.toString(QStringLiteral("yyyy/M/d HH:mm")),
                                 QStringLiteral("0 字节"), QStringLiteral("17 字节"), QStringLiteral("257 字节")}));
}

// Sizes, types and times show whole in the file list, however long they are in the language.
void TestReportImport::fileListColumnsFitTheirTexts()
{
    const ChineseToolkit chinese;
    QVERIFY(chinese.isLoaded());
    // Sizes of 7, 1023 and 2097152 bytes, plus a folder, give size, type and time texts of
    // differing lengths.
    const QStringList files = writeFilesOfSizes({7, 1023, 2 * 1024 * 1024});
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("子目录%1").arg(m_run)));

    inFileList([&](QTreeView *view) {
        // Waits for the last file written, so the rows to be measured have been read.
        QVERIFY(rowShown(view, files.constLast()) >= 0);
        // Through this base pointer the public sizeHintForColumn is reachable; QTreeView declares
        // it protected.
        const QAbstractItemView *list = view;
        for (int column : {1, 2, 3}) {
            // Retried, because the header may resize its sections after the rows arrive.
            QTRY_VERIFY2(view->header()->sectionSize(column) >= list->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("column %1: %2 of %3 pixels")
                                        .arg(column)
                                        .arg(view->header()->sectionSize(column))
                                        .arg(list->sizeHintForColumn(column))));
        }
    });
}

void TestReportImport::propertyStringWithoutAccountSetIsAnError()
{
    // The property string has no ConnectString, so Import throws a ComError, and afterwards no
    // dialog is left open.
    QVERIFY_THROWS_EXCEPTION(ComError, dispatch::call(m_import.get(), QStringLiteral("Import"),
                                                      {QStringLiteral("UserName=admin;UserID=1;")}));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QV_TEST_MAIN(TestReportImport)
#include "tst_reportimport.moc"
