// A record set's Filter and Sort texts (split at the first NUL) on a small table of every kind of
// field, Nulls and Empties included; the filtered and sorted rows are walked to the end.
#include "fuzzinput.h"
#include "platform/data/recordset.h"

#include <QCoreApplication>
#include <QDateTime>

using namespace qv::platform;

namespace {

RecordsetPtr table()
{
    const QStringList names{QStringLiteral("FID"), QStringLiteral("FName"), QStringLiteral("FAmount"),
                            QStringLiteral("FDate"), QStringLiteral("Fsumsort"), QStringLiteral("F 6")};
    const QVariant nullText = QVariant(QMetaType::fromType<QString>());
    const QVariant nullNumber = QVariant(QMetaType::fromType<double>());
    const QList<QVariantList> rows{
        {1, QStringLiteral("现金"), 12.5, QDateTime(QDate(2026, 1, 31), QTime(8, 0)), 0, QStringLiteral("12")},
        {2, QStringLiteral("O'Neil"), -3.0, QDate(1899, 12, 30), 101, nullText},
        {qint64(1) << 40, nullText, nullNumber, QVariant(QMetaType::fromType<QDateTime>()), 102},
        {-7, QStringLiteral(""), 1e300, QDateTime(), 0, QStringLiteral("abc%_[x]")},
    };
    return Recordset::fromRows(names, rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const RecordsetPtr rs = table();
    QString filter, sort;
    qv::fuzz::splitAtNul(data, size, filter, sort);
    qv::fuzz::expectComErrorsOnly([&] { rs->setFilter(QString()); rs->setSort(QString()); });
    qv::fuzz::expectComErrorsOnly([&] { rs->setFilter(filter); });
    qv::fuzz::expectComErrorsOnly([&] { rs->setSort(sort); });
    qv::fuzz::expectComErrorsOnly([&] {
        int seen = 0;
        for (rs->moveFirst(); !rs->isEof(); rs->moveNext())
            ++seen;
        qv::fuzz::check(seen == rs->recordCount());
    });
    return 0;
}
