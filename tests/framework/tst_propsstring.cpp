/*
 * Data-driven tests of three text helpers. GetPropValue finds a key in a separator-delimited text.
 * ParsePropsString picks numbered parts out of a string that opens with a braced connection
 * string. GetSplitItem returns one field of a split. Each _data method fills a table, and QTest
 * runs the test with the same name once per row, reading the columns through QFETCH.
 */
#include "framework/propsstring.h"
#include "testmain.h"

#include <QTest>

using namespace qv::framework;

class TestPropsString : public QObject
{
    Q_OBJECT
private slots:
    void getPropValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("expected");
        const QString props = "ConnectString={Provider=SQLite;Data Source=/d/a.db;Initial Catalog=QAV_A};"
                              "UserName=管理员;UserID=16394;AcctID=3;SubID=super;UUID=u-1;";
        QTest::newRow("plain key") << props << "UserName" << ";" << "管理员";
        QTest::newRow("key ignores case") << props << "username" << ";" << "管理员";
        // A whole-name match is not required: "ID" finds the value of the pair named AcctID.
        QTest::newRow("substring of a longer key") << "AcctID=3;" << "ID" << ";" << "3";
        // With ";" as separator the value stops at the next semicolon, so a key inside the braces
        // keeps the closing brace: "QAV_A}".
        QTest::newRow("inside the braces") << props << "Initial Catalog" << ";" << "QAV_A}";
        // With "};" as separator the whole braced connection string is one value. It keeps its
        // opening brace and loses the closing one, because the separator consumes it.
        QTest::newRow("connection string with its brace") << props << "ConnectString" << "};"
                                                          << "{Provider=SQLite;Data Source=/d/a.db;Initial Catalog=QAV_A";
        // The last pair needs no trailing separator; its value runs to the end of the text.
        QTest::newRow("last pair without separator") << "A=1;UserName=x" << "UserName" << ";" << "x";
        // A missing key and a key with nothing after "=" both give an empty string, so the result
        // alone cannot tell them apart.
        QTest::newRow("missing") << props << "Password" << ";" << "";
        QTest::newRow("empty text") << "" << "UserName" << ";" << "";
        QTest::newRow("empty value") << "A=;B=2;" << "A" << ";" << "";
    }
    void getPropValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, sep);
        QFETCH(QString, expected);
        QCOMPARE(GetPropValue(text, key, sep), expected);
    }

    void parsePropsString_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("expected");
        // Part 0 is the text between the braces, without them. Parts 1 and 2 are the values of the
        // pairs after the braces, taken by position.
        QTest::newRow("connection string") << 0 << "A=1;B=2";
        QTest::newRow("first pair") << 1 << "x";
        QTest::newRow("second pair") << 2 << "7";
        // Parts out of range, here 3 and -1, give an empty string rather than an error.
        QTest::newRow("other part") << 3 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void parsePropsString()
    {
        QFETCH(int, part);
        QFETCH(QString, expected);
        QCOMPARE(ParsePropsString("ConnectString={A=1;B=2};UserName=x;UserID=7;", part), expected);
    }

    void parseWithoutBraces()
    {
        // Without a braced connection string nothing is parsed: parts 0 and 1 both come back
        // empty, although a pair is present.
        QCOMPARE(ParsePropsString("UserName=x;", 0), QString());
        QCOMPARE(ParsePropsString("UserName=x;", 1), QString());
    }

    void splitItem()
    {
        QCOMPARE(GetSplitItem("a;b;c", ";", 1), QString("b"));
        // Index 3 of a three-field split is past the end and gives an empty string.
        QCOMPARE(GetSplitItem("a;b;c", ";", 3), QString());
        // Only the lowercase x splits, giving the fields "aXb" and "c", so item 1 is "c".
        QCOMPARE(GetSplitItem("aXbxc", "x", 1), QString("c")); // exact case
        QCOMPARE(GetSplitItem("", ";", 0), QString());
    }
};

QV_TEST_GUILESS_MAIN(TestPropsString)
#include "tst_propsstring.moc"
