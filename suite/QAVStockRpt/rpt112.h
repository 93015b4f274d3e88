// Overstock and shortage, "QAVStockRpt.Rpt112" (report 112): the items whose stock on hand lies
// above their upper limit or below their lower limit, as overstockRows computes them
// (suite/reportcommon/stockreports.h, which lists the fields and the filter keys read).
#pragma once

#include "suite/reportcommon/reportcomponent.h"

namespace qv::suite {

class Rpt112 : public ReportComponent
{
    Q_OBJECT
public:
    Rpt112();

protected:
    platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) override;
};

} // namespace qv::suite
