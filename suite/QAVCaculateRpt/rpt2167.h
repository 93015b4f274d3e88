// Sales gross profit, "QAVCaculateRpt.Rpt2167" (report 2167): the sales value, cost and gross
// profit (FProfit) of the sales between BeginDate and EndDate, per item, customer, department or
// salesman. On the outbound basis the sales issues give both the sales value and the cost; on the
// invoice basis the sales invoices give the value at their exchange rate and the issue lines they
// were made from give the cost, in proportion to the quantity invoiced.
// Fields: FNumber, FName, fmodel, FProp01Name (customer), FProp07Name (department), FProp08Name
// (salesman), FQty, FSaleAmount, FCost, FProfit. Per item, each item category adds a subtotal row
// marked Fsumsort 1; the grand total is marked 101.
#pragma once

#include "platform/com/componentplugin.h"
#include "suite/reportcommon/reportcomponent.h"

namespace qv::suite {

class Rpt2167 : public ReportComponent
{
    Q_OBJECT
public:
    Rpt2167();

protected:
    // FilterOption 1 invoices, anything else issues; SumMode 0 groups by SumField's FItemClassID
    // (1 customer, 7 department, 8 salesman), any other mode by item; Orderby " FProfit DESC " (the
    // default) or " FProfit ASC "; BItemNumber/EItemNumber, BCustNumber/ECustNumber. The year and
    // period keys are not read: the dates decide.
    platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) override;
};

class Rpt2167Plugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVCaculateRpt.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    Rpt2167Plugin() { add<Rpt2167>(QStringLiteral("QAVCaculateRpt.Rpt2167")); }
};

} // namespace qv::suite
