// The stock reports' library: reports 112 and 171.
#pragma once

#include "platform/com/componentplugin.h"
#include "suite/QAVStockRpt/rpt112.h"
#include "suite/QAVStockRpt/rpt171.h"

namespace qv::suite {

// One library registers both stock reports; each registered name is the same text that the report
// passes to its ReportComponent base in its constructor.
class StockRptPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVStockRpt.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    StockRptPlugin()
    {
        add<Rpt112>(QStringLiteral("QAVStockRpt.Rpt112"));
        add<Rpt171>(QStringLiteral("QAVStockRpt.Rpt171"));
    }
};

} // namespace qv::suite
