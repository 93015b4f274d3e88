/*
 * Report 119's query refuses the data-right keys and hands the filter to the shared
 * order-execution query for purchase orders.
 */
#include "suite/QAVPurchaseRpt/rpt119.h"

#include "suite/reportcommon/orderexecution.h"

namespace qv::suite {

Rpt119::Rpt119() : ReportComponent(119, QStringLiteral("QAVPurchaseRpt.Rpt119")) {}

platform::Recordset *Rpt119::query(platform::Connection &connection, const ReportFilter &filter)
{
    filter.requireEmpty({QStringLiteral("DataRightFrom"), QStringLiteral("DataRightWhere")});
    return orderExecutionRows(connection, filter, kPurchaseOrderExecution);
}

} // namespace qv::suite

#include "moc_rpt119.cpp"
