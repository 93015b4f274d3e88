// Splitting batches into statements and mapping the T-SQL forms the suite's batches use.
#include "platform/data/sqlbatch.h"
#include "platform/com/comerror.h"
#include "testmain.h"

#include <QTest>

using namespace qv::platform;
using namespace qv::platform::Internal;

// Data-driven tests of splitBatch and translateStatement; each _data slot adds rows that QTest
// feeds, one at a time, to the slot of the same name without the suffix.
class TestSqlBatch : public QObject
{
    Q_OBJECT
private slots:
    // The rows show that semicolons inside single-quoted text (even with doubled quotes),
    // double-quoted or bracketed names, and line or block comments do not split, and that each
    // piece is trimmed.
    void splitsOnlyAtTopLevelSemicolons_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("two") << "select 1; select 2" << QStringList{"select 1", "select 2"};
        // Leading, doubled and trailing separators leave whitespace-only pieces, which are
        // dropped, so only "select 1" remains.
        QTest::newRow("trailing and empty") << " ;select 1;;\r\n ; " << QStringList{"select 1"};
        QTest::newRow("quoted text") << "insert into t values('a;b'); select 2"
                                     << QStringList{"insert into t values('a;b')", "select 2"};
        QTest::newRow("doubled quote") << "select 'it''s;here'; select 3"
                                       << QStringList{"select 'it''s;here'", "select 3"};
        QTest::newRow("quoted name") << "select \"a;b\" from [c;d]; select 4"
                                     << QStringList{"select \"a;b\" from [c;d]", "select 4"};
        // The line comment stays in the first statement; the semicolon on the next line ends it,
        // and the newline before it is trimmed away.
        QTest::newRow("line comment") << "select 1 -- not; here\n; select 5"
                                      << QStringList{"select 1 -- not; here", "select 5"};
        QTest::newRow("block comment") << "select /* a; b */ 1; select 6"
                                       << QStringList{"select /* a; b */ 1", "select 6"};
        // A batch of nothing but comments yields no statements, so comment-only pieces are dropped
        // like blank ones.
        QTest::newRow("comment only") << "-- nothing;\n/* at all */" << QStringList{};
        // An unterminated quote runs to the end of the batch, so its semicolon never splits and
        // the text comes back whole.
        QTest::newRow("unclosed quote") << "select 'a;b" << QStringList{"select 'a;b"};
    }
    void splitsOnlyAtTopLevelSemicolons()
    {
        QFETCH(QString, batch);
        QFETCH(QStringList, statements);
        QCOMPARE(splitBatch(batch), statements);
    }

    void mapsTempTables_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // The quoted temp name the translation reports as created, or empty when the statement
        // creates none.
        QTest::addColumn<QString>("created");
        // For SQLite, CREATE TABLE on a #name becomes CREATE TEMP TABLE with the name
        // double-quoted; brackets and the written case of "Create" are kept.
        QTest::newRow("create") << "Create Table #Temp( [FID] [int] NOT NULL )"
                                << "Create TEMP TABLE \"#Temp\"( [FID] [int] NOT NULL )" << "\"#Temp\"";
        QTest::newRow("insert") << "Insert Into #Temp Select 1" << "Insert Into \"#Temp\" Select 1" << "";
        QTest::newRow("select from") << "SELECT * FROM #DATA Order by FSumSort"
                                     << "SELECT * FROM \"#DATA\" Order by FSumSort" << "";
        QTest::newRow("drop") << " Drop Table #Temp" << " Drop Table \"#Temp\"" << "";
        // SELECT ... INTO #x becomes CREATE TEMP TABLE ... AS with the INTO clause removed; the
        // next row shows a non-temp target becomes a plain CREATE TABLE that reports nothing
        // created.
        QTest::newRow("select into temp") << "select a, b into #x from t where a > 1"
                                          << "CREATE TEMP TABLE \"#x\" AS select a, b from t where a > 1" << "\"#x\"";
        QTest::newRow("select into table") << "SELECT * INTO dbo.Copy FROM t"
                                           << "CREATE TABLE dbo.Copy AS SELECT * FROM t" << "";
        // INSERT INTO followed by SELECT is not taken for SELECT INTO; only the temp name is
        // quoted.
        QTest::newRow("insert into is no select into")
            << "insert into #t select * from u" << "insert into \"#t\" select * from u" << "";
        // A # inside a string literal, an already-quoted name or a #...# date form is left alone;
        // only bare #names are quoted.
        QTest::newRow("hash in text untouched") << "select '#x' from t" << "select '#x' from t" << "";
        QTest::newRow("quoted temp kept") << "select * from \"#DATA\"" << "select * from \"#DATA\"" << "";
        QTest::newRow("date literal untouched") << "select #2024-01-01#" << "select #2024-01-01#" << "";
        // Non-ASCII letters count as part of a temp name.
        QTest::newRow("chinese temp name") << "create table #临时表 (a int)"
                                           << "create TEMP TABLE \"#临时表\" (a int)" << "\"#临时表\"";
    }
    void mapsTempTables()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QFETCH(QString, created);
        const TranslatedStatement t = translateStatement(statement, Dialect::SQLite);
        // Each row must yield runnable text, so skip has to be false before the text and created
        // name are compared.
        QVERIFY(!t.skip);
        QCOMPARE(t.text, expected);
        QCOMPARE(t.createdTempTable, created);
    }

    void mapsBracketedNamesForPostgres_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // For PostgreSQL, bracketed names lose their brackets, type names included, and the temp
        // table is handled as for SQLite.
        QTest::newRow("names and types") << "Create Table #T( [FItemID] [int] NOT NULL, [FQty] [decimal](28, 10) )"
                                         << "Create TEMP TABLE \"#T\"( FItemID int NOT NULL, FQty decimal(28, 10) )";
        // Reserved words go into lowercase double quotes, while the plain name t_Item keeps its
        // case and loses its brackets.
        QTest::newRow("reserved word") << "select [Order], [user] from [t_Item]"
                                       << "select \"order\", \"user\" from t_Item";
        // A blank forces double quotes, and a double quote inside a backtick name is doubled.
        QTest::newRow("blank and quote") << "select [a b], `c\"d` from t" << "select \"a b\", \"c\"\"d\" from t";
        QTest::newRow("bracketed temp") << "select * from [#DATA]" << "select * from \"#DATA\"";
        QTest::newRow("double quotes kept") << "select \"FName\" from t" << "select \"FName\" from t";
        // Brackets after a type, name or call are array types or subscripts and stay; [b][1] loses
        // only the first pair, which is a name.
        QTest::newRow("array type and subscripts kept")
            << "select '{1,2}'::int[], a[1], f(x)[2:3], [b][1] from t"
            << "select '{1,2}'::int[], a[1], f(x)[2:3], b[1] from t";
        // A bracketed number standing apart, even after a name as in x [2], is read as a quoted
        // name, not a subscript.
        QTest::newRow("digit name apart is a name") << "select [1], x [2] from t" << "select \"1\", x \"2\" from t";
        // Null sorts below every value, as in T-SQL.
        QTest::newRow("order keys") << "select a from t order by a desc, b, c asc limit 3"
                                    << "select a from t order by a desc NULLS LAST, b NULLS FIRST, c asc NULLS FIRST limit 3";
        // Null-order suffixes are added to ORDER BY keys at every level, inside subqueries and
        // OVER clauses too: DESC keys get NULLS LAST, the rest NULLS FIRST.
        QTest::newRow("order in subquery and window")
            << "select (select x from u order by x desc) y, row_number() over (partition by k order by d) from t order by 1"
            << "select (select x from u order by x desc NULLS LAST) y, row_number() over (partition by k order by d NULLS FIRST)"
               " from t order by 1 NULLS FIRST";
        // A key that already states its null order is left as it is, and commas inside a call's
        // parentheses do not split keys.
        QTest::newRow("nulls given") << "select a from t order by a nulls last, f(b, c) desc"
                                     << "select a from t order by a nulls last, f(b, c) desc NULLS LAST";
    }
    void mapsBracketedNamesForPostgres()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(translateStatement(statement, Dialect::PostgreSQL).text, expected);
        // SQLite reads brackets itself and keeps them.
        QCOMPARE(translateStatement(QStringLiteral("select [Order] from [t]"), Dialect::SQLite).text,
                 QStringLiteral("select [Order] from [t]"));
    }

    void skipsNocount()
    {
        // SET NOCOUNT ON or OFF, in any case and with leading blanks, is marked skip in both
        // dialects; other SET statements are not.
        QVERIFY(translateStatement(QStringLiteral("Set Nocount on"), Dialect::SQLite).skip);
        QVERIFY(translateStatement(QStringLiteral(" SET NOCOUNT OFF"), Dialect::PostgreSQL).skip);
        QVERIFY(!translateStatement(QStringLiteral("set x = 1"), Dialect::SQLite).skip);
    }

    // A batch written without ';' is one statement that begins with SET NOCOUNT: skipping it would
    // report success for statements that never ran.
    void refusesStatementsBehindNocount()
    {
        const QString batch = QStringLiteral("Set Nocount on\r\n Create Table #T([FQty] [int])\r\n"
                                             " select * from #T\r\n Drop Table #T\r\n Set Nocount off");
        // The batch has no semicolons, so splitBatch returns all of it as one statement.
        QCOMPARE(splitBatch(batch).size(), 1);
        // When more text follows SET NOCOUNT in the same statement, translateStatement throws
        // ComError instead of marking it skip, even on a single line for PostgreSQL.
        QVERIFY_THROWS_EXCEPTION(qv::platform::ComError, translateStatement(batch, Dialect::SQLite));
        QVERIFY_THROWS_EXCEPTION(qv::platform::ComError,
                                 translateStatement(QStringLiteral("SET NOCOUNT ON select 1"), Dialect::PostgreSQL));
    }
};

QV_TEST_GUILESS_MAIN(TestSqlBatch)
#include "tst_sqlbatch.moc"
