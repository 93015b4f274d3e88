/*
 * Report 2167, whose query hands the caller's connection and filter straight to grossProfitRows
 * and returns its rows.
 */
#include "suite/QAVCaculateRpt/rpt2167.h"

#include "suite/reportcommon/grossprofit.h"

namespace qv::suite {

Rpt2167::Rpt2167() : ReportComponent(2167, QStringLiteral("QAVCaculateRpt.Rpt2167")) {}

platform::Recordset *Rpt2167::query(platform::Connection &connection, const ReportFilter &filter)
{
    return grossProfitRows(connection, filter);
}

} // namespace qv::suite

#include "moc_rpt2167.cpp"
