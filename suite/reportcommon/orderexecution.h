// Order execution as the purchase and sales report components compute it: per item, the quantity
// ordered, executed (received or issued) and not yet executed on the orders dated between the
// filter's dates, with the grand total marked 101.
#pragma once

#include "platform/data/connection.h"
#include "suite/reportcommon/reportfilter.h"

namespace qv::suite {

struct OrderReportTables
{
    const char *orderTable;
    const char *entryTable;
    const char *partnerTable;
    const char *partnerColumn;   // of the order table
    const char *partnerBeginKey;
    const char *partnerEndKey;
    // Closed state: the key, and its values for open only, closed only and both.
    const char *closeKey;
    int openOnly;
    int closedOnly;
    int closeDefault;
    bool typedOrders;            // the order type "OrderType" selects FSaleStyle (-1 all)
};

// The table sets of the two reports: purchase orders (report 119) and sale orders (report 138).
extern const OrderReportTables kPurchaseOrderExecution;
extern const OrderReportTables kSaleOrderExecution;

// Keys read besides the partner and closed-state keys: BDate, EDate, CheckState (0 unchecked,
// 1 checked, 2 both), BItemNumber/EItemNumber, BBillNo/EBillNo, BDept/EDept, BEmp/EEmp (number ranges).
platform::Recordset *orderExecutionRows(platform::Connection &connection, const ReportFilter &filter,
                                        const OrderReportTables &report);

} // namespace qv::suite
