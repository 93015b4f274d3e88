/*
 * Keeps one process-wide cache of values by category and key, both matched ignoring case, each
 * item tagged with a version. Add keeps an object only through a QPointer, so GetItem gives the
 * default once that object is deleted; a version mismatch also gives the default.
 */
#include "suite/ClientCacheService/cacheservice.h"

#include "platform/com/comptr.h"

#include <QHash>
#include <QPointer>

namespace qv::suite {

namespace {

struct Item
{
    QVariant value;
    QPointer<QObject> object;
    bool isObject = false;
    QString version;
};

QHash<QString, Item> &store()
{
    static QHash<QString, Item> items;
    return items;
}

QString itemKey(const QString &category, const QString &key)
{
    // The separator character keeps pairs apart that would otherwise join to the same text, as
    // "a"+"bc" and "ab"+"c"; ("Rpt","X1") becomes "rpt", separator, "x1".
    return category.toLower() + QLatin1Char('\x1f') + key.toLower();
}

} // namespace

void CacheService::Add(const QString &category, const QString &key, const QVariant &value, const QString &version)
{
    Item item;
    item.isObject = platform::isObjectVariant(value);
    if (item.isObject)
        item.object = platform::variantObject(value);
    else
        item.value = value;
    item.version = version;
    // insert replaces any earlier item under the same key, its version included.
    store().insert(itemKey(category, key), item);
}

void CacheService::Remove(const QString &category, const QString &key)
{
    store().remove(itemKey(category, key));
}

QVariant CacheService::GetItem(const QString &category, const QString &key, const QVariant &defaultValue,
                               const QString &version)
{
    const auto it = store().constFind(itemKey(category, key));
    // An empty version matches only an item that was added with an empty version.
    if (it == store().constEnd() || it->version != version)
        return defaultValue;
    if (it->isObject)
        return it->object ? platform::objectVariant(it->object.data()) : defaultValue;
    return it->value;
}

void CacheService::RemoveCategory(const QString &category)
{
    // The trailing separator keeps category "ab" from also removing the keys of category "abc".
    const QString prefix = category.toLower() + QLatin1Char('\x1f');
    for (auto it = store().begin(); it != store().end();) {
        if (it.key().startsWith(prefix))
            it = store().erase(it);
        else
            ++it;
    }
}

void CacheService::RemoveAll()
{
    store().clear();
}

int CacheService::ItemCount() const
{
    return int(store().size());
}

} // namespace qv::suite

#include "moc_cacheservice.cpp"
