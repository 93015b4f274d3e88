/*
 * Registers VoucherCheck with the component plugin system under the name VchCheck.VoucherEdit; the
 * included moc file supplies the plugin's meta-object code.
 */
#include "platform/com/componentplugin.h"
#include "suite/VoucherEditLib/voucheredit.h"

namespace qv::suite {

class VchCheckPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "VchCheck.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    VchCheckPlugin() { add<VoucherCheck>(QStringLiteral("VchCheck.VoucherEdit")); }
};

} // namespace qv::suite

#include "vchcheck_plugin.moc"
