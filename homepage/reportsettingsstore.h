// What the report settings dialog reads and writes: the common-report elements of the local
// element table (ElementPosition, defaults in ElementPosition_BAK) and the owner's reports of the
// account set's catalogue, kept in step across the two databases, which no transaction spans.
#pragma once

#include "platform/com/comerror.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qv::homepage {

// One row of the dialog's lists, as its five grid columns: the caption; then FAppType, FQAVSubID,
// FQAVIndex and "0" for an element, or FRptID, "", "" and "1" for an owner's report.
struct ReportRow
{
    std::array<QString, 5> columns;
    bool isElement() const { return columns[4] == QLatin1String("0"); }
};

// The hidden (or shown) rows: elements in their order, then the owner's reports in the account
// set's order. None when a connection is missing; a database failure raises.
std::optional<QList<ReportRow>> ReadReportRows(bool hidden);

enum class WriteOutcome {
    Done,
    NotConnected,          // nothing was written
    Failed,                // nothing was written, or it was all undone
    AccountSetLeftChanged  // the local file failed after the account set was written, and
                           // putting the account set back failed too
};

struct WriteResult
{
    WriteOutcome outcome = WriteOutcome::Done;
    std::optional<platform::ComError> error;   // the first failure
    bool ok() const { return outcome == WriteOutcome::Done; }
};

// Shows exactly these rows, in this order: an element's Forder is its position in the list,
// counting the reports; every other common-report element and owner's report is hidden.
WriteResult SaveReportRows(const QList<ReportRow> &shown);
// Shows the default elements of ElementPosition_BAK in their order and hides every owner's report.
WriteResult ResetReportRows();

} // namespace qv::homepage
