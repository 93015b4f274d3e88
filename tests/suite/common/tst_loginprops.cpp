// The connection string between the braces of the login property string, as every stand-in reads it.
#include "platform/com/comerror.h"
#include "suite/common/loginprops.h"
#include "testmain.h"

#include <QTest>

using namespace qv::suite;

class TestLoginProps : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a login property string with the text expected between its braces, trimmed of
    // surrounding blanks. An empty expected value marks an input that must be refused, so a
    // connection string that is empty or all blanks is never returned.
    void connectionString_data()
    {
        QTest::addColumn<QString>("props");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("usual") << "ConnectString={Provider=SQLite;Data Source=/a.db};UserName=x;"
                               << "Provider=SQLite;Data Source=/a.db";
        QTest::newRow("blanks around") << "ConnectString={ Provider=SQLite }; UserName=x;" << "Provider=SQLite";
        // A stray closing brace before ConnectString must not end the match. The closing brace
        // paired with the opening one decides where the text stops.
        QTest::newRow("a brace closing before the opening one") << "x}=1;ConnectString={Provider=SQLite};"
                                                               << "Provider=SQLite";
        QTest::newRow("empty braces") << "ConnectString={};UserName=x;" << "";
        QTest::newRow("only blanks") << "ConnectString={   };" << "";
        QTest::newRow("no closing brace") << "ConnectString={Provider=SQLite;" << "";
        QTest::newRow("no braces") << "UserName=x;" << "";
        QTest::newRow("empty") << "" << "";
    }
    void connectionString()
    {
        QFETCH(QString, props);
        QFETCH(QString, expected);
        // A refused input must throw ComError with InvalidCall and the source name passed in. A
        // normal return reaches QFAIL and fails the row.
        if (expected.isEmpty()) {
            try {
                connectionStringInBraces(props, "Test.Source");
                QFAIL("no error");
            } catch (const qv::platform::ComError &e) {
                QCOMPARE(e.number(), qv::platform::err::InvalidCall);
                QCOMPARE(e.source(), QStringLiteral("Test.Source"));
            }
        } else {
            QCOMPARE(connectionStringInBraces(props, "Test.Source"), expected);
        }
    }
};

QV_TEST_GUILESS_MAIN(TestLoginProps)
#include "tst_loginprops.moc"
