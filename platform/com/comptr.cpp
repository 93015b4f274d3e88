/*
 * Makes owning pointers whose deleter defers deletion to the event loop, and reads QObject
 * pointers back out of variants.
 */
#include "platform/com/comptr.h"

namespace qv::platform {

ComPtr adopt(QObject *object)
{
    // A null object gives an empty pointer, so no deleter ever runs for it.
    if (!object)
        return {};
    return ComPtr(object, [](QObject *o) { o->deleteLater(); });
}

bool isObjectVariant(const QVariant &value)
{
    if (!value.isValid())
        return false;
    const QMetaType type = value.metaType();
    return type.flags().testFlag(QMetaType::PointerToQObject);
}

QObject *variantObject(const QVariant &value)
{
    if (!isObjectVariant(value))
        return nullptr;
    return *static_cast<QObject *const *>(value.constData());
}

} // namespace qv::platform
