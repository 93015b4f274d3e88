// Reading speed and memory of the client-side record set against a bare QSqlQuery loop over the
// same rows: a table of stock-movement document lines (ids, dates, items, quantities, prices,
// amounts, a Chinese note), or any table of an existing database.
//
//   bench_recordset                          # 100,000 and 1,000,000 generated rows
//   bench_recordset --rows 200000 --rows 5000000
//   bench_recordset --db account.db --table ICStockBillEntry
//   bench_recordset --repeat 5
//   bench_recordset --pg                     # the same rows on SQLite and on a PostgreSQL server
//                                            # of its own in a temporary folder (or QV_TEST_PG's)
//
// Goal: opening a record set over all rows and walking every field is at most 1.5 times the bare
// loop, and the record set holds at most twice the raw size of the data (numbers 8 bytes, texts
// their UTF-8 bytes, nulls nothing).

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/recordtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace qv::platform;

namespace {

// Unquoted in the DDL, so a PostgreSQL server stores it in lower case, which is why main measures
// kBenchTable.toLower() there.
const QString kBenchTable = QStringLiteral("BenchStockLines");

// Deterministic pseudo-random numbers, so every run reads the same rows.
struct Lcg
{
    // Fixed starting state: each new Lcg yields the same sequence, so stockLines gives the same
    // rows on every call.
    quint64 state = 0x2545F4914F6CDD1DULL;
    // Advances the 64-bit state with wrap-around arithmetic and returns its top 31 bits (the shift
    // drops 33 of 64), so results stay below 2^31.
    quint32 next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state >> 33);
    }
    // Maps next() into 0..n-1 by remainder; n must be positive, as n = 0 would divide by zero.
    int below(int n) { return int(next() % quint32(n)); }
};

// The generated rows, the same for every engine.
std::vector<QVariantList> stockLines(qsizetype rows)
{
    // Picked by item % 14, so item ids share names cyclically: item 15 gets index 1, the same as
    // item 1.
    static const char *const items[] = {"打印纸", "碳粉盒", "文件夹", "签字笔", "订书机", "笔记本电脑", "显示器",
                                        "办公椅", "会议桌", "扫描仪", "路由器", "交换机", "硬盘", "内存条"};
    static const char *const actions[] = {"采购入库", "销售出库", "调拨入库", "调拨出库", "盘盈入库", "领料出库"};
    static const char *const places[] = {"北京仓", "上海仓", "广州仓", "深圳门店", "成都分仓"};
    std::vector<QVariantList> lines;
    lines.reserve(size_t(rows));
    Lcg rng;
    qint64 bill = 1000;
    int entry = 0;
    for (qsizetype i = 0; i < rows; ++i) {
        // The first row always opens a bill, later rows with a chance of 1 in 4; entry restarts
        // each time, so the first row is bill 1001, entry 1.
        if (entry == 0 || rng.below(4) == 0) {
            ++bill;
            entry = 0;
        }
        ++entry;
        // Forty bills share a day and the dates wrap every 1460 days: bill 1001 gives day 25, so
        // 2021-01-26.
        const int day = int(bill / 40);
        const QDate date = QDate(2021, 1, 1).addDays(day % 1460);
        const int item = 1 + rng.below(5000);
        const double qty = 1 + rng.below(500);
        // Two-decimal prices from 1.00 (draw 0) to 2000.99 (draw 199999).
        const double price = (100 + rng.below(200000)) / 100.0;
        // Column order must match the CREATE TABLE: FDetailID from 1, FInterID, FEntryID, FBillNo
        // zero-padded to six digits (bill 1001 gives WIN001001), ISO date text, item 1..5000,
        // stock 1..5, unit 1..8, quantity 1..500, price, amount = quantity × price.
        QVariantList row{qlonglong(i + 1), bill, entry, QStringLiteral("WIN%1").arg(bill, 6, 10, QLatin1Char('0')),
                         date.toString(Qt::ISODate), item, 1 + rng.below(5), 1 + rng.below(8), qty, price, qty * price};
        // About one row in ten gets a null FNote of string type; the raw-size count in measure
        // skips nulls.
        if (rng.below(10) == 0) {
            row.append(QVariant(QMetaType::fromType<QString>()));
        } else {
            row.append(QStringLiteral("%1%2 %3 第%4号")
                           .arg(QString::fromUtf8(places[rng.below(5)]), QString::fromUtf8(actions[rng.below(6)]),
                                QString::fromUtf8(items[item % 14]))
                           .arg(bill));
        }
        lines.push_back(std::move(row));
    }
    return lines;
}

// qFatal ends the process, so no caller runs on after a failed statement.
void fail(const QString &what, const QSqlError &error)
{
    qFatal("%s: %s", qPrintable(what), qPrintable(error.text()));
}

// Writes the rows into the open database: prepared inserts on SQLite, multi-row inserts on a server
// (one round trip per thousand rows).
void buildTable(QSqlDatabase db, const std::vector<QVariantList> &lines)
{
    // Only the QPSQL driver counts as a server; any other driver takes the SQLite path.
    const bool server = db.driverName() == QLatin1String("QPSQL");
    QSqlQuery q(db);
    if (!server) {
        // Journaling and syncing are switched off to speed the bulk load into the temporary
        // benchmark file; the PostgreSQL path skips both statements.
        q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    // %2 fills both id columns and %3 all three number columns, with the type names each engine
    // takes.
    if (!q.exec(QStringLiteral("CREATE TABLE %1 (FDetailID %2 PRIMARY KEY, FInterID %2, FEntryID INTEGER, "
                               "FBillNo TEXT, FDate TEXT, FItemID INTEGER, FStockID INTEGER, FUnitID INTEGER, "
                               "FQty %3, FPrice %3, FAmount %3, FNote TEXT)")
                    .arg(kBenchTable, server ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER"),
                         server ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"))))
        fail(QStringLiteral("create table"), q.lastError());
    // One transaction around all inserts, committed once at the end, so neither engine commits per
    // row.
    db.transaction();
    if (server) {
        // One field reused so the driver's formatValue writes each value as an SQL literal of its
        // own type.
        QSqlField field;
        constexpr size_t kBatch = 1000;
        // Batches of 1000 rows per statement: 100,000 rows make 100 statements, and std::min
        // shortens the last batch.
        for (size_t start = 0; start < lines.size(); start += kBatch) {
            QString sql = QStringLiteral("INSERT INTO %1 VALUES ").arg(kBenchTable);
            for (size_t i = start; i < std::min(lines.size(), start + kBatch); ++i) {
                // The first tuple of a batch opens with "(", each further one with ",(".
                sql += i == start ? QStringLiteral("(") : QStringLiteral(",(");
                for (int c = 0; c < lines[i].size(); ++c) {
                    const QVariant &v = lines[i].at(c);
                    field.setMetaType(v.metaType());
                    field.setValue(v);
                    sql += (c ? QStringLiteral(",") : QString()) + db.driver()->formatValue(field);
                }
                sql += QLatin1Char(')');
            }
            if (!q.exec(sql))
                fail(QStringLiteral("insert"), q.lastError());
        }
    } else {
        // Prepared once with twelve placeholders, one per column; each row binds its values by
        // position, then executes.
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(kBenchTable));
        for (const QVariantList &row : lines) {
            for (const QVariant &v : row)
                q.addBindValue(v);
            if (!q.exec())
                fail(QStringLiteral("insert"), q.lastError());
        }
    }
    db.commit();
    // Refreshes the server's planner statistics after the bulk load, before any timed read.
    if (server)
        q.exec(QStringLiteral("ANALYZE ") + kBenchTable);
}

// A PostgreSQL server of the benchmark's own: a cluster in a temporary folder, listening on a
// socket there only, stopped and removed at the end. As root, initdb and the server run as the
// package's postgres user, as they refuse to run as root.
class PrivateServer
{
public:
    PrivateServer()
    {
        const QString bin = binDir();
        if (bin.isEmpty() || !m_dir.isValid())
            qFatal("no PostgreSQL server programs under /usr/lib/postgresql");
        // As root, the temporary folder is handed to postgres and its login group (the trailing
        // colon), so the server run as that user can write its cluster there.
        if (geteuid() == 0 && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:"), m_dir.path()}) != 0)
            qFatal("cannot hand %s to the postgres user", qPrintable(m_dir.path()));
        // Trust authentication with superuser bench lets the connection string log in without a
        // password.
        run(bin + QStringLiteral("/initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-A"), QStringLiteral("trust"),
                                              QStringLiteral("-U"), QStringLiteral("bench"), QStringLiteral("-E"),
                                              QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                                              QStringLiteral("--no-sync")});
        // -w waits until the server accepts connections; -k puts the socket in the temporary
        // folder, an empty listen_addresses turns off TCP, and 54330 is the port the socket file
        // is named for and connectionString uses.
        run(bin + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), data(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
             QStringLiteral("-w"), QStringLiteral("-o"),
             QStringLiteral("-k %1 -p 54330 -c listen_addresses='' -c fsync=off").arg(m_dir.path()),
             QStringLiteral("start")});
        // Set last; the destructor stops the server only when m_bin is non-empty.
        m_bin = bin;
    }
    ~PrivateServer()
    {
        if (!m_bin.isEmpty())
            run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"),
                                                   QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    }
    QString connectionString() const
    {
        // Host is a directory, so the client reaches the server through the socket in that folder.
        return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=54330;Database=postgres;User ID=bench").arg(m_dir.path());
    }

private:
    // Takes the highest numeric version folder: sorting by toInt puts 9 before 16, unlike text
    // order; names that are not numbers read as 0 and sort first.
    static QString binDir()
    {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
    }
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    // As root the program runs through runuser as postgres; a run past 120 seconds or a non-zero
    // exit ends the process with the program's error output.
    static void run(const QString &program, const QStringList &args)
    {
        QProcess p;
        if (geteuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
        else
            p.start(program, args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    }

    QTemporaryDir m_dir;
    QString m_bin;
};

// Turns every value into a cheap number summed into sink, so the reads have an observable result;
// a null adds one.
inline qint64 consume(const QVariant &v)
{
    return v.typeId() + (v.isNull() ? 1 : 0);
}

// Bytes the process holds: what malloc counts as in use (its overhead included) and the large
// column blocks the record set maps itself.
qint64 heapInUse()
{
    // glibc's in-use heap bytes plus bytes in its mmap'd blocks.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd) + qv::platform::Internal::mappedBlockBytes();
}

// CPU time of this thread: steadier than the wall clock on a machine that other jobs share.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    double elapsedMs() const { return double(now() - m_start) / 1e6; }

private:
    static qint64 now()
    {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        // Nanoseconds of this thread's CPU time; elapsedMs divides the difference by 1e6.
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

// Close, drop the pointer, then deliver deferred deletes, so objects queued for later deletion are
// gone before the next repetition takes its heap baseline.
void releaseRecordset(RecordsetPtr &rs)
{
    if (rs)
        rs->close();
    rs.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Times are medians over repetitions in milliseconds; heapBytes and reportedBytes come from the
// last repetition, as each one overwrites them.
struct Figures
{
    double bareMs = 0;
    double recordsetMs = 0;
    double byNameMs = 0;
    double openMs = 0;
    qint64 rows = 0;
    qint64 rawBytes = 0;
    qint64 heapBytes = 0;
    qint64 reportedBytes = 0;
};

// Sorts its own copy; with an even count it takes the upper middle, so four values give index 2.
// repeat is at least 1, so the vector is never empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Figures measure(Connection &conn, const QString &table, int repeat)
{
    // Doubles each double quote for a quoted identifier: a"b becomes "a""b".
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(quoted);
    QSqlDatabase db = conn.database();
    Figures f;
    qint64 sink = 0;

    // Raw size and a warm page cache, untimed.
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
        // Raw size: texts count their UTF-8 bytes, byte arrays their length, any other non-null
        // value 8, nulls nothing.
        const int n = q.record().count();
        while (q.next()) {
            ++f.rows;
            for (int i = 0; i < n; ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::QString)
                    f.rawBytes += v.toString().toUtf8().size();
                else if (v.typeId() == QMetaType::QByteArray)
                    f.rawBytes += v.toByteArray().size();
                else
                    f.rawBytes += 8;
            }
        }
    }

    std::vector<double> bare, opened, openOnly, byName;
    // Each repetition: the bare forward-only loop, then the record set opened and walked by index,
    // then walked again by name, then released.
    for (int r = 0; r < repeat; ++r) {
        CpuTimer timer;
        timer.start();
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(sql);
            const int n = q.record().count();
            while (q.next()) {
                for (int i = 0; i < n; ++i)
                    sink += consume(q.value(i));
            }
        }
        bare.push_back(timer.elapsedMs());

        // Baseline taken before execute, so heapBytes is what the open, walked record set adds.
        const qint64 heapBefore = heapInUse();
        timer.start();
        RecordsetPtr rs = conn.execute(sql);
        // Read without restarting the timer, so opened below includes the open; report prints the
        // walk as opened minus openOnly.
        openOnly.push_back(timer.elapsedMs());
        const int n = rs->fieldCount();
        for (; !rs->isEof(); rs->moveNext()) {
            for (int i = 0; i < n; ++i)
                sink += consume(rs->value(i));
        }
        opened.push_back(timer.elapsedMs());
        f.heapBytes = heapInUse() - heapBefore;
        f.reportedBytes = rs->memoryUsed();

        // Walking again by field name (what most callers do), without the open.
        const QStringList names = rs->fieldNames();
        timer.start();
        // moveFirst rewinds: the first walk left the record set at EOF.
        for (rs->moveFirst(); !rs->isEof(); rs->moveNext()) {
            for (const QString &name : names)
                sink += consume(rs->value(name));
        }
        byName.push_back(timer.elapsedMs());
        releaseRecordset(rs);
    }
    f.bareMs = median(bare);
    f.recordsetMs = median(opened);
    f.byNameMs = median(byName);
    f.openMs = median(openOnly);
    // Makes sink's value reach output, so the summing loops cannot be dropped.
    if (sink == 42)
        std::printf(" ");
    return f;
}

void report(const Figures &f, const char *engine = nullptr)
{
    if (engine)
        std::printf("%s:\n", engine);
    // Checked against the goals of 1.5 for time and 2.0 for memory; memRatio is 0 when the table
    // has no raw bytes.
    const double ratio = f.recordsetMs / f.bareMs;
    const double memRatio = f.rawBytes ? double(f.heapBytes) / double(f.rawBytes) : 0;
    std::printf("%10lld rows  bare loop %9.1f ms  record set open+walk %9.1f ms  ratio %.2f %s\n",
                static_cast<long long>(f.rows), f.bareMs, f.recordsetMs, ratio, ratio <= 1.5 ? "(ok)" : "(OVER 1.5)");
    std::printf("%10s       of which open %9.1f ms, walk %9.1f ms; walk again by name %9.1f ms\n", "", f.openMs,
                f.recordsetMs - f.openMs, f.byNameMs);
    std::printf("%10s       memory %8.1f MB (counted %8.1f MB)  raw data %8.1f MB  ratio %.2f %s\n", "",
                f.heapBytes / 1048576.0, f.reportedBytes / 1048576.0, f.rawBytes / 1048576.0, memRatio,
                memRatio <= 2.0 ? "(ok)" : "(OVER 2.0)");
    std::fflush(stdout);
}

int usage()
{
    // Exit code 2 for a bad command line.
    std::fprintf(stderr, "usage: bench_recordset [--rows N]... [--db FILE --table NAME] [--repeat R] [--pg]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<qsizetype> sizes;
    QString dbFile;
    QString table;
    int repeat = 3;
    bool pg = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // --pg takes no value; every other option needs one more argument, or usage is printed.
        if (a == QLatin1String("--pg")) {
            pg = true;
            continue;
        }
        if (i + 1 >= args.size())
            return usage();
        if (a == QLatin1String("--rows"))
            sizes.append(args.at(++i).toLongLong());
        else if (a == QLatin1String("--db"))
            dbFile = args.at(++i);
        else if (a == QLatin1String("--table"))
            table = args.at(++i);
        else if (a == QLatin1String("--repeat"))
            repeat = qMax(1, args.at(++i).toInt());
        else
            return usage();
    }
    // --db and --table go together, and --pg cannot be combined with --db.
    if (dbFile.isEmpty() != table.isEmpty() || (pg && !dbFile.isEmpty()))
        return usage();

    try {
        // An existing database: that one table is measured and the program ends; --rows has no
        // effect.
        if (!dbFile.isEmpty()) {
            Connection conn;
            conn.open(QStringLiteral("Provider=SQLite;Data Source=\"%1\"").arg(dbFile));
            std::printf("%s, table %s\n", qPrintable(dbFile), qPrintable(table));
            report(measure(conn, table, repeat));
            return 0;
        }
        if (sizes.isEmpty())
            sizes = {100000, 1000000};
        QTemporaryDir dir;
        std::unique_ptr<PrivateServer> ownServer;
        // A server named by QV_TEST_PG comes first; a private server starts only with --pg and the
        // variable unset.
        QString server = qEnvironmentVariable("QV_TEST_PG");
        if (pg && server.isEmpty()) {
            ownServer = std::make_unique<PrivateServer>();
            server = ownServer->connectionString();
        }
        for (qsizetype rows : sizes) {
            // Generated once per size and written to both engines, so both read the same rows.
            const std::vector<QVariantList> lines = stockLines(rows);
            const QString file = dir.filePath(QStringLiteral("lines-%1.db").arg(rows));
            QElapsedTimer build;
            build.start();
            Connection conn;
            {
                // The file must exist: a connection never creates one.
                QFile(file).open(QIODevice::WriteOnly);
                conn.open(QStringLiteral("Provider=SQLite;Data Source=\"%1\"").arg(file));
                buildTable(conn.database(), lines);
            }
            std::printf("built %lld stock lines in %.1f s\n", static_cast<long long>(rows), build.elapsed() / 1000.0);
            // The SQLite file is measured and closed before the server run starts.
            const Figures sqlite = measure(conn, kBenchTable, repeat);
            report(sqlite, pg ? "SQLite" : nullptr);
            conn.close();
            if (!pg)
                continue;
            Connection serverConn;
            serverConn.open(server);
            // Drops a table left by an earlier run, since the CREATE TABLE in buildTable would
            // otherwise fail.
            serverConn.execute(QStringLiteral("DROP TABLE IF EXISTS ") + kBenchTable);
            build.start();
            buildTable(serverConn.database(), lines);
            std::printf("wrote the same %lld lines to PostgreSQL in %.1f s\n", static_cast<long long>(rows),
                        build.elapsed() / 1000.0);
            // A server's table is read by name as the engine folds it.
            const Figures postgres = measure(serverConn, kBenchTable.toLower(), repeat);
            report(postgres, "PostgreSQL");
            // Dropped after measuring, so the next size can create it anew.
            serverConn.execute(QStringLiteral("DROP TABLE ") + kBenchTable);
            std::printf("%10lld rows  ratio record set / bare loop: SQLite %.2f, PostgreSQL %.2f\n\n",
                        static_cast<long long>(rows), sqlite.recordsetMs / sqlite.bareMs,
                        postgres.recordsetMs / postgres.bareMs);
        }
    } catch (const ComError &e) {
        // Errors thrown by the connection end the run with code 1; buildTable and the server
        // helper end it through qFatal instead.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
