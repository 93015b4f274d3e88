// A client-side record set as ADO callers use it: every row is read into memory when it opens, and
// the caller moves over them, reads fields by name (ignoring case) or index, filters and sorts them
// without going back to the database. Null fields are null QVariants of the column's type; a field
// that was never set (record sets built in memory) is an invalid QVariant (Empty).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// The C library's EOF macro would turn the ADO property name into "(-1)" for moc.
#ifdef Q_MOC_RUN
#undef EOF
#endif

namespace qv::platform {

class Connection;
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

namespace Internal {
class RecordTable;
class RecordFilter;
struct SortKey;
}

class Recordset : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool EOF READ isEof)
    Q_PROPERTY(bool BOF READ isBof)
    Q_PROPERTY(int RecordCount READ recordCount)
    Q_PROPERTY(QVariant Filter READ filterVariant WRITE setFilterVariant)
    Q_PROPERTY(QString Sort READ sort WRITE setSort)
    Q_PROPERTY(QString Source READ source WRITE setSource)
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(int AbsolutePosition READ absolutePosition WRITE setAbsolutePosition)
    Q_PROPERTY(int FieldCount READ fieldCount)
    Q_PROPERTY(QObject *ActiveConnection READ activeConnectionObject)

public:
    enum ObjectState { StateClosed = 0, StateOpen = 1 };
    enum Position { PositionUnknown = -1, PositionBOF = -2, PositionEOF = -3 };

    explicit Recordset(QObject *parent = nullptr);
    ~Recordset() override;

    // A record set built in memory (what a component computes rather than queries). A row shorter
    // than the names leaves its last fields Empty; a longer one raises 3001.
    static RecordsetPtr fromRows(const QStringList &fieldNames, const QList<QVariantList> &rows,
                                 const QString &source = {});
    void setRows(const QStringList &fieldNames, const QList<QVariantList> &rows, const QString &source = {});

    // Runs a batch on the connection and holds the rows of its last statement that returns rows;
    // stays closed when none does (Source and the connection are kept for Requery).
    void open(const QString &source, Connection *connection);
    // Runs Source again on the same connection, with the values bound when it opened; the filter and
    // the sort apply to the new rows.
    void requery();
    void close();

    int state() const { return m_table ? StateOpen : StateClosed; }
    bool isOpen() const { return bool(m_table); }

    // Position. Both EOF and BOF are true on an empty set. Raise 3704 while closed.
    bool isEof() const;
    bool isBof() const;
    int recordCount() const;             // rows the filter lets through
    void moveFirst();                    // 3021 on an empty set
    void moveLast();
    void moveNext();                     // 3021 at EOF
    void movePrevious();                 // 3021 at BOF
    int absolutePosition() const;        // 1-based; PositionBOF/PositionEOF/PositionUnknown
    void setAbsolutePosition(int position);

    // Fields of the current record. Unknown names or indexes raise 3265; no current record 3021.
    int fieldCount() const;
    QString fieldName(int index) const;
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;   // -1 when there is none
    QVariant value(int index) const;
    QVariant value(const QString &name) const;

    // Filter and sort: a text that does not parse raises and leaves the current view as it was.
    QString filter() const { return m_filter; }
    void setFilter(const QString &criteria);     // empty clears
    QString sort() const { return m_sort; }
    void setSort(const QString &sort);           // empty gives the rows' own order
    QString source() const { return m_source; }
    void setSource(const QString &source);       // 3705 while open
    Connection *activeConnection() const;

    // Memory held by the rows, for measurement.
    qsizetype memoryUsed() const;

    // ADO names for late-bound callers.
    Q_INVOKABLE void MoveFirst() { moveFirst(); }
    Q_INVOKABLE void MoveLast() { moveLast(); }
    Q_INVOKABLE void MoveNext() { moveNext(); }
    Q_INVOKABLE void MovePrevious() { movePrevious(); }
    Q_INVOKABLE void Close() { close(); }
    Q_INVOKABLE void Requery() { requery(); }
    // Open(Source, ActiveConnection); the cursor and lock types of ADO are accepted and ignored:
    // every record set here is a static client-side one.
    Q_INVOKABLE void Open(const QVariant &source = QVariant(), QObject *activeConnection = nullptr,
                          int cursorType = -1, int lockType = -1, int options = -1);
    // The value of a field of the current record, by name or 0-based index.
    Q_INVOKABLE QVariant Fields(const QVariant &nameOrIndex) const;
    Q_INVOKABLE QVariant Collect(const QVariant &nameOrIndex) const { return Fields(nameOrIndex); }
    Q_INVOKABLE QString FieldName(int index) const { return fieldName(index); }

private:
    friend class Connection;
    void attach(std::shared_ptr<Internal::RecordTable> table, const QString &source, Connection *connection);
    void requireOpen() const;
    void requireRecord() const;
    qsizetype viewCount() const;
    qsizetype currentRow() const;
    // Rebuilds the rows in view from the filter and sort; raises without changing anything.
    void applyView(std::shared_ptr<const Internal::RecordFilter> filter, std::vector<Internal::SortKey> keys);
    QVariant filterVariant() const { return m_filter; }
    void setFilterVariant(const QVariant &criteria);
    QObject *activeConnectionObject() const;

    std::shared_ptr<Internal::RecordTable> m_table;
    std::shared_ptr<const Internal::RecordFilter> m_filterExpr;
    std::vector<Internal::SortKey> m_sortKeys;
    std::vector<quint32> m_view;   // rows in view when a filter or sort applies
    bool m_allRows = true;         // no filter or sort: the rows in their own order
    qsizetype m_pos = 0;           // -1 is BOF, viewCount() is EOF
    QString m_filter;
    QString m_sort;
    QString m_source;
    std::optional<QVariantList> m_parameters; // the values bound to Source's placeholders, if any
    QPointer<Connection> m_connection;
};

} // namespace qv::platform
