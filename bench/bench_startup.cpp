// Start-up time of the console against a bare Qt multiple-document window.
//   bench_startup [--runs N] [--lines N]
// Each sample is a fresh process of this program, timed from its start to the line "ready" on its
// standard output: the bare window prints it once shown (a main window, menu bar, status bar and one
// maximised child), the console once its home page's first build is done (hand-over login as the
// demo administrator on a fresh demo set, the console's own start-up run in-process, as qvmain's
// entry point runs it). The medians of both and their ratio are printed; with --lines the demo set
// is also built with that many document lines and timed again.
#include "framework/globals.h"
#include "framework/startup.h"
#include "homepage/dlgdataflow.h"
#include "platform/ui/picturestore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

void ready()
{
    std::printf("ready\n");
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

// One sample: milliseconds from the start of a child process to its "ready"; -1 when it failed.
double sample(const QString &mode, const QProcessEnvironment &env)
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
        return -1;
    }
    return ms;
}

struct DemoSet
{
    QTemporaryDir dir;
    QProcessEnvironment env;
};

QString handOverBlock(const QProcessEnvironment &env);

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

    QList<int> sizes{0};
    if (lines > 0)
        sizes << lines;

    QList<double> bare;
    for (int i = 0; i < runs; ++i)
        bare << sample(QStringLiteral("--bare-child"), QProcessEnvironment::systemEnvironment());
    const double bareMedian = median(bare);
    std::printf("bare MDI window, exec to shown:          median %8.1f ms (%d runs)\n", bareMedian, runs);
    for (int size : sizes) {
        DemoSet demo;
        if (!makeDemo(demo, size))
            return 1;
        sample(QStringLiteral("--console-child"), demo.env); // the first run creates the catalogue table
        QList<double> console;
        for (int i = 0; i < runs; ++i) {
            const double ms = sample(QStringLiteral("--console-child"), demo.env);
            if (ms < 0)
                return 1;
            console << ms;
        }
        const double consoleMedian = median(console);
        std::printf("qvmain, exec to home page built (%s): median %8.1f ms, ratio %.2f\n",
                    size ? qPrintable(QStringLiteral("%1 lines").arg(size)) : "default set", consoleMedian,
                    consoleMedian / bareMedian);
    }
    return 0;
}
