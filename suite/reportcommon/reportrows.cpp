/*
 * Copies a query's result into memory, appends computed summary rows keyed by the FSumSort marker
 * and turns the whole back into a record set. The report functions call read, then
 * appendGrandTotal, then toRecordset.
 */
#include "suite/reportcommon/reportrows.h"

namespace qv::suite {

using namespace qv::platform;

ReportRows ReportRows::read(Recordset &rs)
{
    ReportRows table;
    table.fields = rs.fieldNames();
    // An empty result keeps its field names and skips moveFirst.
    if (rs.recordCount() == 0)
        return table;
    rs.moveFirst();
    const int n = int(table.fields.size());
    for (; !rs.isEof(); rs.moveNext()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(rs.value(i));
        table.rows.append(std::move(row));
    }
    return table;
}

int ReportRows::column(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariantList ReportRows::summary(const QList<QVariantList> &over, const QStringList &sumFields, int marker,
                                 const QString &labelField, const QString &label) const
{
    QVariantList row;
    // Every field starts as a Null string; fields that are neither summed nor labelled stay Null.
    for (int i = 0; i < fields.size(); ++i)
        row.append(QVariant(QMetaType::fromType<QString>()));
    for (const QString &field : sumFields) {
        const int c = column(field);
        if (c < 0)
            continue;
        double sum = 0;
        for (const QVariantList &r : over)
            sum += r.at(c).toDouble();
        row[c] = sum;
    }
    if (const int c = column(QStringLiteral("FSumSort")); c >= 0)
        row[c] = marker;
    if (const int c = column(labelField); c >= 0)
        row[c] = label;
    return row;
}

void ReportRows::appendGrandTotal(const QStringList &sumFields, const QString &labelField, const QString &label)
{
    const int sortColumn = column(QStringLiteral("FSumSort"));
    QList<QVariantList> details;
    for (const QVariantList &r : std::as_const(rows)) {
        // Only rows marked 0 are summed, so subtotals are not counted twice: details 3 and 4 with
        // a subtotal of 7 give a total of 7, not 14. Without an FSumSort column, every row counts.
        if (sortColumn < 0 || r.at(sortColumn).toInt() == kDetailRow)
            details.append(r);
    }
    rows.append(summary(details, sumFields, kGrandTotalRow, labelField, label));
}

Recordset *ReportRows::toRecordset(const QString &source) const
{
    auto *rs = new Recordset;
    rs->setRows(fields, rows, source);
    return rs;
}

} // namespace qv::suite
