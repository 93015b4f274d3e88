// How the analyses and the information board talk to the suite's report components: the filter
// dictionaries of the receivables and payables data, the standard SumField, the report protocol
// (a new component per query; RptID, ExtFirter, Filter, GetReportData, rs), reading the totals row
// by the figure rule, and the error rule of the query routines.
#pragma once

#include "analysis/analysiscontext.h"
#include "platform/com/comptr.h"
#include "platform/com/dictionary.h"
#include "platform/data/recordset.h"

#include <QStringList>
#include <exception>

namespace qv::analysis {

// Totals markers of the record sets' Fsumsort column.
inline constexpr int kReportTotalRow = 101;
inline constexpr int kArApTotalRow = 102;
// The rows an analysis charts: the detail rows, marked 0. Subtotals and the grand total are summary
// rows of whatever marker and never become bars.
inline constexpr char kDetailRows[] = "Fsumsort=0";

// A 16-bit integer filter value, the kind the components expect of every number but the panel's
// currency id (a QVariant made from a qint16 would hold an int).
inline QVariant Int16Value(int value)
{
    return QVariant::fromValue(qint16(value));
}

// Filters of the receivables (GetRpt131Data) and payables (GetRpt132Data) data. fromPanel: the
// time range and currency of the analysis panel's filter bar; else today in all currencies (the
// board). Raise without reporting: 381 when fromPanel and the currency list has no selected entry.
platform::DictionaryPtr GetReceivableFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel);
platform::DictionaryPtr GetPayableFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel);

// Runs CalcDateRanges and sets the two date keys from a time preset; neither without a selection
// (-1).
void SetPresetDates(AnalysisContext &ctx, int preset, platform::Dictionary &filter, const QString &beginKey,
                    const QString &endKey);
// Today "YYYY-MM-DD" under both keys.
void SetTodayDates(platform::Dictionary &filter, const QString &beginKey, const QString &endKey);

// The standard keys of a SumField dictionary, set after any the caller set first.
void SetStandardSumField(platform::Dictionary &sumField);
// Attaches a new SumField with the standard content to the filter (the filter holds that object).
void AttachStandardSumField(platform::Dictionary &filter);

// One query of a numbered report component, created afresh. The record set (null when the
// component gave none) belongs to the component and lives as long as this does.
struct ReportQuery
{
    platform::ComPtr component;
    platform::Recordset *rs = nullptr;
};
ReportQuery RunReport(const QString &progId, qint16 reportNumber, const platform::DictionaryPtr &filter);

// The figures of the fields in the first row with Fsumsort = marker; 0 for every field when there
// is no record set or no such row.
QList<double> ReadTotals(platform::Recordset *rs, int marker, const QStringList &fields);

// The error rule: the description of the error being handled, unchanged, in an error box.
// Call only inside a catch block.
void ShowQueryError() noexcept;

} // namespace qv::analysis
