/*
 * Report 171 only gives its base class its number and name; query hands the connection and filter
 * straight to stockMovementRows.
 */
#include "suite/QAVStockRpt/rpt171.h"

#include "suite/reportcommon/stockreports.h"

namespace qv::suite {

Rpt171::Rpt171() : ReportComponent(171, QStringLiteral("QAVStockRpt.Rpt171")) {}

platform::Recordset *Rpt171::query(platform::Connection &connection, const ReportFilter &filter)
{
    return stockMovementRows(connection, filter);
}

} // namespace qv::suite

#include "moc_rpt171.cpp"
