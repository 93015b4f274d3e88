#include "platform/com/comerror.h"
#include "suite/common/acctcatalog.h"
#include "expecterror.h"
#include "testfiles.h"
#include "testmain.h"

#include <QTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace qv::suite;
using qv::platform::ComError;

using qv::test::writeFile;
using qv::test::readFile;

namespace {

const QByteArray kTwoSets = R"({
    "comment": "kept by every registration",
    "accountSets": [
        { "id": 5, "name": "宁波分公司账套", "connectionString": "Provider=SQLite;Data Source=/srv/nb.db;Initial Catalog=nb",
          "server": "nb-host" },
        { "id": 2, "name": "测试账套", "connectionString": "Provider=SQLite;Data Source=/srv/test.db;Initial Catalog=test" }
    ]
})";

} // namespace

class TestAcctCatalog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void missingFileIsAnEmptyCatalogue();
    void registerCreatesTheFileAndFindsTheEntry();
    void registerKeepsOtherEntriesAndUnknownKeys();
    void registerReplacesAnEntryInPlace();
    void registeringTheSameEntryAgainLeavesTheFileAlone();
    void damagedCatalogueIsReportedAndNeverOverwritten_data();
    void damagedCatalogueIsReportedAndNeverOverwritten();
    void brokenCatalogueSaysWhatToCheck_data();
    void brokenCatalogueSaysWhatToCheck();
    void badEntryIsRefused_data();
    void badEntryIsRefused();
    void sqliteConnectionString();
    void connectionStringRefusesUnsafePathsAndNames_data();
    void connectionStringRefusesUnsafePathsAndNames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestAcctCatalog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = AcctCatalog::pathInSuite(m_dir->path());
}

void TestAcctCatalog::missingFileIsAnEmptyCatalogue()
{
    QVERIFY(m_path.endsWith(QStringLiteral("/QAVCOM/AcctCatalog.json")));
    QVERIFY(AcctCatalog::load(m_path).isEmpty());
    QVERIFY(!AcctCatalog::find(m_path, 1).has_value());
}

void TestAcctCatalog::registerCreatesTheFileAndFindsTheEntry()
{
    const AcctCatalogEntry entry{1, QStringLiteral("曜岚商贸演示账套"),
                                 QStringLiteral("Provider=SQLite;Data Source=/x/demo.db;Initial Catalog=demo")};
    QVERIFY(AcctCatalog::registerEntry(m_path, entry));
    QCOMPARE(AcctCatalog::load(m_path), QList<AcctCatalogEntry>{entry});
    QCOMPARE(AcctCatalog::find(m_path, 1).value(), entry);
    const QJsonObject first = QJsonDocument::fromJson(readFile(m_path)).object()
                                  .value(QStringLiteral("accountSets")).toArray().first().toObject();
    QVERIFY(first.value(QStringLiteral("id")).isDouble());
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("曜岚商贸演示账套"));
}

void TestAcctCatalog::registerKeepsOtherEntriesAndUnknownKeys()
{
    writeFile(m_path, kTwoSets);
    const AcctCatalogEntry entry{1, QStringLiteral("曜岚商贸演示账套"),
                                 QStringLiteral("Provider=SQLite;Data Source=/x/demo.db;Initial Catalog=demo")};
    QVERIFY(AcctCatalog::registerEntry(m_path, entry));

    const QList<AcctCatalogEntry> entries = AcctCatalog::load(m_path);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).id, 5);
    QCOMPARE(entries.at(0).name, QStringLiteral("宁波分公司账套"));
    QCOMPARE(entries.at(1).id, 2);
    QCOMPARE(entries.at(2), entry);
    const QJsonObject root = QJsonDocument::fromJson(readFile(m_path)).object();
    QCOMPARE(root.value(QStringLiteral("comment")).toString(), QStringLiteral("kept by every registration"));
    QCOMPARE(root.value(QStringLiteral("accountSets")).toArray().at(0).toObject().value(QStringLiteral("server")).toString(),
             QStringLiteral("nb-host"));
}

void TestAcctCatalog::registerReplacesAnEntryInPlace()
{
    writeFile(m_path, kTwoSets);
    const AcctCatalogEntry moved{5, QStringLiteral("宁波分公司账套（迁移）"),
                                 QStringLiteral("Provider=SQLite;Data Source=/srv/new/nb.db;Initial Catalog=nb")};
    QVERIFY(AcctCatalog::registerEntry(m_path, moved));
    const QList<AcctCatalogEntry> entries = AcctCatalog::load(m_path);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0), moved);
    QCOMPARE(entries.at(1).id, 2);
    const QJsonObject kept = QJsonDocument::fromJson(readFile(m_path)).object()
                                 .value(QStringLiteral("accountSets")).toArray().at(0).toObject();
    QCOMPARE(kept.value(QStringLiteral("server")).toString(), QStringLiteral("nb-host"));
}

void TestAcctCatalog::registeringTheSameEntryAgainLeavesTheFileAlone()
{
    writeFile(m_path, kTwoSets);
    const AcctCatalogEntry same{2, QStringLiteral("测试账套"),
                                QStringLiteral("Provider=SQLite;Data Source=/srv/test.db;Initial Catalog=test")};
    QVERIFY(!AcctCatalog::registerEntry(m_path, same));
    QCOMPARE(readFile(m_path), kTwoSets);
}

void TestAcctCatalog::damagedCatalogueIsReportedAndNeverOverwritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not json") << QByteArray("{ accountSets: [");
    QTest::newRow("top level array") << QByteArray("[]");
    QTest::newRow("sets not an array") << QByteArray(R"({"accountSets": {}})");
    QTest::newRow("entry not an object") << QByteArray(R"({"accountSets": [1]})");
    QTest::newRow("id is text") << QByteArray(R"({"accountSets": [{"id": "1", "name": "a", "connectionString": "x"}]})");
    QTest::newRow("id zero") << QByteArray(R"({"accountSets": [{"id": 0, "name": "a", "connectionString": "x"}]})");
    QTest::newRow("id fraction") << QByteArray(R"({"accountSets": [{"id": 1.5, "name": "a", "connectionString": "x"}]})");
    QTest::newRow("name missing") << QByteArray(R"({"accountSets": [{"id": 1, "connectionString": "x"}]})");
    QTest::newRow("name with separator") << QByteArray(R"({"accountSets": [{"id": 1, "name": "a;UserID=1", "connectionString": "x"}]})");
    QTest::newRow("braces in connection") << QByteArray(R"({"accountSets": [{"id": 1, "name": "a", "connectionString": "x};y"}]})");
    QTest::newRow("duplicate id") << QByteArray(R"({"accountSets": [{"id": 3, "name": "a", "connectionString": "x"},
                                                                     {"id": 3, "name": "b", "connectionString": "y"}]})");
}

void TestAcctCatalog::damagedCatalogueIsReportedAndNeverOverwritten()
{
    QFETCH(QByteArray, content);
    writeFile(m_path, content);
    QVERIFY_THROWS_EXCEPTION(ComError, AcctCatalog::load(m_path));
    const AcctCatalogEntry fresh{7, QStringLiteral("新账套"), QStringLiteral("Provider=SQLite;Data Source=/a.db")};
    QVERIFY_THROWS_EXCEPTION(ComError, AcctCatalog::registerEntry(m_path, fresh));
    QCOMPARE(readFile(m_path), content);
}

// The user reads what is wrong with which file and what to check; what the parser or the system
// said goes to the diagnostic log.
void TestAcctCatalog::brokenCatalogueSaysWhatToCheck_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("engineWords"); // empty: nothing for the log
    QTest::addColumn<QString>("where");        // the line the message points at
    QTest::newRow("unterminated string")
        << QByteArray("{\n  \"accountSets\": [\n    { \"id\": 1, \"name\": \"演示") << "unterminated string" << "第 3 行";
    QTest::newRow("illegal value") << QByteArray("{ \"accountSets\": [\n  nonsense ] }") << "illegal value" << "第 2 行";
    QTest::newRow("directory") << QByteArray("<directory>") << "" << "";
    QTest::newRow("unreadable") << QByteArray("<socket>") << "No such device or address" << "";
}

void TestAcctCatalog::brokenCatalogueSaysWhatToCheck()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, engineWords);
    QFETCH(QString, where);
    if (content == "<directory>")
        QVERIFY(QDir().mkpath(m_path));
    else if (content == "<socket>")
        qv::test::makeUnopenableFile(m_path);
    else
        writeFile(m_path, content);

    const auto check = [&](const ComError &e) {
        const QString text = e.description();
        QVERIFY2(text.contains(m_path) && text.contains(where), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("：请")), qPrintable(text)); // what to check
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
        QVERIFY2(!english.match(QString(text).remove(m_path).remove(QStringLiteral("JSON"))).hasMatch(), qPrintable(text));
    };
    if (!engineWords.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(engineWords)));
    check(qv::test::expectError([&] { AcctCatalog::load(m_path); }));
    if (QTest::currentTestFailed())
        return; // one report of the fault, not one per check
    if (!engineWords.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(engineWords)));
    const AcctCatalogEntry fresh{7, QStringLiteral("新账套"), QStringLiteral("Provider=SQLite;Data Source=/a.db")};
    check(qv::test::expectError([&] { AcctCatalog::registerEntry(m_path, fresh); }));
}

void TestAcctCatalog::badEntryIsRefused_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("connection");
    const QString conn = QStringLiteral("Provider=SQLite;Data Source=/a.db;Initial Catalog=a");
    QTest::newRow("id zero") << 0 << QStringLiteral("账套") << conn;
    QTest::newRow("negative id") << -4 << QStringLiteral("账套") << conn;
    QTest::newRow("blank name") << 1 << QStringLiteral("  ") << conn;
    QTest::newRow("name with brace") << 1 << QStringLiteral("账套}") << conn;
    QTest::newRow("name with control") << 1 << QStringLiteral("账\n套") << conn;
    QTest::newRow("empty connection") << 1 << QStringLiteral("账套") << QString();
    QTest::newRow("connection with brace") << 1 << QStringLiteral("账套") << QStringLiteral("Data Source=/a}.db");
}

void TestAcctCatalog::badEntryIsRefused()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, connection);
    const AcctCatalogEntry entry{id, name, connection};
    QVERIFY_THROWS_EXCEPTION(ComError, AcctCatalog::registerEntry(m_path, entry));
    QVERIFY(!QFile::exists(m_path));
}

void TestAcctCatalog::sqliteConnectionString()
{
    QCOMPARE(AcctCatalog::sqliteConnectionString(QStringLiteral("/data/账套/demo.db"), QStringLiteral("demo")),
             QStringLiteral("Provider=SQLite;Data Source=/data/账套/demo.db;Initial Catalog=demo"));
    const QString relative = AcctCatalog::sqliteConnectionString(QStringLiteral("sets/a.db"), QStringLiteral("a_1"));
    QCOMPARE(relative, QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=a_1")
                           .arg(QDir::current().absoluteFilePath(QStringLiteral("sets/a.db"))));
}

void TestAcctCatalog::connectionStringRefusesUnsafePathsAndNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("database");
    QTest::newRow("empty path") << QString() << QStringLiteral("demo");
    QTest::newRow("semicolon") << QStringLiteral("/x;UserID=1/demo.db") << QStringLiteral("demo");
    QTest::newRow("equals") << QStringLiteral("/x/UserName=admin/demo.db") << QStringLiteral("demo");
    QTest::newRow("closing brace") << QStringLiteral("/x}/demo.db") << QStringLiteral("demo");
    QTest::newRow("quote") << QStringLiteral("/x\"/demo.db") << QStringLiteral("demo");
    QTest::newRow("name with dash") << QStringLiteral("/x/demo.db") << QStringLiteral("de-mo");
    QTest::newRow("name with semicolon") << QStringLiteral("/x/demo.db") << QStringLiteral("demo;a");
    QTest::newRow("empty name") << QStringLiteral("/x/demo.db") << QString();
}

void TestAcctCatalog::connectionStringRefusesUnsafePathsAndNames()
{
    QFETCH(QString, path);
    QFETCH(QString, database);
    QVERIFY_THROWS_EXCEPTION(ComError, AcctCatalog::sqliteConnectionString(path, database));
}

QV_TEST_GUILESS_MAIN(TestAcctCatalog)
#include "tst_acctcatalog.moc"
