// Stock movements between two dates, "QAVStockRpt.Rpt171" (report 171): per item, what was
// received and issued, as stockMovementRows computes it (suite/reportcommon/stockreports.h, which
// lists the fields and the filter keys read).
#pragma once

#include "suite/reportcommon/reportcomponent.h"

namespace qv::suite {

class Rpt171 : public ReportComponent
{
    Q_OBJECT
public:
    Rpt171();

protected:
    platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) override;
};

} // namespace qv::suite
