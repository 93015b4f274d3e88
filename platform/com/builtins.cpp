// Components that the platform layer itself provides.
#include "platform/com/collection.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dictionary.h"

namespace qv::platform {

void registerBuiltinComponents(ComponentRegistry &registry)
{
    registry.registerFactory(QStringLiteral("PLX.Dictionary"), [] { return new Dictionary; });
    registry.registerFactory(QStringLiteral("PLX.Collection"), [] { return new Collection; });
}

} // namespace qv::platform
