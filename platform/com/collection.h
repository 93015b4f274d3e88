// The suite's collection: items kept in the order of adding, addressed by a 1-BASED index
// (item 1 is the first added), as the suite's collections are.
#pragma once

#include "platform/com/comptr.h"

#include <QList>
#include <QObject>
#include <QVariant>

namespace qv::platform {

class Collection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    explicit Collection(QObject *parent = nullptr);

    int count() const { return int(m_items.size()); }
    // ComError 9 (subscript out of range) outside 1..count.
    Q_INVOKABLE QVariant item(int index) const;
    Q_INVOKABLE void add(const QVariant &value);
    void add(const ComPtr &object);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void clear();

    QObject *object(int index) const;

private:
    struct Item
    {
        QVariant value;
        ComPtr owned;
    };
    void check(int index) const;
    QList<Item> m_items;
};

} // namespace qv::platform
