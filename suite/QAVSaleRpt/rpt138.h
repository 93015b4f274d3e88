// Sales-order execution, "QAVSaleRpt.Rpt138" (report 138): per item, the quantities ordered,
// issued and still to issue on the sale orders dated between BDate and EDate; grand total marked
// Fsumsort 101 (fields FOrderQty, FCommitQty, FUnCommitQty).
#pragma once

#include "platform/com/componentplugin.h"
#include "suite/reportcommon/reportcomponent.h"

namespace qv::suite {

class Rpt138 : public ReportComponent
{
    Q_OBJECT
public:
    Rpt138();

protected:
    // Besides the shared order keys: BCustNumber/ECustNumber, CloseState (0 both, 1 open,
    // 2 closed), OrderType (the sale style, 20302 购销; -1 all).
    platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) override;
};

class Rpt138Plugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVSaleRpt.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    Rpt138Plugin() { add<Rpt138>(QStringLiteral("QAVSaleRpt.Rpt138")); }
};

} // namespace qv::suite
