// Sales gross profit, "QAVCaculateRpt.Rpt2167" (report 2167): the sales value, cost and gross
// profit of the sales between two dates, per item, customer, department or salesman, as
// grossProfitRows computes them (suite/reportcommon/grossprofit.h, which lists the fields and the
// filter keys read).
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
