/*
 * Implements the 1-based list: every access first runs check, which throws for an index outside
 * 1..count, then subtracts one to reach the QList slot. An object added through a ComPtr is stored
 * as a pointer variant and as an owning reference.
 */
#include "platform/com/collection.h"

#include "platform/com/comerror.h"

namespace qv::platform {

Collection::Collection(QObject *parent) : QObject(parent) {}

void Collection::check(int index) const
{
    if (index < 1 || index > m_items.size())
        raiseError(err::SubscriptOutOfRange, QStringLiteral("QvMain.Collection"), QStringLiteral("下标越界"));
}

QVariant Collection::item(int index) const
{
    check(index);
    // Index 1 reads slot 0, so with three items only 1, 2 and 3 pass check.
    return m_items.at(index - 1).value;
}

QObject *Collection::object(int index) const
{
    return variantObject(item(index));
}

void Collection::add(const QVariant &value)
{
    m_items.append(Item{value, {}});
}

void Collection::add(const ComPtr &object)
{
    m_items.append(Item{objectVariant(object.get()), object});
}

void Collection::remove(int index)
{
    check(index);
    m_items.removeAt(index - 1);
}

void Collection::clear()
{
    m_items.clear();
}

} // namespace qv::platform

#include "moc_collection.cpp"
