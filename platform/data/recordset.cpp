/*
 * Keeps a shared RecordTable that holds every row of the set, and a cursor m_pos over a view of
 * it. The view is either all rows in table order (m_allRows) or m_view, a list of table row
 * indexes that applyView builds from a parsed filter and sort keys. open and requery run Source on
 * a Connection and pass the resulting table to attach, which resets the filter, sort, view and
 * position. close drops the table, after which the position and field calls raise the closed error
 * through requireOpen. Every read goes from m_pos through the view to a table row, then to the
 * column's value.
 */
#include "platform/data/recordset.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"
#include "platform/data/recordfilter.h"
#include "platform/data/recordtable.h"

#include <algorithm>
#include <numeric>

namespace qv::platform {

namespace {

[[noreturn]] void raiseClosed()
{
    raiseError(dataerr::ObjectClosed, datasource::Recordset, QStringLiteral("记录集已关闭，不允许此操作"));
}

[[noreturn]] void raiseNoRecord()
{
    raiseError(dataerr::NoCurrentRecord, datasource::Recordset,
               QStringLiteral("没有当前记录 (BOF 或 EOF 为真)"));
}

} // namespace

Recordset::Recordset(QObject *parent) : QObject(parent) {}

Recordset::~Recordset() = default;

RecordsetPtr Recordset::fromRows(const QStringList &fieldNames, const QList<QVariantList> &rows, const QString &source)
{
    // The deleter hands the object to deleteLater, so releasing the last pointer queues the
    // deletion on the object's thread instead of deleting it inside the caller.
    RecordsetPtr rs(new Recordset, [](Recordset *r) { r->deleteLater(); });
    rs->setRows(fieldNames, rows, source);
    return rs;
}

// fromRows raises on a row longer than the names before attach runs, so a failure leaves the
// current rows in place. The set gets no connection, so a later requery raises.
void Recordset::setRows(const QStringList &fieldNames, const QList<QVariantList> &rows, const QString &source)
{
    auto table = Internal::RecordTable::fromRows(fieldNames, rows);
    attach(std::move(table), source, nullptr);
}

// Replaces all state. A null table leaves the set closed but keeps source and connection. m_pos 0
// puts the cursor on the first row, or on EOF when there are no rows, since then 0 equals
// viewCount().
void Recordset::attach(std::shared_ptr<Internal::RecordTable> table, const QString &source, Connection *connection)
{
    m_table = std::move(table);
    m_source = source;
    m_parameters.reset();
    m_connection = connection;
    m_filter.clear();
    m_sort.clear();
    m_filterExpr.reset();
    m_sortKeys.clear();
    m_view.clear();
    // clear keeps the old capacity; shrink_to_fit frees the previous view's memory.
    m_view.shrink_to_fit();
    m_allRows = true;
    m_pos = 0;
}

void Recordset::open(const QString &source, Connection *connection)
{
    if (!connection)
        raiseError(dataerr::InvalidArgument, datasource::Recordset, QStringLiteral("打开记录集需要一个连接"));
    // The batch runs before close, so a query that raises leaves the old rows open.
    auto table = connection->runBatch(source);
    close();
    attach(std::move(table), source, connection);
}

// Filter, sort and bound values are saved first, because close and attach clear them.
void Recordset::requery()
{
    Connection *connection = m_connection.data();
    if (!connection)
        raiseError(dataerr::ObjectClosed, datasource::Recordset, QStringLiteral("记录集没有可用的连接，无法重新查询"));
    const QString filter = m_filter;
    const QString sort = m_sort;
    const std::optional<QVariantList> parameters = m_parameters;
    // Bound values are reused only when Source was opened with them. The table is fetched before
    // close for the same reason as in open.
    auto table = parameters ? connection->runWithParameters(m_source, *parameters) : connection->runBatch(m_source);
    const QString source = m_source;
    close();
    attach(std::move(table), source, connection);
    // attach reset the parameters; restoring them lets a later requery bind the same values.
    m_parameters = parameters;
    // A Source that returns no rows leaves the set closed, and setSort/setFilter would then raise
    // the closed error.
    if (!m_table)
        return;
    // The old filter and sort apply to the new rows; one that no longer fits is dropped and reported.
    if (!sort.isEmpty())
        setSort(sort);
    // The sort is applied before the filter. If setSort raises, that raise leaves requery before
    // the filter is set again.
    if (!filter.isEmpty())
        setFilter(filter);
}

// Source, connection and bound values are kept, so Open or Requery can run again after Close.
void Recordset::close()
{
    m_table.reset();
    m_filterExpr.reset();
    m_sortKeys.clear();
    m_view.clear();
    m_view.shrink_to_fit();
    m_allRows = true;
    m_filter.clear();
    m_sort.clear();
    m_pos = 0;
}

// An invalid or null source falls back to the stored Source. A null connection falls back to the
// stored one, and open raises if that is gone too. The last three arguments are ignored.
void Recordset::Open(const QVariant &source, QObject *activeConnection, int, int, int)
{
    if (isOpen())
        raiseError(dataerr::ObjectOpen, datasource::Recordset, QStringLiteral("记录集已打开，不允许此操作"));
    const QString sql = source.isValid() && !source.isNull() ? source.toString() : m_source;
    Connection *connection = activeConnection ? qobject_cast<Connection *>(activeConnection) : m_connection.data();
    if (activeConnection && !connection)
        raiseError(dataerr::InvalidArgument, datasource::Recordset, QStringLiteral("ActiveConnection 不是连接对象"));
    open(sql, connection);
}

// Bound values belong to the old text, so they are dropped with it.
void Recordset::setSource(const QString &source)
{
    if (isOpen())
        raiseError(dataerr::ObjectOpen, datasource::Recordset, QStringLiteral("记录集已打开，不能改变 Source"));
    m_source = source;
    m_parameters.reset();
}

Connection *Recordset::activeConnection() const
{
    return m_connection.data();
}

QObject *Recordset::activeConnectionObject() const
{
    return m_connection.data();
}

void Recordset::requireOpen() const
{
    if (!m_table)
        raiseClosed();
}

// Precondition: the table is present; every caller checks requireOpen first.
qsizetype Recordset::viewCount() const
{
    return m_allRows ? m_table->rowCount() : qsizetype(m_view.size());
}

void Recordset::requireRecord() const
{
    requireOpen();
    // A current record needs 0 <= m_pos < viewCount(); -1 is BOF and viewCount() is EOF.
    if (m_pos < 0 || m_pos >= viewCount())
        raiseNoRecord();
}

// Precondition: there is a current record. Maps the cursor to a table row through the view when
// one exists.
qsizetype Recordset::currentRow() const
{
    return m_allRows ? m_pos : qsizetype(m_view[size_t(m_pos)]);
}

bool Recordset::isEof() const
{
    requireOpen();
    return m_pos >= viewCount();
}

bool Recordset::isBof() const
{
    requireOpen();
    // On an empty set m_pos stays 0, which also equals viewCount(), so BOF and EOF are both true.
    return m_pos < 0 || viewCount() == 0;
}

int Recordset::recordCount() const
{
    requireOpen();
    return int(viewCount());
}

void Recordset::moveFirst()
{
    requireOpen();
    if (viewCount() == 0)
        raiseNoRecord();
    m_pos = 0;
}

void Recordset::moveLast()
{
    requireOpen();
    if (viewCount() == 0)
        raiseNoRecord();
    m_pos = viewCount() - 1;
}

void Recordset::moveNext()
{
    requireOpen();
    // With 3 rows the cursor steps 0→1→2→3. The step onto 3 reaches EOF, and the next call raises.
    // From BOF (-1) the cursor moves to 0.
    if (m_pos >= viewCount())
        raiseNoRecord();
    ++m_pos;
}

void Recordset::movePrevious()
{
    requireOpen();
    // From row 0 the cursor steps to -1 (BOF). From EOF it steps onto the last row.
    if (m_pos < 0 || viewCount() == 0)
        raiseNoRecord();
    --m_pos;
}

int Recordset::absolutePosition() const
{
    requireOpen();
    if (viewCount() == 0)
        return PositionUnknown;
    if (m_pos < 0)
        return PositionBOF;
    if (m_pos >= viewCount())
        return PositionEOF;
    // Converts to 1-based: with 3 rows, m_pos 2 gives 3.
    return int(m_pos + 1);
}

void Recordset::setAbsolutePosition(int position)
{
    requireOpen();
    // The valid range is 1 to viewCount(). With 3 rows, 3 sets m_pos 2 while 0 and 4 raise; on an
    // empty set every value raises.
    if (position < 1 || position > viewCount()) {
        raiseError(dataerr::InvalidArgument, datasource::Recordset,
                   QStringLiteral("记录位置 %1 超出范围 (1 到 %2)").arg(position).arg(viewCount()));
    }
    m_pos = position - 1;
}

int Recordset::fieldCount() const
{
    requireOpen();
    return m_table->columnCount();
}

QString Recordset::fieldName(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_table->columnCount()) {
        raiseError(dataerr::ItemNotFound, datasource::Recordset,
                   QStringLiteral("没有序号为 %1 的字段").arg(index));
    }
    return m_table->column(index).name();
}

QStringList Recordset::fieldNames() const
{
    requireOpen();
    QStringList names;
    for (int i = 0; i < m_table->columnCount(); ++i)
        names.append(m_table->column(i).name());
    return names;
}

int Recordset::fieldIndex(const QString &name) const
{
    requireOpen();
    // Returns -1 for an unknown name instead of raising.
    return m_table->fieldIndex(name);
}

QVariant Recordset::value(int index) const
{
    // The checks of requireRecord(), written out: this is the hot path of every reader.
    const Internal::RecordTable *table = m_table.get();
    if (!table)
        raiseClosed();
    const qsizetype count = m_allRows ? table->rowCount() : qsizetype(m_view.size());
    if (m_pos < 0 || m_pos >= count)
        raiseNoRecord();
    // The unsigned cast lets one comparison reject negative indexes too: -1 becomes UINT_MAX.
    if (uint(index) >= uint(table->columnCount())) {
        raiseError(dataerr::ItemNotFound, datasource::Recordset,
                   QStringLiteral("没有序号为 %1 的字段").arg(index));
    }
    return table->column(index).value(m_allRows ? m_pos : qsizetype(m_view[size_t(m_pos)]));
}

QVariant Recordset::value(const QString &name) const
{
    requireOpen();
    // The name is checked before the record, so an unknown name reports not found even at EOF.
    const int index = m_table->fieldIndex(name);
    if (index < 0)
        raiseError(dataerr::ItemNotFound, datasource::Recordset, QStringLiteral("没有字段“%1”").arg(name));
    requireRecord();
    return m_table->column(index).value(currentRow());
}

QVariant Recordset::Fields(const QVariant &nameOrIndex) const
{
    const int id = nameOrIndex.typeId();
    // Strings and byte arrays always go by name, so the text "2" looks up a field named 2. Other
    // values are converted to an index, so the number 2 reads index 2.
    if (id == QMetaType::QString || id == QMetaType::QByteArray)
        return value(nameOrIndex.toString());
    bool ok = false;
    const int index = nameOrIndex.toInt(&ok);
    if (!ok)
        raiseError(dataerr::ItemNotFound, datasource::Recordset, QStringLiteral("字段的名称或序号无效"));
    return value(index);
}

void Recordset::applyView(std::shared_ptr<const Internal::RecordFilter> filter, std::vector<Internal::SortKey> keys)
{
    // The new view is built in locals and assigned only at the end, so nothing changes if building
    // it raises.
    const Internal::RecordTable &table = *m_table;
    const qsizetype rows = table.rowCount();
    std::vector<quint32> view;
    // With no filter and no keys the view stays empty and the rows are read in their own order.
    const bool all = !filter && keys.empty();
    if (!all) {
        view.reserve(size_t(rows));
        for (qsizetype row = 0; row < rows; ++row) {
            if (!filter || filter->matches(table, row))
                view.push_back(quint32(row));
        }
        if (!keys.empty()) {
            // stable_sort keeps the table order among rows whose keys all compare equal. The keys
            // are tried in order and the first non-zero result decides; descending flips it. For
            // "F1 DESC, F2 ASC", F1 5 comes before F1 3, and equal F1 values go by F2 ascending.
            std::stable_sort(view.begin(), view.end(), [&table, &keys](quint32 a, quint32 b) {
                for (const Internal::SortKey &key : keys) {
                    const int c = table.column(key.column).compareRows(a, b);
                    if (c != 0)
                        return key.descending ? c > 0 : c < 0;
                }
                return false;
            });
        }
        view.shrink_to_fit();
    }
    m_view = std::move(view);
    m_allRows = all;
    m_filterExpr = std::move(filter);
    m_sortKeys = std::move(keys);
    // Any change of filter or sort puts the cursor back on the first row in view.
    m_pos = 0;
}

void Recordset::setFilter(const QString &criteria)
{
    requireOpen();
    const QString text = criteria.trimmed();
    std::shared_ptr<const Internal::RecordFilter> parsed;
    // The text is parsed before applyView, so a parse error raises with the view, filter text and
    // cursor unchanged. The current sort keys are kept.
    if (!text.isEmpty())
        parsed = Internal::RecordFilter::parse(text, *m_table);
    applyView(std::move(parsed), m_sortKeys);
    m_filter = text;
}

void Recordset::setFilterVariant(const QVariant &criteria)
{
    // ADO also takes the filter constant adFilterNone (0) to clear the filter.
    if (criteria.isValid() && !criteria.isNull() && Internal::isNumberType(criteria.typeId())) {
        if (criteria.toInt() != 0)
            raiseError(dataerr::InvalidArgument, datasource::Recordset,
                       QStringLiteral("不支持筛选常量 %1").arg(criteria.toInt()));
        setFilter(QString());
        return;
    }
    // Any other value goes through toString; a null or invalid variant gives an empty text, which
    // clears the filter.
    setFilter(criteria.toString());
}

void Recordset::setSort(const QString &sortText)
{
    requireOpen();
    const QString text = sortText.trimmed();
    std::vector<Internal::SortKey> keys;
    if (!text.isEmpty())
        keys = Internal::parseSort(text, *m_table);
    // Reuses the already parsed filter, so the filter text is not parsed again.
    applyView(m_filterExpr, std::move(keys));
    m_sort = text;
}

qsizetype Recordset::memoryUsed() const
{
    qsizetype bytes = qsizetype(sizeof(Recordset));
    if (m_table)
        bytes += m_table->memoryUsed();
    // The view is counted at its capacity, the memory it actually holds.
    bytes += qsizetype(m_view.capacity() * sizeof(quint32));
    return bytes;
}

} // namespace qv::platform

#include "moc_recordset.cpp"
