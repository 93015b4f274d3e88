// Shared ownership of suite components: a component lives while any holder keeps a reference,
// and is deleted through the event loop so that no caller up the stack loses it mid-call.
#pragma once

#include <QObject>
#include <QVariant>
#include <memory>

namespace qv::platform {

using ComPtr = std::shared_ptr<QObject>;

// Takes ownership of a new object.
ComPtr adopt(QObject *object);

// A non-owning QVariant for passing an object in a late-bound call or a dictionary value.
inline QVariant objectVariant(QObject *object) { return QVariant::fromValue(object); }
inline QVariant objectVariant(const ComPtr &object) { return QVariant::fromValue(object.get()); }

// The object held by a variant, or null when the variant holds none.
QObject *variantObject(const QVariant &value);
bool isObjectVariant(const QVariant &value);

} // namespace qv::platform
