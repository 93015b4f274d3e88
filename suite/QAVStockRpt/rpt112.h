// Overstock and shortage, "QAVStockRpt.Rpt112" (report 112): the items whose stock on hand
// (ICInventory, all warehouses, in the base unit) lies above their upper limit or below their
// lower limit. FBUUnitDiff is the difference to the limit crossed: positive for overstock, negative
// for shortage. Fields FNumber, FName, fmodel, FBUUnitName, FBUQty, FLowLimit, FHighLimit,
// FBUUnitDiff; the grand total is marked Fsumsort 101.
#pragma once

#include "suite/reportcommon/reportcomponent.h"

namespace qv::suite {

class Rpt112 : public ReportComponent
{
    Q_OBJECT
public:
    Rpt112();

protected:
    // AType 1 overstock, 2 shortage, anything else both; Orderby " FBUUnitDiff DESC " (the
    // default) or " FBUUnitDiff ASC "; BItemNumber/EItemNumber, BStockNumber/EStockNumber;
    // ShowDisableItem 0 leaves out items marked deleted. DataRightFrom, DataRightWhere, ItemFrom
    // and ItemWhere must be empty.
    platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) override;
};

} // namespace qv::suite
