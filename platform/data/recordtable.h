// The rows of a client-side record set, held column by column in compact typed storage: numbers
// as 8-byte values, texts packed one after another (one byte a character when every character
// fits, two otherwise), nulls as bits. Only columns of other or mixed types keep QVariants.
#pragma once

#include "platform/data/blockstorage.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class QSqlQuery;

namespace qv::platform::Internal {

class RecordColumn
{
public:
    explicit RecordColumn(QString name = {}, QMetaType declaredType = {});

    const QString &name() const { return m_name; }
    // The type of the column's values; the declared type while it holds none.
    QMetaType type() const;
    qsizetype count() const { return m_count; }

    void append(const QVariant &value);
    // Typed appends for readers that take values straight from the database library.
    void appendNull()
    {
        if (m_kind == Kind::Variant) {
            m_variants.emplace_back(nullType());
        } else {
            markNull(m_count);
            appendPlaceholder();
        }
        ++m_count;
    }
    // An integer held as `type` (long long, int, unsigned int or bool), as the drivers type them.
    void appendInteger(qint64 value, QMetaType type = QMetaType::fromType<qlonglong>())
    {
        if (m_kind == Kind::Integer && m_type == type)
            pushInteger(value);
        else
            appendOther(integerVariant(value, type));
        ++m_count;
    }
    void appendReal(double value)
    {
        if (m_kind == Kind::Real)
            m_reals.push_back(value);
        else
            appendOther(QVariant(value));
        ++m_count;
    }
    // UTF-8 text.
    void appendUtf8(const char *text, qsizetype size);
    void appendBlob(const void *data, qsizetype size);

    // After the last row: gives back spare room.
    void finish();

    QVariant value(qsizetype row) const;
    bool isNull(qsizetype row) const;
    // Orders two rows as Sort does: nulls first, numbers by value, texts ignoring case.
    int compareRows(qsizetype a, qsizetype b) const;

    qsizetype memoryUsed() const;

private:
    enum class Kind : quint8 { None, Integer, Real, Text, Bytes, Variant };
    static constexpr quint32 kWideFlag = 0x80000000u;   // the text is UTF-16
    static constexpr quint32 kOffsetMask = 0x7fffffffu;

    static Kind kindOf(QMetaType type);
    static QVariant integerVariant(qint64 value, QMetaType type);
    // Stores a non-null value of any type: starts the column on its first value, turns it into a
    // QVariant column when the type differs from the column's. Does not count the row.
    void appendOther(const QVariant &value);
    void start(QMetaType type);
    void becomeVariant();
    void appendPlaceholder();
    void markNull(qsizetype row);
    void appendText(const QString &text);
    void storeBytes(const char *data, qsizetype size);
    void storeTyped(const QVariant &value);
    // Where the packed entry of a row lies, and whether it is UTF-16.
    void entry(qsizetype row, quint32 *begin, quint32 *end, bool *wide) const
    {
        const quint32 raw = m_ends[row];
        quint32 b = row > 0 ? (m_ends[row - 1] & kOffsetMask) : 0;
        *wide = raw & kWideFlag;
        if (*wide)
            b += b & 1u;
        *begin = b;
        *end = raw & kOffsetMask;
    }
    QMetaType nullType() const;
    // Integers are kept in 32 bits while every value fits, in 64 from the first one that does not.
    void pushInteger(qint64 value)
    {
        if (!m_wideInts) {
            if (value == qint64(qint32(value))) {
                m_ints32.push_back(qint32(value));
                return;
            }
            widenIntegers();
        }
        m_ints.push_back(value);
    }
    void widenIntegers();
    qint64 integerAt(qsizetype row) const { return m_wideInts ? m_ints[row] : m_ints32[row]; }
    bool nullBit(qsizetype row) const
    {
        const size_t word = size_t(row) >> 6;
        return word < m_nulls.size() && ((m_nulls[word] >> (row & 63)) & 1u);
    }

    QString m_name;
    QMetaType m_declared;
    QMetaType m_type;        // of the stored values
    Kind m_kind = Kind::None;
    bool m_wideInts = false;
    qsizetype m_count = 0;
    PodBuffer<qint32> m_ints32;
    PodBuffer<qint64> m_ints;
    PodBuffer<double> m_reals;
    PodBuffer<quint32> m_ends;   // end of each packed entry (texts carry kWideFlag)
    PodBuffer<char> m_bytes;
    std::vector<QVariant> m_variants;
    std::vector<quint64> m_nulls;
};

class RecordTable
{
public:
    // Reads every row of an executed select.
    static std::shared_ptr<RecordTable> load(QSqlQuery &query);
    // A table built in memory from field names and rows (a short row leaves its last fields Empty).
    static std::shared_ptr<RecordTable> fromRows(const QStringList &names, const QList<QVariantList> &rows);

    // Building by hand: columns first, then cells row by row, then finish().
    void addColumn(const QString &name, QMetaType declaredType) { m_columns.emplace_back(name, declaredType); }
    RecordColumn *columnData() { return m_columns.data(); }
    void finish(qsizetype rows);

    qsizetype rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    const RecordColumn &column(int i) const { return m_columns[size_t(i)]; }
    // The index of a field, names matched ignoring case; -1 when there is none.
    int fieldIndex(QStringView name) const;
    qsizetype memoryUsed() const;

private:
    std::vector<RecordColumn> m_columns;
    qsizetype m_rows = 0;
};

// -1, 0 or 1 as a is below, equal to or above b.
template <typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares two values as Filter and Sort do: numbers by value, dates by time, anything else as text
// ignoring case. Nulls are not compared here.
int compareVariants(const QVariant &a, const QVariant &b);
bool isNumberType(int typeId);

} // namespace qv::platform::Internal
