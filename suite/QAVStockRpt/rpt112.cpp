/*
 * Report 112 only gives its base class its number and name; query hands the connection and filter
 * straight to overstockRows.
 */
#include "suite/QAVStockRpt/rpt112.h"

#include "suite/reportcommon/stockreports.h"

namespace qv::suite {

Rpt112::Rpt112() : ReportComponent(112, QStringLiteral("QAVStockRpt.Rpt112")) {}

platform::Recordset *Rpt112::query(platform::Connection &connection, const ReportFilter &filter)
{
    return overstockRows(connection, filter);
}

} // namespace qv::suite

#include "moc_rpt112.cpp"
