// The suite's cache interface, handed to components through the automation service.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace qv::framework {

// Pure interface for a cache keyed by category and key, where Add and GetItem take an optional
// version; CacheWrapper is the implementation in this program.
class CacheFacade
{
public:
    // Virtual so deleting through a CacheFacade pointer runs the implementation's destructor.
    virtual ~CacheFacade() = default;
    virtual void Add(const QString &strCategory, const QString &strKey, const QVariant &varValue,
                     const QString &strVersion = QString()) = 0;
    virtual void Remove(const QString &strCategory, const QString &strKey) = 0;
    virtual QVariant GetItem(const QString &strCategory, const QString &strKey,
                             const QVariant &vDefault = QVariant(), const QString &strVersion = QString()) = 0;
    virtual void RemoveCategory(const QString &strCategory) = 0;
    virtual void RemoveAll() = 0;
};

} // namespace qv::framework

// Interface id that Q_DECLARE_INTERFACE registers, letting qobject_cast find CacheFacade on an
// object that lists it in Q_INTERFACES, as CacheWrapper does.
#define QvCacheFacade_iid "com.quorvel.qvmain.CacheFacade/C8E57D4A-D583-4373-8CDC-6B3C35DCDD10"
Q_DECLARE_INTERFACE(qv::framework::CacheFacade, QvCacheFacade_iid)
