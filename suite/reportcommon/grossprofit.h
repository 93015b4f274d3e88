// Sales gross profit as the calculated-report component computes it (report 2167): the sales
// value, cost and gross profit of the sales between two dates, per item, customer, department or
// salesman. Shared by that component and by every other stand-in that shows the same figures.
#pragma once

#include "platform/data/connection.h"
#include "suite/reportcommon/reportfilter.h"

namespace qv::suite {

// On the outbound basis the sales issues give both the sales value and the cost; on the invoice
// basis the sales invoices give the value at their exchange rate and the issue lines they were
// made from give the cost, in proportion to the quantity invoiced.
// Fields: FSumSort, FNumber, FName, fmodel, FProp01Name (customer), FProp07Name (department),
// FProp08Name (salesman), FQty, FSaleAmount, FCost, FProfit. Per item, each item category adds a
// subtotal row marked 1; the grand total is marked 101.
// Keys: BeginDate, EndDate; FilterOption 1 invoices, anything else issues; SumMode 0 groups by
// SumField's FItemClassID (1 customer, 7 department, 8 salesman), any other mode by item; Orderby
// " FProfit DESC " (the default) or " FProfit ASC "; BItemNumber/EItemNumber,
// BCustNumber/ECustNumber.
platform::Recordset *grossProfitRows(platform::Connection &connection, const ReportFilter &filter);

} // namespace qv::suite
