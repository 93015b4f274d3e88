// The stock reports as the stock report components compute them: overstock and shortage against
// each item's limits (report 112) and stock movements between two dates (report 171). Shared by
// those components and by every other stand-in that shows the same figures.
#pragma once

#include "platform/data/connection.h"
#include "suite/reportcommon/reportfilter.h"

namespace qv::suite {

// The items whose stock on hand (ICInventory, all warehouses, in the base unit) lies above their
// upper limit or below their lower limit. Fields FSumSort, FNumber, FName, fmodel, FBUUnitName,
// FBUQty, FLowLimit, FHighLimit, FBUUnitDiff (the difference to the limit crossed: positive for
// overstock, negative for shortage); the grand total is marked 101.
// Keys: AType 1 overstock, 2 shortage, anything else both; Orderby " FBUUnitDiff DESC " (the
// default) or " FBUUnitDiff ASC "; BItemNumber/EItemNumber, BStockNumber/EStockNumber;
// ShowDisableItem 0 leaves out items marked deleted. DataRightFrom, DataRightWhere, ItemFrom and
// ItemWhere must be empty.
platform::Recordset *overstockRows(platform::Connection &connection, const ReportFilter &filter);

// Per item, the quantities and amounts (at cost) received by purchase and in all, and issued for
// sales and in all, on the stock bills dated between BDate and EDate. Fields FSumSort,
// FItemNumber, FItemName, FModel, FCurDayInQtyBuy, FCurDayInAmountBuy, FCurDayInQtySum,
// FCurDayInAmountSum, FCurDayOutQtySale, FCurDayOutAmountSale, FCurDayOutQtySum,
// FCurDayOutAmountSum; the grand total is marked 101.
// Keys: BDate, EDate, CheckState (0 unchecked, 1 checked, 2 both), BItemNumber/EItemNumber,
// BBatchNo/EBatchNo, BStockNumber/EStockNumber, BSPNumber/ESPNumber.
platform::Recordset *stockMovementRows(platform::Connection &connection, const ReportFilter &filter);

} // namespace qv::suite
