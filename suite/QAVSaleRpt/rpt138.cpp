/*
 * Report 138 has no query of its own: it passes the connection and filter to orderExecutionRows
 * with the sale-order kind kSaleOrderExecution.
 */
#include "suite/QAVSaleRpt/rpt138.h"

#include "suite/reportcommon/orderexecution.h"

namespace qv::suite {

Rpt138::Rpt138() : ReportComponent(138, QStringLiteral("QAVSaleRpt.Rpt138")) {}

platform::Recordset *Rpt138::query(platform::Connection &connection, const ReportFilter &filter)
{
    return orderExecutionRows(connection, filter, kSaleOrderExecution);
}

} // namespace qv::suite

#include "moc_rpt138.cpp"
