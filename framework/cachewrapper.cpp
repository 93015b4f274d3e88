/*
 * Implements the cache by deciding for each item where it lives and recording every item in a
 * process-wide register of Dictionary records. Add sends objects and versioned values to the
 * client cache service, which is created on first need, and registers the item, keeping the value
 * locally only when it is neither. GetItem answers from the local record when it can and asks the
 * service otherwise. Remove, RemoveCategory and RemoveAll use the register to know what to delete
 * from the service. Register positions are 1-based, and FindItem gives -1 when nothing matches.
 */
#include "framework/cachewrapper.h"

#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/com/dispatch.h"

#include <QCoreApplication>
#include <optional>

namespace qv::framework {

using namespace qv::platform;

namespace {
const QString kCategory = QStringLiteral("Category");
const QString kKey = QStringLiteral("Key");
const QString kIsObject = QStringLiteral("IsObject");
const QString kValue = QStringLiteral("Value");

// Positions are 1-based; null when the entry there is not a Dictionary.
Dictionary *recordAt(int position)
{
    return qobject_cast<Dictionary *>(CacheWrapper::GetItemList().object(position));
}
} // namespace

CacheWrapper::CacheWrapper(QObject *parent) : QObject(parent) {}

Collection &CacheWrapper::GetItemList()
{
    // Shared by every CacheWrapper, since the register and the helpers that use it are static.
    static Collection *gCacheItems = new Collection; // lives until the process ends
    return *gCacheItems;
}

QString CacheWrapper::QualifyCategory(const QString &category)
{
    // E.g. pid 4120 and "Rpt" give "4120_Rpt", keeping this process's categories apart from other
    // processes'.
    return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_') + category;
}

QObject *CacheWrapper::GetCacheService()
{
    // Created on the first call and then kept, so purely local use never creates the service.
    if (!m_service)
        m_service = CreateObjectEx(QStringLiteral("ClientCacheService.CacheFacade"), true);
    return m_service.get();
}

int CacheWrapper::FindItem(const QString &qualifiedCategory, const QString &key)
{
    Collection &items = GetItemList();
    // Category and key compare case-insensitively, so "RPT"/"KEY" finds "rpt"/"key";
    // non-Dictionary entries are skipped.
    for (int i = 1; i <= items.count(); ++i) {
        Dictionary *record = recordAt(i);
        if (record
            && record->item(kCategory).toString().compare(qualifiedCategory, Qt::CaseInsensitive) == 0
            && record->item(kKey).toString().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void CacheWrapper::RegisterItem(const QString &qualifiedCategory, const QString &key, const QVariant &value,
                                bool keepLocal)
{
    const bool isObject = isObjectVariant(value);
    const int position = FindItem(qualifiedCategory, key);
    if (position < 0) {
        DictionaryPtr record = newDictionary();
        record->setItem(kCategory, qualifiedCategory);
        record->setItem(kKey, key);
        record->setItem(kIsObject, isObject);
        // A missing Value is what later tells the removal methods that the item lives in the
        // service.
        if (!isObject && keepLocal)
            record->setItem(kValue, value);
        GetItemList().add(ComPtr(record));
        return;
    }
    // An existing record is updated in place and keeps its position.
    Dictionary *record = recordAt(position);
    record->setItem(kIsObject, isObject);
    if (!isObject && keepLocal)
        record->setItem(kValue, value);
    else
        record->remove(kValue); // the item now lives in the service: a stale local value must not answer
}

void CacheWrapper::UnregisterItem(const QString &qualifiedCategory, const QString &key)
{
    const int position = FindItem(qualifiedCategory, key);
    if (position > 0)
        GetItemList().remove(position);
}

void CacheWrapper::Add(const QString &strCategory, const QString &strKey, const QVariant &varValue,
                       const QString &strVersion)
{
    const QString q = QualifyCategory(strCategory);
    // Add("A","k",5) stays local; Add("A","k",5,"v2") goes to the service and is registered
    // without a Value; an object always goes to the service.
    if (isObjectVariant(varValue) || !strVersion.isEmpty())
        dispatch::call(GetCacheService(), QStringLiteral("Add"), {q, strKey, varValue, strVersion});
    // Registration follows the service call, so a failing call raises before the register changes.
    RegisterItem(q, strKey, varValue, strVersion.isEmpty());
}

QVariant CacheWrapper::GetItem(const QString &strCategory, const QString &strKey, const QVariant &vDefault,
                               const QString &strVersion)
{
    const QString q = QualifyCategory(strCategory);
    const int position = FindItem(q, strKey);
    Dictionary *record = position > 0 ? recordAt(position) : nullptr;
    bool isObject = false;
    if (record)
        isObject = record->value(kIsObject, false).toBool();
    else if (vDefault.isValid())
        isObject = isObjectVariant(vDefault);

    // Served locally when neither the record nor the default marks an object and no version is
    // asked; a record with no local Value answers vDefault here.
    if (!isObject && strVersion.isEmpty()) {
        if (record)
            return record->exists(kValue) ? record->item(kValue) : vDefault;
        if (vDefault.isValid())
            return vDefault;
        raiseError(err::InvalidCall, QStringLiteral("QvMain.CacheWrapper"),
                   QStringLiteral("Could not find cached item \"%1\"!").arg(strKey));
    }
    // Objects and versioned requests always go to the service, registered or not.
    return dispatch::call(GetCacheService(), QStringLiteral("GetItem"), {q, strKey, vDefault, strVersion});
}

void CacheWrapper::Remove(const QString &strCategory, const QString &strKey)
{
    const QString q = QualifyCategory(strCategory);
    const int position = FindItem(q, strKey);
    // Items missing from the register are never sent to the service.
    if (position < 0)
        return;
    // A registered item is removed from the service as well, also one kept locally: it may have
    // been stored there as an object or with a version before it was added again as a value.
    dispatch::call(GetCacheService(), QStringLiteral("Remove"), {q, strKey});
    // Unregistered only after the service call, so the record stays if that call raises.
    UnregisterItem(q, strKey);
}

void CacheWrapper::RemoveCategory(const QString &strCategory)
{
    if (m_callLevel != 1)
        return;
    const QString q = QualifyCategory(strCategory);
    Collection &items = GetItemList();
    // Runs from the end so removing position i does not shift records still to be visited.
    for (int i = items.count(); i >= 1; --i) {
        Dictionary *record = recordAt(i);
        if (record->item(kCategory).toString().compare(q, Qt::CaseInsensitive) != 0)
            continue;
        // Only records without a local Value are removed from the service; local ones are just
        // dropped.
        if (!record->exists(kValue))
            dispatch::call(GetCacheService(), QStringLiteral("Remove"), {q, record->item(kKey)});
        items.remove(i);
    }
}

void CacheWrapper::RemoveAll()
{
    if (m_callLevel != 1)
        return;
    // Every record is tried: one failing service call neither stops the rest nor leaves the
    // register holding items that were removed. Records the service could not remove stay
    // registered; the first failure is raised once everything else is done.
    Collection &items = GetItemList();
    std::optional<ComError> firstFailure;
    for (int i = items.count(); i >= 1; --i) {
        Dictionary *record = recordAt(i);
        if (!record->exists(kValue)) {
            try {
                // The stored category is already qualified and is passed as it is; all categories
                // of all wrappers are cleared.
                dispatch::call(GetCacheService(), QStringLiteral("Remove"),
                               {record->item(kCategory), record->item(kKey)});
            } catch (const ComError &e) {
                firstFailure = e;
                // Skipping items.remove keeps the failed record registered.
                continue;
            }
        }
        items.remove(i);
    }
    if (firstFailure)
        throw *firstFailure;
}

} // namespace qv::framework

#include "moc_cachewrapper.cpp"
