// Purchase-order execution, "QAVPurchaseRpt.Rpt119" (report 119): per item, the quantities
// ordered, received and still to receive on the purchase orders dated between BDate and EDate;
// grand total marked Fsumsort 101 (fields FOrderQty, FCommitQty, FUnCommitQty).
#pragma once

#include "platform/com/componentplugin.h"
#include "suite/reportcommon/reportcomponent.h"

namespace qv::suite {

class Rpt119 : public ReportComponent
{
    Q_OBJECT
public:
    Rpt119();

protected:
    // Besides the shared order keys: BSupplyNumber/ESupplyNumber, CheckClose (0 open, 1 closed,
    // 2 both); OrderType: purchase orders have one kind, every value takes them all; DataRightFrom
    // and DataRightWhere must be empty.
    platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) override;
};

class Rpt119Plugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVPurchaseRpt.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    Rpt119Plugin() { add<Rpt119>(QStringLiteral("QAVPurchaseRpt.Rpt119")); }
};

} // namespace qv::suite
