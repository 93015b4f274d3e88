// The favourites editor on a demo account set: listing a user's favourites by kind, adding,
// reordering and removing, and what OK and Cancel leave in t_UserMenuStore.
#include "standinsfixture.h"

#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/data/connection.h"
#include "testmain.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::platform;

namespace {

// Collects each row's text in display order, so comparing against stored() also checks the order
// the editor shows.
QStringList items(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Picks the item whose whole text matches and makes it current; returns false when no item matches
// so the caller's QVERIFY fails at that step.
bool select(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->setCurrentItem(found.first());
    return true;
}

// Clicks the dialog button with that object name; the test is marked failed, with the name as the
// message, if the button is missing or disabled.
void click(QDialog *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    button->click();
}

} // namespace

// Drives the favourites editor of the QAVMenuStore.MenuStore component through its ShowSetting
// call, then checks both its answer and the t_UserMenuStore rows it leaves behind.
class TestMenuStore : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs on a SQLite file and on the test PostgreSQL server.
    void initTestCase_data() { qv::test::addEngineRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void listsTheUsersFavouritesByKind_data();
    void listsTheUsersFavouritesByKind();
    void addReorderRemoveAndSave();
    void nothingSavedWithoutAChange_data();
    void nothingSavedWithoutAChange();
    void badArgumentsAreClearErrors_data();
    void badArgumentsAreClearErrors();

private:
    DictionaryPtr arguments(const QVariant &userId) const;
    // Shows the editor, runs drive inside it and returns the answer's "isSetting".
    bool showSetting(const QVariant &userId, std::function<void(QDialog *)> drive);
    QStringList stored(int userId, int kind, const QString &column = QStringLiteral("FShowCaption"));

    // Temporary directory whose path supplies the AcctID argument; initTestCase checks that it was
    // created.
    QTemporaryDir m_dir;
    // Source of the per-test database copies handed out in init().
    standins::AccountSetCopies m_sets;
    std::unique_ptr<qv::test::TestDatabase> m_db;   // this test's copy
};

void TestMenuStore::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestMenuStore::init()
{
    // A non-empty reason from beginEngineRow means this engine row cannot run here, so the test is
    // skipped rather than failed.
    if (const QString why = qv::test::beginEngineRow(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // Every test edits its own copy of the account set.
    m_db = m_sets.freshCopy(qv::test::currentEngine());
    QVERIFY2(m_db->isAvailable(), qPrintable(m_db->error()));
}

void TestMenuStore::cleanup()
{
    // A modal editor left open would catch the next test's onModal handler, so each test must end
    // with no modal widget.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Builds the dictionary that ShowSetting takes; only UserID varies between callers, and
// badArgumentsAreClearErrors overwrites CnnStr afterwards.
DictionaryPtr TestMenuStore::arguments(const QVariant &userId) const
{
    DictionaryPtr dict = newDictionary();
    dict->setItem(QStringLiteral("CnnStr"), m_db->connectionString());
    dict->setItem(QStringLiteral("UserID"), userId);
    dict->setItem(QStringLiteral("AcctName"), QStringLiteral("曜岚商贸演示账套"));
    dict->setItem(QStringLiteral("AcctID"), m_dir.filePath(QStringLiteral("demo.dat")));
    return dict;
}

bool TestMenuStore::showSetting(const QVariant &userId, std::function<void(QDialog *)> drive)
{
    bool driven = false;
    // The handler is registered before the call because ShowSetting blocks in the modal dialog and
    // only returns once drive has closed it.
    standins::onModal<QDialog>([&](QDialog *dialog) {
        driven = true;
        drive(dialog);
    });
    ComPtr store = ComponentRegistry::instance().create(QStringLiteral("QAVMenuStore.MenuStore"));
    DictionaryPtr dict = arguments(userId);
    QVariantList args{objectVariant(dict.get())};
    ComPtr answer = adopt(variantObject(dispatch::callByRef(store.get(), QStringLiteral("ShowSetting"), args)));
    auto *result = qobject_cast<Dictionary *>(answer.get());
    // qFatal stops the whole run: without a dictionary answer there is no result to compare.
    if (!driven || !result || !result->exists(QStringLiteral("isSetting")))
        qFatal("the favourites editor did not run or gave no answer");
    // Across these tests, the value is true only after OK with a saved change; Cancel, or OK with
    // nothing changed, gives false.
    return result->item(QStringLiteral("isSetting")).toBool();
}

// Reads one column of a user's favourites of one kind straight from the table, in ForderIndex
// order, as the expected side of each comparison.
QStringList TestMenuStore::stored(int userId, int kind, const QString &column)
{
    Connection connection;
    connection.open(m_db->connectionString());
    // The column name is put into the SQL text with arg(), while the user and kind are bound as
    // parameters.
    RecordsetPtr rs = connection.execute(QStringLiteral("select %1 from t_UserMenuStore where FUserID = ?"
                                                        " and FDetailFuncType = ? order by ForderIndex")
                                             .arg(column),
                                         {userId, kind});
    QStringList values;
    for (; !rs->isEof(); rs->moveNext())
        values << rs->value(0).toString();
    return values;
}

void TestMenuStore::listsTheUsersFavouritesByKind_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("kind");
    QTest::newRow("documents of user 1") << 1 << 1;
    QTest::newRow("journals of user 1") << 1 << 2;
    QTest::newRow("reports of user 2") << 2 << 3;
    // User 99 has no rows, so the expected list is empty, yet the function list must still be
    // filled.
    QTest::newRow("user without favourites") << 99 << 1;
}

void TestMenuStore::listsTheUsersFavouritesByKind()
{
    QFETCH(int, userId);
    QFETCH(int, kind);
    const QStringList expected = stored(userId, kind);
    QStringList shown;
    int functions = 0;
    QVERIFY(!showSetting(userId, [&](QDialog *dialog) {
        auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("cboKind"));
        // The kind combo is zero-based, so kind 1 is index 0 and kind 3 is index 2.
        kinds->setCurrentIndex(kind - 1);
        shown = items(dialog->findChild<QListWidget *>(QStringLiteral("lstFavourites")));
        functions = dialog->findChild<QListWidget *>(QStringLiteral("lstFunctions"))->count();
        click(dialog, "cmdOK");
    }));
    QCOMPARE(shown, expected);
    QVERIFY(functions > 0);
}

void TestMenuStore::addReorderRemoveAndSave()
{
    // Worked trace with the four documents as P, S, W, X: adding R appends it, giving P S W X R;
    // Up gives P S W R X; removing P gives S W R X; S Down gives W S R X, which is the expected
    // list.
    const QStringList before = stored(1, 1);
    QCOMPARE(before, (QStringList{"采购订单", "销售订单", "外购入库单", "销售出库单"}));
    const QStringList otherUser = stored(2, 1);
    const QStringList journals = stored(1, 2);

    QStringList shown;
    QVERIFY(showSetting(QStringLiteral("1"), [&](QDialog *dialog) {
        auto *functions = dialog->findChild<QListWidget *>(QStringLiteral("lstFunctions"));
        auto *favourites = dialog->findChild<QListWidget *>(QStringLiteral("lstFavourites"));
        QVERIFY(select(functions, QStringLiteral("收款单")));
        click(dialog, "cmdAdd");
        // The added function becomes the current favourite, so cmdUp moves it without a separate
        // select.
        QCOMPARE(favourites->currentItem()->text(), QStringLiteral("收款单"));
        click(dialog, "cmdUp");
        QVERIFY(select(favourites, QStringLiteral("采购订单")));
        click(dialog, "cmdRemove");
        QVERIFY(select(favourites, QStringLiteral("销售订单")));
        click(dialog, "cmdDown");
        shown = items(favourites);
        click(dialog, "cmdOK");
    }));
    const QStringList expected{"外购入库单", "销售订单", "收款单", "销售出库单"};
    QCOMPARE(shown, expected);
    QCOMPARE(stored(1, 1), expected);
    // Saving renumbers ForderIndex from 1 with no gaps after the removal.
    QCOMPARE(stored(1, 1, QStringLiteral("ForderIndex")), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(stored(1, 1, QStringLiteral("FDoFuncMnuParam")).at(2),
             QStringLiteral("1000;QAVDemoFunc.Bill;arap;FBillType=Receive;收款单;False"));
    QCOMPARE(stored(1, 1, QStringLiteral("FClickCount")).at(2), QStringLiteral("0"));
    // Saving user 1's documents must leave other users and other kinds untouched.
    QCOMPARE(stored(2, 1), otherUser);
    QCOMPARE(stored(1, 2), journals);

    // The next editor shows what was saved.
    QVERIFY(!showSetting(1, [&](QDialog *dialog) {
        shown = items(dialog->findChild<QListWidget *>(QStringLiteral("lstFavourites")));
        click(dialog, "cmdOK");
    }));
    QCOMPARE(shown, expected);
}

void TestMenuStore::nothingSavedWithoutAChange_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("close");
    // Each row closes the editor in a way that must not write: Cancel after real changes, or OK
    // after only re-adding an existing favourite.
    QTest::newRow("changes cancelled") << true << "cmdCancel";
    QTest::newRow("OK without a change") << false << "cmdOK";
}

void TestMenuStore::nothingSavedWithoutAChange()
{
    QFETCH(bool, change);
    QFETCH(QString, close);
    const QStringList documents = stored(1, 1);
    const QStringList reports = stored(1, 3);
    QVERIFY(!showSetting(1, [&](QDialog *dialog) {
        auto *functions = dialog->findChild<QListWidget *>(QStringLiteral("lstFunctions"));
        auto *favourites = dialog->findChild<QListWidget *>(QStringLiteral("lstFavourites"));
        // Adding a favourite that is there already only selects it.
        QVERIFY(select(functions, QStringLiteral("销售订单")));
        click(dialog, "cmdAdd");
        // Re-adding an existing favourite keeps the count unchanged, and the item becomes current.
        QCOMPARE(favourites->count(), documents.size());
        QCOMPARE(favourites->currentItem()->text(), QStringLiteral("销售订单"));
        if (change) {
            click(dialog, "cmdRemove");
            // Index 2 switches to kind 3, so the change touches reports as well as documents; both
            // are checked after closing.
            dialog->findChild<QComboBox *>(QStringLiteral("cboKind"))->setCurrentIndex(2);
            QVERIFY(select(functions, QStringLiteral("利润表")));
            click(dialog, "cmdAdd");
        }
        // The close column holds the object name of the button to click.
        click(dialog, close.toLatin1().constData());
    }));
    QCOMPARE(stored(1, 1), documents);
    QCOMPARE(stored(1, 3), reports);
}

void TestMenuStore::badArgumentsAreClearErrors_data()
{
    QTest::addColumn<QString>("cnnStr");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("number");
    // Both bad user ids expect error number 13; an empty connection string expects number 5.
    QTest::newRow("user id with a statement") << "" << "1 or 1=1" << 13;
    QTest::newRow("empty user id") << "" << "" << 13;
    QTest::newRow("no connection") << "-" << "1" << 5;
}

void TestMenuStore::badArgumentsAreClearErrors()
{
    QFETCH(QString, cnnStr);
    QFETCH(QString, userId);
    QFETCH(int, number);
    ComPtr store = ComponentRegistry::instance().create(QStringLiteral("QAVMenuStore.MenuStore"));
    DictionaryPtr dict = arguments(userId);
    // "-" marks the row that replaces the real connection string with an empty one; the other rows
    // keep a working connection.
    if (cnnStr == QLatin1String("-"))
        dict->setItem(QStringLiteral("CnnStr"), QString());
    QVariantList args{objectVariant(dict.get())};
    try {
        dispatch::callByRef(store.get(), QStringLiteral("ShowSetting"), args);
        // Reached only if ShowSetting returned normally, which every row treats as a failure.
        QFAIL("no error");
    } catch (const ComError &e) {
        QCOMPARE(e.number(), number);
    }
    // A plain string where the dictionary belongs must also raise a ComError; its number is not
    // checked.
    QVariantList notADictionary{QStringLiteral("CnnStr=x")};
    QVERIFY_THROWS_EXCEPTION(ComError, dispatch::callByRef(store.get(), QStringLiteral("ShowSetting"), notADictionary));
}

QV_TEST_MAIN(TestMenuStore)
#include "tst_menustore.moc"
