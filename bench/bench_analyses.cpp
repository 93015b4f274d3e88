// Speed of the five business analyses and the information board's refresh, end to end as the home
// page runs them (filters, report components, reading, chart or grids), against the reports' own
// work run directly: the same components called with the same filters (their statements and rows)
// and, for the receivables and payables, the component's batch run again as the chart does; the
// stock status's one statement. Demo account sets of the given document lines, on SQLite and, when
// QV_TEST_PG names a server (scripts/pgtest.sh starts one), on PostgreSQL. Best of --repeat runs.
//
//   bench_analyses                           # 100,000 and 1,000,000 document lines
//   bench_analyses --lines 100000 --repeat 5
//   (source scripts/pgtest.sh; pg_test_start; build/bench/bench_analyses; pg_test_stop)
//   bench_analyses --lines 1000000 --use "Provider=SQLite;Data Source=/tmp/s6/demo.db"
//
// --use times a demo set made before (qvdemo --scale N --today 2025-06-15, into a file or with --pg)
// in place of building one: its lines are the last --lines before it, its engine that of the
// connection string. With --use only the sets named are timed.
//
// Goals: each under 100 ms at 10^5 lines; at 10^6 lines within 1.2 times the reports' own work
// and under 0.5 s. The inventory analyses (stock status, overstock) do not grow with document lines
// and are timed on the first set only.

#include "analysis/arap.h"
#include "analysis/dateranges.h"
#include "analysis/orderexecution.h"
#include "analysis/profitanalysis.h"
#include "analysis/reportquery.h"
#include "analysis/stockstatus.h"
#include "framework/connections.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/data/connectionstring.h"
#include "platform/settings/configroot.h"
#include "platform/ui/barchart.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/spreadgrid.h"
#include "suite/demo/demobuilder.h"
#include "tests/support/analysispanelhost.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace qv;
using namespace qv::analysis;

namespace {

const QDate kToday(2025, 6, 15);

// The panel's lists and the board's grids, as the home page hands them to the analyses.
struct Page : test::AnalysisPanelHost
{
    // One analysis's lists: time range 本年, and the second and object lists' items and choice.
    void choose(int analysis, const QList<QPair<QString, int>> &second, int dimension, int dimensions)
    {
        ctx.mCurrentAnalysis = analysis;
        sj.setCurrentIndex(10);
        dj.clear();
        for (const auto &[text, data] : second)
            dj.addItem(text, data);
        dj.setCurrentIndex(second.isEmpty() ? -1 : 0);
        dx.clear();
        for (int i = 0; i < dimensions; ++i)
            dx.addItem(QString::number(i));
        dx.setCurrentIndex(dimension);
    }
};

// An account set of `lines` document lines with the console's session on it: built here, or the
// demo set a connection string names.
class AccountSet
{
public:
    AccountSet(const QString &engine, qint64 lines, const QString &existing)
    {
        platform::setConfigRoot(m_dir.path() + QStringLiteral("/config"));
        qputenv("QAV_SYSTEM_DIR", systemDir().toUtf8());
        if (existing.isEmpty())
            build(engine, lines);
        else
            m_connectionString = existing;
        if (engine == test::kPostgres)
            suite::DemoBuilder::registerServerAccountSet(systemDir(), m_connectionString,
                                                         suite::DemoBuilder::kDemoAcctID,
                                                         suite::DemoBuilder::demoAcctName());
        else
            suite::DemoBuilder::registerAccountSet(systemDir(),
                                                   platform::parseConnectionString(m_connectionString).dataSource);
        platform::ComPtr store =
            platform::ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
        QVariantList args{qint32(QCoreApplication::applicationPid()), QStringLiteral("PropsString"),
                          QStringLiteral("ConnectString={%1};UserName=Administrator;UserID=1;AcctType=1;SetupType=0;"
                                         "SubID=super;UUID=7D1E0C44-1F52-4B5B-9E0B-6A6F0C1A2B3C;")
                              .arg(m_connectionString)};
        platform::dispatch::callByRef(store.get(), QStringLiteral("addproperty"), args);
        framework::gConnAcct = std::make_shared<platform::Connection>();
        framework::gConnAcct->open(m_connectionString);
    }
    ~AccountSet()
    {
        framework::gConnAcct.reset();
        platform::setConfigRoot(QString());
    }
    QString systemDir() const { return m_dir.path() + QStringLiteral("/system"); }

private:
    void build(const QString &engine, qint64 lines)
    {
        suite::DemoOptions options;
        options.today = kToday;
        options.documentLines = lines;
        const suite::DemoBuilder builder(options);
        if (engine == test::kPostgres) {
            m_server = std::make_unique<test::TestDatabase>(engine);
            if (!m_server->isAvailable())
                qFatal("no PostgreSQL database: %s", qPrintable(m_server->error()));
            m_connectionString = m_server->connectionString();
            builder.buildServerAccountSet(m_connectionString);
        } else {
            const QString path = m_dir.path() + QStringLiteral("/demo.db");
            builder.buildAccountSet(path);
            m_connectionString = QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=demo").arg(path);
        }
    }

    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDatabase> m_server;
    QString m_connectionString;
};

// Best of `repeat` runs in milliseconds; a message box shown by the routine ends the bench, as its
// figure would mean nothing.
double bestOf(int repeat, platform::RecordingPresenter &boxes, const std::function<void()> &run)
{
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        boxes.clear();
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        if (boxes.count() > 0)
            qFatal("the routine showed: %s", qPrintable(boxes.last().text));
    }
    return best;
}

// The receivables (131) or payables (132) data for a filter, straight from the component.
platform::ComPtr arApData(bool receivables, const platform::DictionaryPtr &filter)
{
    platform::ComPtr data = framework::CreateObjectEx(QStringLiteral("QAVQXWARAPRpt.Data"));
    QVariantList args{framework::GetPropsString(), platform::objectVariant(filter.get())};
    return platform::adopt(platform::variantObject(platform::dispatch::callByRef(
        data.get(), receivables ? QStringLiteral("GetRpt131Data") : QStringLiteral("GetRpt132Data"), args)));
}

// The receivables or payables data and its batch run again with the chart's ordering.
void arApDirect(Page &page, bool receivables)
{
    const platform::ComPtr data =
        arApData(receivables, receivables ? GetReceivableFilter(page.ctx, page.filter(), true) : GetPayableFilter(page.ctx, page.filter(), true));
    auto *rs = qobject_cast<platform::Recordset *>(data.get());
    if (!rs)
        qFatal("no receivables or payables data");
    framework::gConnAcct->execute(ArApChartStatement(rs->source(), receivables));
}

void report(const char *progId, int number, const platform::DictionaryPtr &filter)
{
    const ReportQuery query = RunReport(QString::fromLatin1(progId), qint16(number), filter);
    if (!query.rs)
        qFatal("%s gave no record set", progId);
}

struct Row
{
    QString engine;
    qint64 lines;
    QString what;
    double endToEnd;
    double direct;
};

// One account set to time: built when `existing` is empty.
struct Target
{
    QString engine;
    qint64 lines;
    QString existing;
};

void benchSet(const Target &target, bool inventory, int repeat, QList<Row> &rows)
{
    const QString &engine = target.engine;
    const qint64 lines = target.lines;
    QElapsedTimer built;
    built.start();
    AccountSet set(engine, lines, target.existing);
    std::fprintf(stderr, "%s, %lld lines: %s in %.1f s\n", qPrintable(engine), static_cast<long long>(lines),
                 target.existing.isEmpty() ? "built" : "opened", built.nsecsElapsed() / 1e9);
    platform::RecordingPresenter boxes;
    platform::PresenterScope scope(&boxes);
    Page page;
    auto add = [&](const QString &what, const std::function<void()> &endToEnd, const std::function<void()> &direct) {
        const double e = bestOf(repeat, boxes, endToEnd);
        const double d = bestOf(repeat, boxes, direct);
        rows.append({engine, lines, what, e, d});
        std::fprintf(stderr, "  %-14s %9.1f ms  %9.1f ms\n", qPrintable(what), e, d);
    };

    add(QStringLiteral("board"),
        [&] {
            page.write(page.fpGrid[0], LoadArApBoard(page.ctx));
            page.write(page.fpGrid[1], LoadPurchaseOrderTotals(page.ctx, analysis::AnalysisFilter(), false));
            page.write(page.fpGrid[1], LoadSaleOrderTotals(page.ctx, analysis::AnalysisFilter(), false));
            page.write(page.fpGrid[2], LoadStockMoveBoard());
        },
        [&] {
            arApData(true, GetReceivableFilter(page.ctx, analysis::AnalysisFilter(), false));
            arApData(false, GetPayableFilter(page.ctx, analysis::AnalysisFilter(), false));
            report("QAVPurchaseRpt.Rpt119", 119, PurchaseOrderFilter(page.ctx, analysis::AnalysisFilter(), false));
            report("QAVSaleRpt.Rpt138", 138, SaleOrderFilter(page.ctx, analysis::AnalysisFilter(), false));
            report("QAVStockRpt.Rpt171", 171, StockMoveFilter());
        });

    const QList<QPair<QString, int>> currencies{{QStringLiteral("人民币"), 1}};
    page.choose(1, currencies, 0, 2);
    add(QStringLiteral("receivables"), [&] { page.show(RunArApAnalysis(page.ctx, page.filter(), page.chart->model())); }, [&] { arApDirect(page, true); });
    page.choose(1, currencies, 1, 2);
    add(QStringLiteral("payables"), [&] { page.show(RunArApAnalysis(page.ctx, page.filter(), page.chart->model())); }, [&] { arApDirect(page, false); });

    page.choose(3, {}, -1, 0);
    add(QStringLiteral("orders"),
        [&] {
            page.write(page.fpSpread, LoadPurchaseOrderTotals(page.ctx, page.filter(), true));
            page.write(page.fpSpread, LoadSaleOrderTotals(page.ctx, page.filter(), true));
        },
        [&] {
            report("QAVPurchaseRpt.Rpt119", 119, PurchaseOrderFilter(page.ctx, page.filter(), true));
            report("QAVSaleRpt.Rpt138", 138, SaleOrderFilter(page.ctx, page.filter(), true));
        });

    page.choose(0, {{QStringLiteral("出库单"), 0}, {QStringLiteral("发票"), 1}}, 0, 4);
    add(QStringLiteral("profit"), [&] { page.show(RunProfitAnalysis(page.ctx, page.filter(), page.chart->model())); },
        [&] { report("QAVCaculateRpt.Rpt2167", 2167, ProfitFilter(page.ctx, page.filter())); });
    page.dj.setCurrentIndex(1);
    page.dx.setCurrentIndex(1);
    add(QStringLiteral("profit/invoice"), [&] { page.show(RunProfitAnalysis(page.ctx, page.filter(), page.chart->model())); },
        [&] { report("QAVCaculateRpt.Rpt2167", 2167, ProfitFilter(page.ctx, page.filter())); });

    if (inventory) {
        page.choose(2, {}, -1, 0);
        add(QStringLiteral("stock status"), [&] { page.show(RunStockAnalysis(page.ctx, page.chart->model())); },
            [&] { framework::gConnAcct->execute(StockStatusSql(framework::gConnAcct->dialect())); });
        page.choose(4, {}, 0, 2);
        add(QStringLiteral("overstock"), [&] { page.show(RunStockLimitAnalysis(page.ctx, page.filter(), page.chart->model())); },
            [&] { report("QAVStockRpt.Rpt112", 112, StockLimitFilter(page.filter())); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QV_COMPONENT_DIR"))
        platform::ComponentRegistry::instance().setComponentDirectory(QStringLiteral(QV_COMPONENT_BUILD_DIR));

    QList<qint64> lines;
    QList<Target> existing;
    int repeat = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--lines") && i + 1 < args.size()) {
            lines << args.at(++i).toLongLong();
        } else if (args.at(i) == QLatin1String("--repeat") && i + 1 < args.size()) {
            repeat = qMax(1, args.at(++i).toInt());
        } else if (args.at(i) == QLatin1String("--use") && i + 1 < args.size()) {
            const QString connection = args.at(++i);
            const bool server = platform::parseConnectionString(connection).provider
                                == platform::ConnectionOptions::Provider::PostgreSQL;
            existing.append({server ? test::kPostgres : test::kSqlite, lines.isEmpty() ? 0 : lines.last(), connection});
        } else {
            qFatal("usage: bench_analyses [--lines N [--use CONNECTION-STRING]]... [--repeat N]");
        }
    }
    if (lines.isEmpty())
        lines = {100'000, 1'000'000};
    for (Target &target : existing) {
        if (target.lines == 0)
            target.lines = lines.first();
    }
    setAnalysisClock([] { return kToday; });

    QList<Target> targets = existing;
    if (targets.isEmpty()) {
        QStringList engines{test::kSqlite};
        if (!test::serverConnectionString().isEmpty())
            engines << test::kPostgres;
        else
            std::fprintf(stderr, "QV_TEST_PG is not set: SQLite only\n");
        for (const QString &engine : engines) {
            for (qint64 n : std::as_const(lines))
                targets.append({engine, n, QString()});
        }
    }
    QList<Row> rows;
    try {
        QStringList inventoryTimed;   // engines whose inventory analyses are timed already
        for (const Target &target : std::as_const(targets)) {
            const bool inventory = !inventoryTimed.contains(target.engine);
            inventoryTimed.append(target.engine);
            benchSet(target, inventory, repeat, rows);
        }
    } catch (const std::exception &e) {
        qFatal("bench failed: %s", e.what());
    }

    std::printf("%-10s %9s  %-14s %10s %10s %7s\n", "engine", "lines", "analysis", "console ms", "direct ms",
                "ratio");
    for (const Row &r : rows)
        std::printf("%-10s %9lld  %-14s %10.1f %10.1f %7.2f\n", qPrintable(r.engine), static_cast<long long>(r.lines),
                    qPrintable(r.what), r.endToEnd, r.direct, r.direct > 0 ? r.endToEnd / r.direct : 0.0);
    return 0;
}
