/*
 * Stores the rows of a record set column by column. A RecordTable holds one RecordColumn per
 * field, fills them row by row from a QSqlQuery (load) or from in-memory lists (fromRows), then
 * lets each column trim its buffers. A column picks its storage from its first non-null value:
 * integers in a 32-bit or 64-bit buffer, doubles, texts or bytes packed into one byte buffer with
 * end offsets, or otherwise QVariants. Nulls of typed columns live in a bitmap. When a value of
 * another type or an Empty arrives, becomeVariant turns every row read so far into a QVariant.
 * value and compareRows read back by storage kind, and compareVariants orders variant columns and
 * mixed types.
 */
#include "platform/data/recordtable.h"

#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <climits>

namespace qv::platform::Internal {

namespace {

// ORing every unit keeps the highest bits of any unit, so the result is below 0x100 only when each
// unit is. For example, "é" (0xE9) passes and "中" fails.
bool fitsLatin1(const char16_t *p, qsizetype n)
{
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= p[i];
    return any < 0x100;
}

bool isDateType(int id)
{
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

// A date alone is at midnight; a time of day alone is on day zero (30 December 1899), as the
// suite keeps dates, so times sort among themselves and before every date.
QDateTime toDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

} // namespace

// Bool counts as a number, so booleans compare with numbers as 0 and 1.
bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

int compareVariants(const QVariant &a, const QVariant &b)
{
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (isNumberType(ta) && isNumberType(tb)) {
        const bool integral = ta != QMetaType::Double && ta != QMetaType::Float && tb != QMetaType::Double
            && tb != QMetaType::Float && ta != QMetaType::ULongLong && tb != QMetaType::ULongLong;
        if (integral)
            return threeWay(a.toLongLong(), b.toLongLong());
        return threeWay(a.toDouble(), b.toDouble());
    }
    if (isDateType(ta) && isDateType(tb))
        return threeWay(toDateTime(a), toDateTime(b));
    // Numbers sort before texts when a column mixes them.
    if (isNumberType(ta) != isNumberType(tb))
        return isNumberType(ta) ? -1 : 1;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// The declared type comes from the driver (or is left invalid) and types the column's nulls until
// a value arrives.
RecordColumn::RecordColumn(QString name, QMetaType declaredType)
    : m_name(std::move(name)), m_declared(declaredType)
{
}

QMetaType RecordColumn::type() const
{
    return m_type.isValid() ? m_type : nullType();
}

// The precedence is the type of the first value, then the declared type, then QString.
QMetaType RecordColumn::nullType() const
{
    if (m_type.isValid())
        return m_type;
    if (m_declared.isValid())
        return m_declared;
    return QMetaType::fromType<QString>();
}

// Only these types get packed storage. Int, UInt and Bool share the integer buffers and are
// rebuilt from m_type on read; every other type, such as QDate, is kept as QVariants.
RecordColumn::Kind RecordColumn::kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QByteArray:
        return Kind::Bytes;
    default:
        return Kind::Variant;
    }
}

// Narrows a stored integer back to the given type; any non-zero value gives true for Bool.
QVariant RecordColumn::integerVariant(qint64 value, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
        return QVariant(int(value));
    case QMetaType::UInt:
        return QVariant(uint(value));
    case QMetaType::Bool:
        return QVariant(value != 0);
    default:
        return QVariant(qlonglong(value));
    }
}

void RecordColumn::markNull(qsizetype row)
{
    // Row 130 maps to word 2, bit 2. The bitmap grows only when a null arrives, and adds half its
    // size again to spread out the resizes.
    const size_t word = size_t(row) >> 6;
    if (word >= m_nulls.size())
        m_nulls.resize(word + 1 + m_nulls.size() / 2, 0);
    m_nulls[word] |= quint64(1) << (row & 63);
}

void RecordColumn::appendPlaceholder()
{
    // Keeps one entry per row in the typed buffers so that a row number indexes them directly. A
    // text placeholder repeats the previous end without the wide flag, making an empty entry. A
    // column with no kind stores nothing, because start fills those rows.
    switch (m_kind) {
    case Kind::None:
        break;
    case Kind::Integer:
        pushInteger(0);
        break;
    case Kind::Real:
        m_reals.push_back(0);
        break;
    case Kind::Text:
    case Kind::Bytes:
        m_ends.push_back(m_ends.isEmpty() ? 0 : (m_ends[m_ends.size() - 1] & kOffsetMask));
        break;
    case Kind::Variant:
        m_variants.emplace_back(nullType());
        break;
    }
}

// The first value decides how the column is stored; the rows before it (all null) get placeholders.
void RecordColumn::start(QMetaType type)
{
    // resizeZeroed gives the earlier null rows zero entries; their null bits are already set.
    // Integers always start in the 32-bit buffer.
    m_type = type;
    m_kind = kindOf(type);
    const qsizetype before = m_count;
    switch (m_kind) {
    case Kind::Integer:
        m_ints32.resizeZeroed(before);
        break;
    case Kind::Real:
        m_reals.resizeZeroed(before);
        break;
    case Kind::Text:
    case Kind::Bytes:
        m_ends.resizeZeroed(before);
        break;
    // Earlier rows become null QVariants of the new type. The bitmap is dropped because variant
    // columns read nulls from the QVariants.
    case Kind::Variant:
        m_variants.reserve(size_t(before));
        for (qsizetype i = 0; i < before; ++i)
            m_variants.emplace_back(type);
        m_nulls.clear();
        break;
    case Kind::None:
        break;
    }
}

// A column whose values change type (or hold Empty) keeps every value as it came.
void RecordColumn::becomeVariant()
{
    // Each row is read through value() before the buffers are cleared, so earlier nulls become
    // typed null QVariants. The extra reserved slot is for the value being added.
    std::vector<QVariant> values;
    values.reserve(size_t(m_count) + 1);
    for (qsizetype i = 0; i < m_count; ++i)
        values.push_back(value(i));
    m_ints32.clear();
    m_ints.clear();
    m_reals.clear();
    m_ends.clear();
    m_bytes.clear();
    m_nulls.clear();
    m_variants = std::move(values);
    if (!m_type.isValid())
        m_type = nullType();
    m_kind = Kind::Variant;
}

void RecordColumn::appendText(const QString &text)
{
    const qsizetype n = text.size();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    quint32 begin = quint32(m_bytes.size());
    quint32 flag = 0;
    // A text whose units all fit Latin-1 takes one byte a character; any other text is stored as
    // UTF-16 with kWideFlag set in its end offset.
    if (fitsLatin1(p, n)) {
        char *out = m_bytes.extend(n);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(p[i]);
    } else {
        flag = kWideFlag;
        // Padding to an even offset keeps UTF-16 entries aligned for char16_t reads. For example,
        // "abc" at offset 5 takes bytes 5 to 7 and ends at 8, and "中" then takes bytes 8 to 9 and
        // ends at 10 with the flag set.
        if (begin & 1u) {
            m_bytes.push_back(0); // UTF-16 entries start on an even offset
            ++begin;
        }
        std::memcpy(m_bytes.extend(n * 2), p, size_t(n) * 2);
    }
    // The end offset shares its 32 bits with the flag, so the buffer may not grow past
    // kOffsetMask.
    if (m_bytes.size() > qsizetype(kOffsetMask))
        raiseError(err::Overflow, datasource::Recordset, QStringLiteral("记录集的文本字段“%1”超过 2 GB").arg(m_name));
    m_ends.push_back(quint32(m_bytes.size()) | flag);
}

// Stores a value of the column's own typed kind (the type already checked); does not count the row.
void RecordColumn::storeTyped(const QVariant &v)
{
    // Precondition: v's type equals m_type, so the value is read through a raw pointer of that
    // type. The default integer case is Bool.
    switch (m_kind) {
    case Kind::Integer:
        switch (v.typeId()) {
        case QMetaType::LongLong:
            pushInteger(*static_cast<const qlonglong *>(v.constData()));
            break;
        case QMetaType::Int:
            pushInteger(*static_cast<const int *>(v.constData()));
            break;
        case QMetaType::UInt:
            pushInteger(*static_cast<const uint *>(v.constData()));
            break;
        default:
            pushInteger(*static_cast<const bool *>(v.constData()) ? 1 : 0);
            break;
        }
        break;
    case Kind::Real:
        m_reals.push_back(*static_cast<const double *>(v.constData()));
        break;
    case Kind::Text:
        appendText(*static_cast<const QString *>(v.constData()));
        break;
    case Kind::Bytes: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(v.constData());
        storeBytes(bytes.constData(), bytes.size());
        break;
    }
    case Kind::Variant:
        m_variants.push_back(v);
        break;
    case Kind::None:
        break;
    }
}

// The first value starts the column; a value of another type turns the column into variants. The
// row is not counted here; callers increment m_count.
void RecordColumn::appendOther(const QVariant &v)
{
    if (m_kind == Kind::None)
        start(v.metaType());
    else if (m_kind != Kind::Variant && v.metaType() != m_type)
        becomeVariant();
    storeTyped(v);
}

void RecordColumn::storeBytes(const char *data, qsizetype n)
{
    if (n)
        std::memcpy(m_bytes.extend(n), data, size_t(n));
    if (m_bytes.size() > qsizetype(kOffsetMask))
        raiseError(err::Overflow, datasource::Recordset, QStringLiteral("记录集的字段“%1”超过 2 GB").arg(m_name));
    // Byte entries never carry the wide flag; each entry begins where the previous one ends.
    m_ends.push_back(quint32(m_bytes.size()));
}

void RecordColumn::appendUtf8(const char *text, qsizetype n)
{
    // Only text columns take the raw bytes directly; any other column goes through a QString.
    if (m_kind != Kind::Text) {
        appendOther(QVariant(QString::fromUtf8(text, n)));
        ++m_count;
        return;
    }
    unsigned char any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= static_cast<unsigned char>(text[i]);
    // Pure ASCII is valid Latin-1, so it is stored byte for byte. Non-ASCII text is always stored
    // wide here, even when it would fit Latin-1.
    if (any < 0x80) {
        storeBytes(text, n); // ASCII: one byte a character as it is
        ++m_count;
        return;
    }
    // Decoded straight into the column: UTF-16 on an even offset, never more units than bytes.
    if (m_bytes.size() & 1)
        m_bytes.push_back(0);
    const qsizetype begin = m_bytes.size();
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so n*2 bytes are enough. The
    // buffer is then cut to the units actually written: "é" is 2 bytes and gives 1 unit, which
    // keeps 2 bytes.
    auto *out = reinterpret_cast<QChar *>(m_bytes.extend(n * 2));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype units = utf8.appendToBuffer(out, QByteArrayView(text, n)) - out;
    m_bytes.truncate(begin + units * 2);
    if (m_bytes.size() > qsizetype(kOffsetMask))
        raiseError(err::Overflow, datasource::Recordset, QStringLiteral("记录集的文本字段“%1”超过 2 GB").arg(m_name));
    m_ends.push_back(quint32(m_bytes.size()) | kWideFlag);
    ++m_count;
}

void RecordColumn::appendBlob(const void *data, qsizetype n)
{
    if (m_kind == Kind::Bytes)
        storeBytes(static_cast<const char *>(data), n);
    else
        appendOther(QVariant(QByteArray(static_cast<const char *>(data), n)));
    ++m_count;
}

void RecordColumn::append(const QVariant &v)
{
    // An Empty turns the column into variants so it stays distinct from Null, which typed storage
    // can only mark as a null bit.
    if (!v.isValid() && m_kind != Kind::Variant)
        becomeVariant();
    if (m_kind != Kind::Variant && v.isNull()) {
        // A column with no declared type takes the type of its first null, so later nulls read
        // back with that type.
        if (m_kind == Kind::None && !m_declared.isValid())
            m_declared = v.metaType(); // the type of the column's nulls until a value comes
        markNull(m_count);
        appendPlaceholder();
    } else {
        appendOther(v);
    }
    ++m_count;
}

void RecordColumn::widenIntegers()
{
    PodBuffer<qint64> wide;
    // Copies the stored 32-bit integers into the 64-bit buffer and switches the column to it with
    // m_wideInts.
    qint64 *out = wide.extend(m_ints32.size() + 1);
    for (qsizetype i = 0; i < m_ints32.size(); ++i)
        out[i] = m_ints32[i];
    wide.truncate(m_ints32.size());
    m_ints = std::move(wide);
    m_ints32.clear();
    m_wideInts = true;
}

void RecordColumn::finish()
{
    m_ints32.squeeze();
    m_ints.squeeze();
    m_reals.squeeze();
    m_ends.squeeze();
    m_bytes.squeeze();
    m_variants.shrink_to_fit();
    // Any bitmap is resized to exactly one bit per row, rounded up to words: 130 rows give 3
    // words.
    const size_t words = (size_t(m_count) + 63) / 64;
    if (!m_nulls.empty()) {
        m_nulls.resize(words, 0);
        m_nulls.shrink_to_fit();
    }
}

bool RecordColumn::isNull(qsizetype row) const
{
    // Variant columns hold their nulls in the QVariants; the other kinds use the bitmap.
    if (m_kind == Kind::Variant)
        return m_variants[size_t(row)].isNull();
    return nullBit(row);
}

QVariant RecordColumn::value(qsizetype row) const
{
    if (m_kind == Kind::Variant)
        return m_variants[size_t(row)];
    // A column with no kind has seen only nulls, so every row reads back as a null of nullType().
    if (m_kind == Kind::None || nullBit(row))
        return QVariant(nullType());
    switch (m_kind) {
    case Kind::Integer: {
        const qint64 n = integerAt(row);
        switch (m_type.id()) {
        case QMetaType::LongLong:
            return QVariant(qlonglong(n));
        case QMetaType::Int:
            return QVariant(int(n));
        case QMetaType::UInt:
            return QVariant(uint(n));
        default:
            return QVariant(n != 0);
        }
    }
    case Kind::Real:
        return QVariant(m_reals[row]);
    case Kind::Text: {
        quint32 begin, end;
        bool wide;
        entry(row, &begin, &end, &wide);
        const char *p = m_bytes.data() + begin;
        // The wide flag decides whether the entry is copied as Latin-1 bytes or as raw UTF-16
        // units.
        if (!wide)
            return QVariant(QString::fromLatin1(p, qsizetype(end - begin)));
        const qsizetype n = qsizetype(end - begin) / 2;
        QString text(n, Qt::Uninitialized);
        std::memcpy(text.data(), p, size_t(n) * 2);
        return QVariant(std::move(text));
    }
    case Kind::Bytes: {
        // Byte entries begin at the previous end, or at 0 for the first row.
        const quint32 begin = row > 0 ? m_ends[row - 1] : 0;
        return QVariant(QByteArray(m_bytes.data() + begin, qsizetype(m_ends[row] - begin)));
    }
    case Kind::Variant:
    case Kind::None:
        break;
    }
    return {};
}

int RecordColumn::compareRows(qsizetype a, qsizetype b) const
{
    if (m_kind == Kind::Variant) {
        const QVariant &va = m_variants[size_t(a)];
        const QVariant &vb = m_variants[size_t(b)];
        // Empty and Null first, in that order.
        const int ra = !va.isValid() ? 0 : (va.isNull() ? 1 : 2);
        const int rb = !vb.isValid() ? 0 : (vb.isNull() ? 1 : 2);
        if (ra != 2 || rb != 2)
            return threeWay(ra, rb);
        return compareVariants(va, vb);
    }
    const bool na = nullBit(a);
    const bool nb = nullBit(b);
    if (na || nb || m_kind == Kind::None)
        return threeWay(int(!na), int(!nb));
    switch (m_kind) {
    case Kind::Integer:
        return threeWay(integerAt(a), integerAt(b));
    case Kind::Real:
        return threeWay(m_reals[a], m_reals[b]);
    case Kind::Text: {
        quint32 ba, ea, bb, eb;
        bool wa, wb;
        entry(a, &ba, &ea, &wa);
        entry(b, &bb, &eb, &wb);
        const char *pa = m_bytes.data() + ba;
        const char *pb = m_bytes.data() + bb;
        const QLatin1String la(pa, qsizetype(ea - ba));
        const QLatin1String lb(pb, qsizetype(eb - bb));
        const QStringView ua(reinterpret_cast<const char16_t *>(pa), qsizetype(ea - ba) / 2);
        const QStringView ub(reinterpret_cast<const char16_t *>(pb), qsizetype(eb - bb) / 2);
        int c;
        // Texts compare ignoring case across both stored forms. When only the first entry is
        // Latin-1, the comparison runs from the wide side and is negated. threeWay reduces the
        // result to -1, 0 or 1.
        if (!wa && !wb)
            c = la.compare(lb, Qt::CaseInsensitive);
        else if (!wa)
            c = -ub.compare(la, Qt::CaseInsensitive);
        else if (!wb)
            c = ua.compare(lb, Qt::CaseInsensitive);
        else
            c = ua.compare(ub, Qt::CaseInsensitive);
        return threeWay(c, 0);
    }
    case Kind::Bytes: {
        // Bytes are copied out and compared byte by byte.
        const QByteArray va = value(a).toByteArray();
        const QByteArray vb = value(b).toByteArray();
        return threeWay(va.compare(vb), 0);
    }
    case Kind::Variant:
    case Kind::None:
        break;
    }
    return 0;
}

qsizetype RecordColumn::memoryUsed() const
{
    qsizetype bytes = qsizetype(sizeof(RecordColumn));
    bytes += m_ints32.bytesReserved() + m_ints.bytesReserved() + m_reals.bytesReserved() + m_ends.bytesReserved() + m_bytes.bytesReserved();
    bytes += qsizetype(m_nulls.capacity() * sizeof(quint64));
    bytes += qsizetype(m_variants.capacity() * sizeof(QVariant));
    // For strings and byte arrays held in variants, their capacity plus a fixed 32 bytes each is
    // added on top of the QVariant slots.
    for (const QVariant &v : m_variants) {
        if (v.typeId() == QMetaType::QString)
            bytes += 2 * static_cast<const QString *>(v.constData())->capacity() + 32;
        else if (v.typeId() == QMetaType::QByteArray)
            bytes += static_cast<const QByteArray *>(v.constData())->capacity() + 32;
    }
    bytes += m_name.capacity() * 2;
    return bytes;
}

std::shared_ptr<RecordTable> RecordTable::load(QSqlQuery &query)
{
    auto table = std::make_shared<RecordTable>();
    const QSqlRecord record = query.record();
    const int n = record.count();
    table->m_columns.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        table->m_columns.emplace_back(record.fieldName(i), record.field(i).metaType());
    // The pointer is taken after every column is placed, and the vector does not change size while
    // rows are read.
    RecordColumn *columns = table->m_columns.data();
    qsizetype rows = 0;
    while (query.next()) {
        // Row count is capped at INT_MAX, so any row index fits an int and the quint32 entries of
        // a record set's view.
        if (rows == INT_MAX)
            raiseError(err::Overflow, datasource::Recordset, QStringLiteral("记录集的行数超过上限"));
        for (int i = 0; i < n; ++i)
            columns[i].append(query.value(i));
        ++rows;
    }
    for (RecordColumn &column : table->m_columns)
        column.finish();
    table->m_rows = rows;
    return table;
}

std::shared_ptr<RecordTable> RecordTable::fromRows(const QStringList &names, const QList<QVariantList> &rows)
{
    auto table = std::make_shared<RecordTable>();
    table->m_columns.reserve(size_t(names.size()));
    // Columns built in memory have no declared type, so an all-null column reads its nulls as its
    // first null's type, or as QString.
    for (const QString &name : names)
        table->m_columns.emplace_back(name);
    const qsizetype n = names.size();
    for (const QVariantList &row : rows) {
        // A row longer than the names raises. The table being built is local, so the raise leaves
        // it unused.
        if (row.size() > n) {
            raiseError(dataerr::InvalidArgument, datasource::Recordset,
                       QStringLiteral("记录的值多于字段 (%1 个值, %2 个字段)").arg(row.size()).arg(n));
        }
        for (qsizetype i = 0; i < n; ++i)
            table->m_columns[size_t(i)].append(i < row.size() ? row.at(i) : QVariant());
    }
    for (RecordColumn &column : table->m_columns)
        column.finish();
    table->m_rows = rows.size();
    return table;
}

void RecordTable::finish(qsizetype rows)
{
    for (RecordColumn &column : m_columns)
        column.finish();
    m_rows = rows;
}

int RecordTable::fieldIndex(QStringView name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        const QString &candidate = m_columns[size_t(i)].name();
        // The lookup is linear and ignores case; with duplicate names the first one wins. The size
        // check skips most comparisons.
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype RecordTable::memoryUsed() const
{
    // The columns' vector already counts each RecordColumn once, so each column's own size is
    // subtracted from its total.
    qsizetype bytes = qsizetype(sizeof(RecordTable) + m_columns.capacity() * sizeof(RecordColumn));
    for (const RecordColumn &column : m_columns)
        bytes += column.memoryUsed() - qsizetype(sizeof(RecordColumn));
    return bytes;
}

} // namespace qv::platform::Internal
