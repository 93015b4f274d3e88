/*
 * Runs the qvdemo program as a separate process and checks what it prints, the exit code it
 * returns and the files it leaves in its output directory. The qvdemo helper starts the binary
 * from the build's binary directory and waits up to two minutes. It gathers the exit code and both
 * output streams into a Run. digest hashes a file with SHA-256 so that runs can be compared byte
 * for byte. The first test runs the same arguments three times in a fixed order (build, rerun that
 * keeps the files, forced rebuild); the others cover usage errors, an output path that is a file,
 * and a second account set on a PostgreSQL server.
 */
#include "tests/support/testdatabase.h"
#include "testmain.h"

#include <QTest>
#include <QCryptographicHash>
#include <QProcess>

namespace {

// Result of one qvdemo run. exitCode stays -1 when the process does not finish in time or does not
// exit normally, so a check against 0, 1 or 2 cannot pass by accident.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run qvdemo(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QV_BIN_DIR "/qvdemo"), arguments);
    Run run;
    // On timeout the default Run is returned: exitCode -1 and both outputs empty.
    if (!process.waitForFinished(120000))
        return run;
    // A crash counts as -1 instead of exitCode(), because that value only means something after a
    // normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Returns an empty array when the file cannot be opened, so callers check that the file exists
// before they rely on its hash.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestQvDemo : public QObject
{
    Q_OBJECT

private slots:
    void writesKeepsAndForcesTheDemoFiles();
    void badArgumentsAreUsageErrors_data();
    void badArgumentsAreUsageErrors();
    void unwritableOutputIsAnError();
    void buildsTheSetOnAServerBesideTheFile();
};

void TestQvDemo::writesKeepsAndForcesTheDemoFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The space in the directory name checks that a path containing a space reaches the program
    // intact.
    const QString out = dir.filePath(QStringLiteral("demo out"));
    const QStringList args{QStringLiteral("--out"), out, QStringLiteral("--scale"), QStringLiteral("40"),
                           QStringLiteral("--today"), QStringLiteral("2025-06-15")};
    // Paths are relative to the output directory. Index 0 is the database and index 3 the
    // catalogue; the forced run at the end treats these two differently.
    const QStringList files{QStringLiteral("demo.db"), QStringLiteral("QAV_Zolt.dat"),
                            QStringLiteral("suite/QAVCOM/QAVBaseScheme.ini"),
                            QStringLiteral("suite/QAVCOM/AcctCatalog.json")};

    const Run first = qvdemo(args);
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.out.contains(QStringLiteral("40 document lines")), qPrintable(first.out));
    QVERIFY(first.out.contains(QStringLiteral("registered account set 1")));
    QVERIFY(!first.out.contains(QStringLiteral("yaolan-")));   // no password on the screen
    QMap<QString, QByteArray> before;
    for (const QString &f : files) {
        QVERIFY2(QFile::exists(QDir(out).filePath(f)), qPrintable(f));
        before[f] = digest(QDir(out).filePath(f));
    }

    // A second run with identical arguments must report that it kept the files and that the set is
    // already registered. It must also leave every file byte for byte as the first run wrote it.
    const Run second = qvdemo(args);
    QCOMPARE(second.exitCode, 0);
    QVERIFY(second.out.contains(QStringLiteral("kept")));
    QVERIFY(second.out.contains(QStringLiteral("already registered")));
    for (const QString &f : files)
        QCOMPARE(digest(QDir(out).filePath(f)), before.value(f));

    // This step must come after the two runs above, because it compares against the hashes taken
    // after the first run.
    const Run forced = qvdemo(args + QStringList{QStringLiteral("--force")});
    QCOMPARE(forced.exitCode, 0);
    QVERIFY(!forced.out.contains(QStringLiteral("kept")));
    // Rebuilt: new password salts make a new file; the catalogue entry stays as it was.
    QVERIFY(digest(QDir(out).filePath(files.at(0))) != before.value(files.at(0)));
    QCOMPARE(digest(QDir(out).filePath(files.at(3))), before.value(files.at(3)));
}

// Each row is a command line that qvdemo must reject with exit code 2. Every row except the first
// gives --out x, so only the fault the row names is wrong.
void TestQvDemo::badArgumentsAreUsageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no out") << QStringList{QStringLiteral("--scale"), QStringLiteral("10")};
    QTest::newRow("scale not a number") << QStringList{QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("--scale"), QStringLiteral("ten")};
    QTest::newRow("scale zero") << QStringList{QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("--scale"), QStringLiteral("0")};
    // 99999999999 lies well beyond 2147483647, the largest 32-bit int.
    QTest::newRow("scale too big") << QStringList{QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("--scale"), QStringLiteral("99999999999")};
    QTest::newRow("bad day") << QStringList{QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("--today"), QStringLiteral("2025-13-01")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("--fast")};
    QTest::newRow("stray argument") << QStringList{QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("extra")};
}

void TestQvDemo::badArgumentsAreUsageErrors()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The relative --out x resolves against the current directory. Moving into the temporary
    // directory lets the last check see whether x was created despite the error.
    QDir::setCurrent(dir.path());
    const Run run = qvdemo(arguments);
    // Exit code 2 marks a usage error and keeps it apart from the runtime failure code 1 checked
    // in unwritableOutputIsAnError.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("qvdemo:")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
}

void TestQvDemo::unwritableOutputIsAnError()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A plain file sits where the output directory should go. The arguments themselves are valid,
    // so the failure must be exit code 1, not the usage code 2.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Run run = qvdemo({QStringLiteral("--out"), blocker, QStringLiteral("--scale"), QStringLiteral("5")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(QStringLiteral("qvdemo:")));
}

// --pg puts the same set in a server database and lists it beside the file's set; the password
// given on the command line is neither printed nor stored.
void TestQvDemo::buildsTheSetOnAServerBesideTheFile()
{
    QV_TEST_DATABASE(server, qv::test::kPostgres);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList args{QStringLiteral("--out"), dir.path(), QStringLiteral("--scale"), QStringLiteral("40"),
                           QStringLiteral("--today"), QStringLiteral("2025-06-15")};
    // The file set is built first. The --pg run then registers its set beside it, which is why
    // that run must report set 2.
    QCOMPARE(qvdemo(args).exitCode, 0);
    const QString password = QStringLiteral("Kn0wn-Pa55-qvdemo");
    // The password is appended to the connection string, so the checks below can confirm it never
    // shows in either stream or in the catalogue file.
    const Run pg = qvdemo(args + QStringList{QStringLiteral("--pg"), server.connectionString() + QStringLiteral(";Password=") + password});
    QVERIFY2(pg.exitCode == 0, qPrintable(pg.err));
    QVERIFY2(pg.out.contains(QStringLiteral("40 document lines")), qPrintable(pg.out));
    QVERIFY(pg.out.contains(QStringLiteral("registered account set 2")));
    QVERIFY(!pg.out.contains(password) && !pg.err.contains(password));
    QFile catalogue(QDir(dir.path()).filePath(QStringLiteral("suite/QAVCOM/AcctCatalog.json")));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    const QByteArray text = catalogue.readAll();
    // The catalogue now lists both the server entry and the file database.
    QVERIFY(text.contains("Provider=PostgreSQL") && text.contains("demo.db"));
    QVERIFY(!text.contains(password.toUtf8()));

    // The database holds a set now: a second build is refused.
    const Run again = qvdemo(args + QStringList{QStringLiteral("--pg"), server.connectionString()});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("已经有账套")), qPrintable(again.err));
}

QV_TEST_GUILESS_MAIN(TestQvDemo)
#include "tst_qvdemo.moc"
