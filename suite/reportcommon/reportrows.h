// The rows a report component hands back, held in memory: detail rows marked Fsumsort 0, and the
// summary rows it adds to them (subtotals, and the grand total marked 101).
#pragma once

#include "platform/data/recordset.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace qv::suite {

inline constexpr int kDetailRow = 0;
inline constexpr int kSubtotalRow = 1;
inline constexpr int kGrandTotalRow = 101;

struct ReportRows
{
    QStringList fields;
    QList<QVariantList> rows;

    // Every row of an open record set (which is left at its end).
    static ReportRows read(platform::Recordset &rs);
    int column(const QString &field) const;   // ignoring case; -1 when missing

    // A summary row: the sums of `sumFields` over the given rows, the marker in Fsumsort, the
    // label in `labelField`, Null in every other field.
    QVariantList summary(const QList<QVariantList> &over, const QStringList &sumFields, int marker,
                         const QString &labelField, const QString &label) const;
    // The sums over the detail rows appended as the grand-total row.
    void appendGrandTotal(const QStringList &sumFields, const QString &labelField, const QString &label);

    // A new record set without a parent holding these rows.
    platform::Recordset *toRecordset(const QString &source) const;
};

} // namespace qv::suite
