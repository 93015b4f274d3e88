#include "suite/QAVSaleRpt/rpt138.h"

#include "suite/reportcommon/orderexecution.h"

namespace qv::suite {

Rpt138::Rpt138() : ReportComponent(138, QStringLiteral("QAVSaleRpt.Rpt138")) {}

platform::Recordset *Rpt138::query(platform::Connection &connection, const ReportFilter &filter)
{
    static const OrderReportTables report{"SEOrder", "SEOrderEntry", "t_Customer", "o.FCustID", "BCustNumber",
                                          "ECustNumber", "CloseState", 1, 2, 0, true};
    return orderExecutionRows(connection, filter, report);
}

} // namespace qv::suite
