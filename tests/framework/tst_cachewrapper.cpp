/*
 * Tests CacheWrapper, which keeps plain values in a local register and sends objects and versioned
 * values to a cache service, with category names prefixed by the process id. The service is a fake
 * built by a registered component factory. It writes every call into the global gService, which
 * the tests read to check what reached the service. init clears the cache through NewCache(1)
 * before it resets gService, so each test starts with an empty register and an empty log.
 */
#include "framework/cachewrapper.h"
#include "framework/mainservice.h"
#include "framework/shared.h"
#include "testsupport.h"

#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "testmain.h"

#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// Kept global because the component factory, not the test, creates the service instances, so the
// tests can only inspect them through this shared record.
struct ServiceLog
{
    // Lets a test prove that no service instance was ever constructed.
    int creations = 0;
    QStringList calls;
    // Remove raises error 70 for this key after logging the call, so that item stays in items.
    QString failRemoveKey;
    // Keyed as "category|key".
    QHash<QString, QVariant> items;
};
ServiceLog gService;

class FakeCacheService : public QObject
{
    Q_OBJECT
public:
    FakeCacheService() { ++gService.creations; }
    Q_INVOKABLE void Add(const QString &c, const QString &k, const QVariant &v, const QString &ver)
    {
        // An empty version leaves a trailing space, as in "Add <cat> obj ".
        gService.calls << "Add " + c + " " + k + " " + ver;
        gService.items.insert(c + "|" + k, v);
    }
    Q_INVOKABLE void Remove(const QString &c, const QString &k)
    {
        gService.calls << "Remove " + c + " " + k;
        // Raised before the removal, so a failed Remove leaves the item stored.
        if (k == gService.failRemoveKey)
            raiseError(70, "Service", "busy");
        gService.items.remove(c + "|" + k);
    }
    // The version argument is ignored, and d is returned when the key is missing.
    Q_INVOKABLE QVariant GetItem(const QString &c, const QString &k, const QVariant &d, const QString &)
    {
        return gService.items.value(c + "|" + k, d);
    }
};

QString q(const QString &category) { return CacheWrapper::QualifyCategory(category); }

} // namespace

class TestCacheWrapper : public QObject
{
    Q_OBJECT
    qv::test::FakeComponents m_fakes;

private slots:
    void initTestCase()
    {
        // Any request for this component name now builds a FakeCacheService.
        m_fakes.add("ClientCacheService.CacheFacade", [] { return new FakeCacheService; });
    }
    void init()
    {
        // The clear runs first because it may call the fake's Remove; resetting afterwards
        // discards those calls from the log.
        NewCache(1)->RemoveAll();
        gService = ServiceLog();
    }

    void categoriesAreQualifiedWithTheProcessId()
    {
        // With pid 1234 the result is "1234_Sys_SubSysList".
        QCOMPARE(q("Sys_SubSysList"), QString::number(QCoreApplication::applicationPid()) + "_Sys_SubSysList");
    }

    void plainValuesStayLocalAndNeverCreateTheService()
    {
        auto cache = NewCache(0);
        cache->Add("Sys_PeriodStringList", "cg", 42);
        QCOMPARE(cache->GetItem("Sys_PeriodStringList", "cg").toInt(), 42);
        // A second cache with a different letter case still finds the value, so the register is
        // shared and ignores case.
        QCOMPARE(NewCache(0)->GetItem("sys_periodstringlist", "CG").toInt(), 42); // shared register, any case
        QCOMPARE(gService.creations, 0);
        QVERIFY(gService.calls.isEmpty());
    }

    // An item stored in the service as an object and added again as a value is removed there too.
    void removeReachesTheServiceAlsoForALocalItem()
    {
        auto cache = NewCache(0);
        QObject object;
        // The object goes to the service, and the plain value 7 that follows replaces it only
        // locally.
        cache->Add("Cat", "k", QVariant::fromValue(&object));
        cache->Add("Cat", "k", 7);
        // Clearing the log leaves only the calls made by Remove.
        gService.calls.clear();
        cache->Remove("Cat", "k");
        QCOMPARE(gService.calls, QStringList{"Remove " + q("Cat") + " k"});
        QCOMPARE(cache->GetItem("Cat", "k", 0).toInt(), 0);
    }

    void missingLocalItems()
    {
        auto cache = NewCache(0);
        // When a default is given it is returned; without one, the lookup throws ComError 5.
        QCOMPARE(cache->GetItem("Cat", "none", 5).toInt(), 5);
        try {
            cache->GetItem("Cat", "none");
            QFAIL("no error");
        } catch (const ComError &e) {
            QCOMPARE(e.number(), 5);
            QCOMPARE(e.source(), QStringLiteral("QvMain.CacheWrapper"));
            QCOMPARE(e.description(), QStringLiteral("Could not find cached item \"none\"!"));
        }
    }

    void objectsAndVersionsGoToTheService()
    {
        auto cache = NewCache(0);
        Dictionary object;
        cache->Add("Cat", "obj", QVariant::fromValue<QObject *>(&object));
        cache->Add("Cat", "ver", "v1", "1.0");
        QCOMPARE(gService.calls, (QStringList{"Add " + q("Cat") + " obj ", "Add " + q("Cat") + " ver 1.0"}));
        QCOMPARE(variantObject(cache->GetItem("Cat", "obj")), &object);
        QCOMPARE(cache->GetItem("Cat", "ver", {}, "1.0").toString(), QStringLiteral("v1"));
    }

    void reAddingALocalItemToTheServiceDropsItsLocalValue()
    {
        auto cache = NewCache(0);
        cache->Add("Cat", "k", "old");
        // Adding a version moves the item to the service.
        cache->Add("Cat", "k", "new", "2");
        // The item lives in the service now: the stale local value no longer answers.
        QCOMPARE(cache->GetItem("Cat", "k", "default").toString(), QStringLiteral("default"));
        // The Remove call in the log shows the item was registered as a service item.
        NewCache(1)->RemoveAll();
        QVERIFY(gService.calls.contains("Remove " + q("Cat") + " k"));
    }

    void componentsCannotClear()
    {
        auto cache = NewCache(0);
        cache->Add("Cat", "k", 1);
        // NewCache(0) ignores both RemoveAll and RemoveCategory.
        cache->RemoveAll();
        cache->RemoveCategory("Cat");
        QCOMPARE(cache->GetItem("Cat", "k").toInt(), 1);
    }

    void consoleClearsExactlyWhatItsProcessAdded()
    {
        auto cache = NewCache(0);
        Dictionary object;
        cache->Add("A", "obj", QVariant::fromValue<QObject *>(&object));
        cache->Add("A", "ver", "x", "1");
        cache->Add("A", "local", 1);
        cache->Add("B", "other", "y", "1");
        // Only category A is cleared: its two service items are removed, ver before obj, and its
        // local item is dropped without a service call.
        NewCache(1)->RemoveCategory("A");
        QCOMPARE(gService.calls.filter("Remove"),
                 (QStringList{"Remove " + q("A") + " ver", "Remove " + q("A") + " obj"}));
        QCOMPARE(cache->GetItem("A", "local", "gone").toString(), QStringLiteral("gone"));
        gService.calls.clear();
        NewCache(1)->RemoveAll();
        QCOMPARE(gService.calls, QStringList{"Remove " + q("B") + " other"});
        QCOMPARE(CacheWrapper::GetItemList().count(), 0);
    }

    // Each read of the automation service's Cache gives a new facade, the caller's (late binding
    // hands an object without a parent to its caller): released, it ends, so a thousand reads leave
    // no facade behind.
    void serviceFacadesEndWhenTheirCallerReleasesThem()
    {
        QVMainService service;
        QList<QPointer<QObject>> facades;
        for (int i = 0; i < 1000; ++i) {
            QObject *cache = dispatch::get(&service, "Cache").value<QObject *>();
            QVERIFY(cache);
            QCOMPARE(dispatch::get(cache, "CallLevel").toInt(), 0);
            facades << cache;
            // A facade without a parent is adopted, so the holder releases it at the end of each
            // iteration; a parented facade gets a holder with a no-op deleter.
            const ComPtr held = cache->parent() ? ComPtr(cache, [](QObject *) {}) : adopt(cache);
        }
        // Release may only schedule deletion, so pending deferred deletes are run before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A QPointer turns null once its facade is destroyed.
        QCOMPARE(std::count_if(facades.cbegin(), facades.cend(), [](const QPointer<QObject> &f) { return !f.isNull(); }),
                 0);
    }

    void removeOfAnUnknownItemDoesNotCallTheService()
    {
        NewCache(0)->Remove("Cat", "never");
        QCOMPARE(gService.creations, 0);
    }

    void aFailingRemoveDoesNotStopTheClearing()
    {
        auto cache = NewCache(0);
        cache->Add("A", "first", "1", "v");
        cache->Add("A", "bad", "2", "v");
        cache->Add("A", "last", "3", "v");
        cache->Add("A", "local", 4);
        gService.failRemoveKey = "bad";
        // RemoveAll throws, yet it still tries the removal for all three service items.
        QVERIFY_THROWS_EXCEPTION(ComError, NewCache(1)->RemoveAll());
        QCOMPARE(gService.calls.filter("Remove").size(), 3);
        // Only the item the service still holds stays registered.
        QCOMPARE(CacheWrapper::GetItemList().count(), 1);
        gService.failRemoveKey.clear();
        NewCache(1)->RemoveAll();
        QCOMPARE(CacheWrapper::GetItemList().count(), 0);
    }
};

// Runs the test class without a GUI application.
QV_TEST_GUILESS_MAIN(TestCacheWrapper)
#include "tst_cachewrapper.moc"
