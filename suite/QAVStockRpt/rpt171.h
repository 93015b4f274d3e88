// Stock movements between two dates, "QAVStockRpt.Rpt171" (report 171): per item, the quantities
// and amounts (at cost) received by purchase and in all, and issued for sales and in all, on the
// stock bills dated between BDate and EDate. Fields FCurDayInQtyBuy, FCurDayInAmountBuy,
// FCurDayInQtySum, FCurDayInAmountSum, FCurDayOutQtySale, FCurDayOutAmountSale, FCurDayOutQtySum,
// FCurDayOutAmountSum; the grand total is marked Fsumsort 101.
#pragma once

#include "suite/reportcommon/reportcomponent.h"

namespace qv::suite {

class Rpt171 : public ReportComponent
{
    Q_OBJECT
public:
    Rpt171();

protected:
    // BDate, EDate, CheckState (0 unchecked, 1 checked, 2 both), BItemNumber/EItemNumber,
    // BBatchNo/EBatchNo, BStockNumber/EStockNumber, BSPNumber/ESPNumber.
    platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) override;
};

} // namespace qv::suite
