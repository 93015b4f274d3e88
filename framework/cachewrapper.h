// The console's cache: object values and versioned values go to the suite's client cache service;
// plain unversioned values stay in this process. Every item any wrapper of the process adds is
// written into one process-wide register, so the console can later remove exactly what its
// process put into the service. Categories reach the service qualified with the process id.
#pragma once

#include "framework/cachefacade.h"
#include "platform/com/collection.h"
#include "platform/com/comptr.h"

#include <QObject>

namespace qv::framework {

class CacheWrapper : public QObject, public CacheFacade
{
    Q_OBJECT
    Q_INTERFACES(qv::framework::CacheFacade)
    Q_PROPERTY(int CallLevel READ callLevel WRITE setCallLevel)
public:
    explicit CacheWrapper(QObject *parent = nullptr);

    // 1 enables RemoveCategory and RemoveAll; any other level makes them do nothing.
    void setCallLevel(int level) { m_callLevel = level; }
    int callLevel() const { return m_callLevel; }

    Q_INVOKABLE void Add(const QString &strCategory, const QString &strKey, const QVariant &varValue,
                         const QString &strVersion = QString()) override;
    Q_INVOKABLE void Remove(const QString &strCategory, const QString &strKey) override;
    // Error 5 from "QvMain.CacheWrapper" for a missing local item without a default.
    Q_INVOKABLE QVariant GetItem(const QString &strCategory, const QString &strKey,
                                 const QVariant &vDefault = QVariant(),
                                 const QString &strVersion = QString()) override;
    Q_INVOKABLE void RemoveCategory(const QString &strCategory) override;
    Q_INVOKABLE void RemoveAll() override;

    static QString QualifyCategory(const QString &category);
    // The process-wide register (records: Category, Key, IsObject, and Value for local items).
    static platform::Collection &GetItemList();

private:
    QObject *GetCacheService();
    static int FindItem(const QString &qualifiedCategory, const QString &key);
    static void RegisterItem(const QString &qualifiedCategory, const QString &key, const QVariant &value,
                             bool keepLocal);
    static void UnregisterItem(const QString &qualifiedCategory, const QString &key);

    int m_callLevel = 0;
    platform::ComPtr m_service;
};

} // namespace qv::framework
