// Reading speed and memory of the client-side record set against a bare QSqlQuery loop over the
// same rows: a table of stock-movement document lines (ids, dates, items, quantities, prices,
// amounts, a Chinese note), or any table of an existing database.
//
//   bench_recordset                          # 100,000 and 1,000,000 generated rows
//   bench_recordset --rows 200000 --rows 5000000
//   bench_recordset --db account.db --table ICStockBillEntry
//   bench_recordset --repeat 5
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
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace qv::platform;

namespace {

const QString kBenchTable = QStringLiteral("BenchStockLines");

// Deterministic pseudo-random numbers, so every run reads the same rows.
struct Lcg
{
    quint64 state = 0x2545F4914F6CDD1DULL;
    quint32 next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state >> 33);
    }
    int below(int n) { return int(next() % quint32(n)); }
};

void buildTable(const QString &file, qsizetype rows)
{
    static const char *const items[] = {"打印纸", "碳粉盒", "文件夹", "签字笔", "订书机", "笔记本电脑", "显示器",
                                        "办公椅", "会议桌", "扫描仪", "路由器", "交换机", "硬盘", "内存条"};
    static const char *const actions[] = {"采购入库", "销售出库", "调拨入库", "调拨出库", "盘盈入库", "领料出库"};
    static const char *const places[] = {"北京仓", "上海仓", "广州仓", "深圳门店", "成都分仓"};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.build"));
    {
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot create %s", qPrintable(file));
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        q.exec(QStringLiteral("CREATE TABLE %1 (FDetailID INTEGER PRIMARY KEY, FInterID INTEGER, FEntryID INTEGER, "
                              "FBillNo TEXT, FDate TEXT, FItemID INTEGER, FStockID INTEGER, FUnitID INTEGER, "
                              "FQty REAL, FPrice REAL, FAmount REAL, FNote TEXT)").arg(kBenchTable));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(kBenchTable));
        Lcg rng;
        qint64 bill = 1000;
        int entry = 0;
        for (qsizetype i = 0; i < rows; ++i) {
            if (entry == 0 || rng.below(4) == 0) {
                ++bill;
                entry = 0;
            }
            ++entry;
            const int day = int(bill / 40);
            const QDate date = QDate(2021, 1, 1).addDays(day % 1460);
            const int item = 1 + rng.below(5000);
            const double qty = 1 + rng.below(500);
            const double price = (100 + rng.below(200000)) / 100.0;
            q.addBindValue(qlonglong(i + 1));
            q.addBindValue(bill);
            q.addBindValue(entry);
            q.addBindValue(QStringLiteral("WIN%1").arg(bill, 6, 10, QLatin1Char('0')));
            q.addBindValue(date.toString(Qt::ISODate));
            q.addBindValue(item);
            q.addBindValue(1 + rng.below(5));
            q.addBindValue(1 + rng.below(8));
            q.addBindValue(qty);
            q.addBindValue(price);
            q.addBindValue(qty * price);
            if (rng.below(10) == 0) {
                q.addBindValue(QVariant(QMetaType::fromType<QString>()));
            } else {
                q.addBindValue(QStringLiteral("%1%2 %3 第%4号")
                                   .arg(QString::fromUtf8(places[rng.below(5)]),
                                        QString::fromUtf8(actions[rng.below(6)]),
                                        QString::fromUtf8(items[item % 14]))
                                   .arg(bill));
            }
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench.build"));
}

inline qint64 consume(const QVariant &v)
{
    return v.typeId() + (v.isNull() ? 1 : 0);
}

// Bytes the process holds: what malloc counts as in use (its overhead included) and the large
// column blocks the record set maps itself.
qint64 heapInUse()
{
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
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

void releaseRecordset(RecordsetPtr &rs)
{
    if (rs)
        rs->close();
    rs.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Figures measure(Connection &conn, const QString &table, int repeat)
{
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

        const qint64 heapBefore = heapInUse();
        timer.start();
        RecordsetPtr rs = conn.execute(sql);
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
    if (sink == 42)
        std::printf(" ");
    return f;
}

void report(const Figures &f)
{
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
    std::fprintf(stderr, "usage: bench_recordset [--rows N]... [--db FILE --table NAME] [--repeat R]\n");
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
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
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
    if (dbFile.isEmpty() != table.isEmpty())
        return usage();

    try {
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
        for (qsizetype rows : sizes) {
            const QString file = dir.filePath(QStringLiteral("lines-%1.db").arg(rows));
            QElapsedTimer build;
            build.start();
            buildTable(file, rows);
            std::printf("built %lld stock lines in %.1f s\n", static_cast<long long>(rows), build.elapsed() / 1000.0);
            Connection conn;
            conn.open(QStringLiteral("Provider=SQLite;Data Source=\"%1\"").arg(file));
            report(measure(conn, kBenchTable, repeat));
        }
    } catch (const ComError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
