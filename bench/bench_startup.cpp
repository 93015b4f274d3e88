// Start-up time of the console against a bare Qt multiple-document window.
//   bench_startup [--runs N] [--lines N] [--elements N]...
// Each sample is a fresh process of this program, timed from its start to the line "ready" on its
// standard output: the bare window prints it once shown (a main window, menu bar, status bar and one
// maximised child), the console once its home page's first build is done (hand-over login as the
// demo administrator on a fresh demo set, the console's own start-up run in-process, as qvmain's
// entry point runs it). The password check that the login does (one verification of the demo
// administrator's stored hash) is timed in this process. The medians are printed with the console's
// ratio to the bare window and to the bare window plus the password check; with --lines the demo
// set is also built with that many document lines and timed again; each --elements N times it again
// with N more common reports shown on the home page (rows of the local data file). Each figure is
// also given in processor time (user + system, every thread of the sample): on a machine that other
// work keeps busy the elapsed times wander, the processor times much less.
#include "framework/globals.h"
#include "framework/startup.h"
#include "homepage/dlgdataflow.h"
#include "platform/ui/picturestore.h"
#include "suite/common/passwordhash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Milliseconds of processor time this process has used so far, all its threads.
double processorMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The line a child ends its sample with, and the processor time it took to get there.
void ready()
{
    std::printf("ready %.3f\n", processorMs());
    std::fflush(stdout);
}

int runBare(QApplication &app)
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("系统(&S)"));
    menu->addAction(QStringLiteral("退出系统(&X)"), &app, &QApplication::quit);
    window.statusBar()->showMessage(QStringLiteral("就绪"));
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    QMdiSubWindow *child = area->addSubWindow(new QTextEdit);
    child->setWindowTitle(QStringLiteral("主界面"));
    window.showMaximized();
    child->showMaximized();
    QTimer::singleShot(0, &app, [] {
        ready();
        QCoreApplication::exit(0);
    });
    return app.exec();
}

int runConsole(QApplication &app)
{
    app.setOrganizationName(QStringLiteral("Quorvel"));
    app.setApplicationName(QStringLiteral("qvmain"));
    app.setWindowIcon(qv::platform::programIcon());
    qv::framework::setCommandLine(qEnvironmentVariable("QV_BENCH_BLOCK"));
    qv::homepage::registerHomePage();
    qv::framework::Main();
    if (!qv::framework::gConsoleStarted)
        return 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [] {
        if (qv::framework::gHomePageReady) {
            ready();
            std::_Exit(0); // the sample ends here: the console's own unload is not timed
        }
    });
    poll.start(0);
    return app.exec();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

struct Sample
{
    double ms = -1;          // elapsed, from the start of the child to its "ready"
    double processor = -1;   // the child's processor time until then
};

// One sample; negative times when it failed.
Sample sample(const QString &mode, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    QByteArray out;
    while (!out.contains("ready") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(30000);
    if (!out.contains("ready")) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(mode), child.readAllStandardError().constData());
        return {};
    }
    const QByteArray line = out.mid(out.indexOf("ready")).split('\n').value(0);
    return {ms, line.mid(5).trimmed().toDouble()};
}

struct DemoSet
{
    QTemporaryDir dir;
    QProcessEnvironment env;
};

QString handOverBlock(const QProcessEnvironment &env);

// One password verification as the login does it (the demo administrator's password against a
// hash of the same strength), elapsed and in processor time.
Sample passwordCheck()
{
    static const QString password = QStringLiteral("yaolan-admin");
    static const QString stored = qv::suite::hashPassword(password);
    timespec cpuStart {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    QElapsedTimer clock;
    clock.start();
    if (!qv::suite::verifyPassword(password, stored))
        return {};
    const double ms = clock.nsecsElapsed() / 1e6;
    timespec cpuEnd {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    return {ms, (cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 + (cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6};
}

bool makeDemo(DemoSet &demo, int lines)
{
    const QString bin = QCoreApplication::applicationDirPath();
    QStringList args{"--out", demo.dir.path()};
    if (lines > 0)
        args << "--scale" << QString::number(lines);
    QProcess builder;
    builder.start(bin + QStringLiteral("/qvdemo"), args);
    if (!builder.waitForFinished(600000) || builder.exitCode() != 0) {
        std::fprintf(stderr, "qvdemo failed: %s\n", builder.readAllStandardError().constData());
        return false;
    }
    demo.env = QProcessEnvironment::systemEnvironment();
    demo.env.insert("QAV_SYSTEM_DIR", demo.dir.filePath("suite"));
    demo.env.insert("QV_APP_DIR", demo.dir.path());
    demo.env.insert("QV_CONFIG_ROOT", demo.dir.filePath("config"));
    demo.env.insert("QV_COMPONENT_DIR", bin + QStringLiteral("/components"));
    demo.env.insert("QV_BENCH_BLOCK", handOverBlock(demo.env)); // sealed with the key of that configuration
    demo.env.remove("DBUS_SESSION_BUS_ADDRESS"); // no other instance to ask, no bus to claim
    if (!demo.env.value("QV_BENCH_BLOCK").contains(QLatin1String("TBXParams="))) {
        std::fprintf(stderr, "qvtbx gave no hand-over block\n");
        return false;
    }
    return true;
}

// Adds rows shown common reports to the demo's local data file, after its own.
bool addReportElements(const DemoSet &demo, int rows)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("elements"));
        db.setDatabaseName(demo.dir.filePath(QStringLiteral("QAV_Zolt.dat")));
        ok = db.open() && db.transaction();
        QSqlQuery insert(db);
        ok = ok
            && insert.prepare(QStringLiteral(
                "insert into ElementPosition (FAppType, FQAVSubID, FQAVIndex, FQAVCaption, FDetailFuncType, FisShow,"
                " Forder, FDetailFuncID, FClassName, FClassParam, FSubFuncID)"
                " values (0, 9, ?, ?, 3, '1', ?, 4101, 'QAVDemoFunc.Report', '', 'IC')"));
        for (int i = 1; ok && i <= rows; ++i) {
            insert.addBindValue(i);
            insert.addBindValue(QStringLiteral("自定义报表 %1").arg(i));
            insert.addBindValue(1000 + i);
            ok = insert.exec();
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("elements"));
    if (!ok)
        std::fprintf(stderr, "could not add %d report elements\n", rows);
    return ok;
}

QString handOverBlock(const QProcessEnvironment &env)
{
    QProcess tbx;
    tbx.setProcessEnvironment(env);
    tbx.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qvtbx"), {"--alg", "1"});
    tbx.write("Username=Administrator;AcctID=1;Passwd=yaolan-admin;");
    tbx.closeWriteChannel();
    tbx.waitForFinished(10000);
    return QString::fromUtf8(tbx.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--bare-child")))
        return runBare(app);
    if (args.contains(QStringLiteral("--console-child")))
        return runConsole(app);

    int runs = 7;
    int lines = 0;
    if (int at = int(args.indexOf("--runs")); at > 0 && at + 1 < args.size())
        runs = args.at(at + 1).toInt();
    if (int at = int(args.indexOf("--lines")); at > 0 && at + 1 < args.size())
        lines = args.at(at + 1).toInt();

    QList<int> elements;
    for (int at = 1; at + 1 < args.size(); ++at) {
        if (args.at(at) == QLatin1String("--elements"))
            elements << args.at(at + 1).toInt();
    }

    // A demo set: its document lines, and the report elements added to its local data file.
    struct Size
    {
        int lines;
        int elements;
    };
    QList<Size> sizes{{0, 0}};
    if (lines > 0)
        sizes << Size{lines, 0};
    for (int count : std::as_const(elements))
        sizes << Size{0, count};

    std::vector<std::unique_ptr<DemoSet>> demos;
    for (const Size &size : std::as_const(sizes)) {
        demos.push_back(std::make_unique<DemoSet>());
        if (!makeDemo(*demos.back(), size.lines))
            return 1;
        if (size.elements > 0 && !addReportElements(*demos.back(), size.elements))
            return 1;
        sample(QStringLiteral("--console-child"), demos.back()->env); // the first run creates the catalogue table
    }

    // The samples of one round run one after the other, so that a change in the machine's load
    // weighs on all of them alike.
    QList<Sample> bare;
    QList<Sample> password;
    QList<QList<Sample>> console(sizes.size());
    for (int i = 0; i < runs; ++i) {
        bare << sample(QStringLiteral("--bare-child"), QProcessEnvironment::systemEnvironment());
        password << passwordCheck();
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            const Sample one = sample(QStringLiteral("--console-child"), demos.at(s)->env);
            if (one.ms < 0)
                return 1;
            console[s] << one;
        }
    }
    const auto elapsed = [](const QList<Sample> &samples) {
        QList<double> values;
        for (const Sample &one : samples)
            values << one.ms;
        return median(values);
    };
    const auto processor = [](const QList<Sample> &samples) {
        QList<double> values;
        for (const Sample &one : samples)
            values << one.processor;
        return median(values);
    };
    const double bareMedian = elapsed(bare);
    const double passwordMedian = elapsed(password);
    const double goalBase = bareMedian + passwordMedian;
    std::printf("bare MDI window, exec to shown:          median %8.1f ms (%d runs)\n", bareMedian, runs);
    std::printf("password check (one verification):       median %8.1f ms\n", passwordMedian);
    const auto setName = [&sizes](qsizetype s) {
        return sizes.at(s).lines  ? QStringLiteral("%1 lines").arg(sizes.at(s).lines)
            : sizes.at(s).elements ? QStringLiteral("%1 more reports").arg(sizes.at(s).elements)
                                   : QStringLiteral("default set");
    };
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        const double consoleMedian = elapsed(console.at(s));
        std::printf("qvmain, exec to home page built (%s): median %8.1f ms, %.2f x bare, "
                    "%.2f x (bare + password check)\n",
                    qPrintable(setName(s)), consoleMedian, consoleMedian / bareMedian, consoleMedian / goalBase);
    }
    const double bareProcessor = processor(bare);
    const double passwordProcessor = processor(password);
    std::printf("processor time (user + system):          bare %.1f ms, password check %.1f ms\n", bareProcessor,
                passwordProcessor);
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        const double consoleProcessor = processor(console.at(s));
        std::printf("qvmain processor time (%s):     median %8.1f ms, %.2f x bare, %.2f x (bare + password check)\n",
                    qPrintable(setName(s)), consoleProcessor, consoleProcessor / bareProcessor,
                    consoleProcessor / (bareProcessor + passwordProcessor));
    }
    return 0;
}
