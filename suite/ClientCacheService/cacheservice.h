// The suite's client cache: items by category and key, with an optional version; an item asked
// for with another version than the one stored counts as missing. One store per process.
#pragma once

#include "platform/com/componentplugin.h"

#include <QVariant>

namespace qv::suite {

class CacheService : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void Add(const QString &category, const QString &key, const QVariant &value,
                         const QString &version = QString());
    Q_INVOKABLE void Remove(const QString &category, const QString &key);
    // The stored value, or the default when missing, of another version, or an object since deleted.
    Q_INVOKABLE QVariant GetItem(const QString &category, const QString &key, const QVariant &defaultValue = QVariant(),
                                 const QString &version = QString());
    Q_INVOKABLE void RemoveCategory(const QString &category);
    Q_INVOKABLE void RemoveAll();
    Q_INVOKABLE int ItemCount() const;
};

class CacheServicePlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "ClientCacheService.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    CacheServicePlugin() { add<CacheService>(QStringLiteral("ClientCacheService.CacheFacade")); }
};

} // namespace qv::suite
