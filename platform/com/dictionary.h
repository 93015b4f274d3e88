// The suite's parameter dictionary ("PLX.Dictionary"): text keys to values or objects.
// Keys match IGNORING letter case (the spelling first used is kept); entries keep the order in
// which their keys were first set; setting an existing key replaces its value in place.
#pragma once

#include "platform/com/comptr.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace qv::platform {

class Dictionary : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    explicit Dictionary(QObject *parent = nullptr);

    int count() const { return int(m_entries.size()); }
    // The value (an object as a QObject* variant); Empty (invalid) for a missing key.
    Q_INVOKABLE QVariant item(const QString &key) const;
    Q_INVOKABLE void setItem(const QString &key, const QVariant &value);
    // Keeps the object alive for as long as the dictionary holds it.
    void setObjectItem(const QString &key, const ComPtr &object);
    Q_INVOKABLE void setObjectItem(const QString &key, QObject *object);
    Q_INVOKABLE bool exists(const QString &key) const;
    // The value, or the default when the key is missing.
    Q_INVOKABLE QVariant value(const QString &key, const QVariant &defaultValue) const;
    Q_INVOKABLE QVariant keyAt(int index) const;   // 0-based, insertion order
    Q_INVOKABLE bool remove(const QString &key);
    QStringList keys() const;

    // Late-bound names the suite's components use.
    Q_INVOKABLE QVariant Item(const QString &key) const { return item(key); }
    Q_INVOKABLE void Add(const QString &key, const QVariant &value) { setItem(key, value); }

    // The object held under a key, null when the key holds none.
    QObject *object(const QString &key) const;
    QVariantMap toVariantMap() const;
    static std::shared_ptr<Dictionary> fromVariantMap(const QVariantMap &map);

private:
    struct Entry
    {
        QString key;
        QVariant value;
        ComPtr owned;
    };
    int indexOf(const QString &key) const;
    Entry &entryFor(const QString &key);

    QList<Entry> m_entries;
};

using DictionaryPtr = std::shared_ptr<Dictionary>;
DictionaryPtr newDictionary();

} // namespace qv::platform
