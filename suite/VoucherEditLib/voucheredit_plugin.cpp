/*
 * Qt plugin that offers VoucherEntry to the component platform under the name
 * "VoucherEditLib.VoucherEdit"; its metadata comes from VoucherEditLib.json.
 */
#include "platform/com/componentplugin.h"
#include "suite/VoucherEditLib/voucheredit.h"

namespace qv::suite {

class VoucherEditPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "VoucherEditLib.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    VoucherEditPlugin() { add<VoucherEntry>(QStringLiteral("VoucherEditLib.VoucherEdit")); }
};

} // namespace qv::suite

#include "voucheredit_plugin.moc"
