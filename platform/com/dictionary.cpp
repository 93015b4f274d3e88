/*
 * Keeps entries in a list searched linearly with a case-insensitive compare, so lookups take time
 * in proportion to the count and the order of first setting is kept. Every write goes through
 * entryFor, which reuses the matching entry or appends one. An object value is stored as a pointer
 * variant, plus an owning reference when it is given as a ComPtr.
 */
#include "platform/com/dictionary.h"

namespace qv::platform {

Dictionary::Dictionary(QObject *parent) : QObject(parent) {}

DictionaryPtr newDictionary()
{
    // Deletion is deferred through deleteLater, as adopt does for other components.
    return DictionaryPtr(new Dictionary, [](Dictionary *d) { d->deleteLater(); });
}

int Dictionary::indexOf(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Dictionary::Entry &Dictionary::entryFor(const QString &key)
{
    const int i = indexOf(key);
    if (i >= 0)
        return m_entries[i];
    // A new key keeps the caller's spelling, and a later write of "NAME" after "Name" lands on
    // this entry and leaves the key as "Name".
    m_entries.append(Entry{key, {}, {}});
    return m_entries.last();
}

QVariant Dictionary::item(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_entries.at(i).value : QVariant();
}

void Dictionary::setItem(const QString &key, const QVariant &value)
{
    Entry &e = entryFor(key);
    e.value = value;
    // Dropping the owning reference releases any object the entry held before; that object is
    // deleted once no other holder keeps it.
    e.owned.reset();
}

void Dictionary::setObjectItem(const QString &key, const ComPtr &object)
{
    Entry &e = entryFor(key);
    e.value = objectVariant(object.get());
    e.owned = object;
}

void Dictionary::setObjectItem(const QString &key, QObject *object)
{
    Entry &e = entryFor(key);
    e.value = objectVariant(object);
    // A raw pointer is stored without ownership, so the entry does not keep that object alive.
    e.owned.reset();
}

bool Dictionary::exists(const QString &key) const
{
    return indexOf(key) >= 0;
}

QVariant Dictionary::value(const QString &key, const QVariant &defaultValue) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_entries.at(i).value : defaultValue;
}

QVariant Dictionary::keyAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? QVariant(m_entries.at(index).key) : QVariant();
}

bool Dictionary::remove(const QString &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

QStringList Dictionary::keys() const
{
    QStringList result;
    for (const Entry &e : m_entries)
        result << e.key;
    return result;
}

QObject *Dictionary::object(const QString &key) const
{
    return variantObject(item(key));
}

QVariantMap Dictionary::toVariantMap() const
{
    QVariantMap map;
    for (const Entry &e : m_entries) {
        // Entries that hold objects are left out, so the map carries plain values only.
        if (!isObjectVariant(e.value))
            map.insert(e.key, e.value);
    }
    return map;
}

DictionaryPtr Dictionary::fromVariantMap(const QVariantMap &map)
{
    DictionaryPtr dict = newDictionary();
    // The map's key order sets the order of the entries. Keys that differ only in case merge into
    // the first of them in that order, which keeps the later value.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        dict->setItem(it.key(), it.value());
    return dict;
}

} // namespace qv::platform

#include "moc_dictionary.cpp"
