/*
 * Tests the process-wide ComponentRegistry, which creates objects by ProgID from plugin libraries
 * in a component directory, from factories registered in the process, and from a built-in name.
 * Before each test, init points the shared instance back at the fixture directory, because one
 * test moves it to a temporary directory. The objects it makes are then driven through dispatch
 * calls by member name. Failures surface as ComError 429 with a fixed description, and the reason
 * each library could not be used is kept in pluginFaults, keyed by file name.
 */
#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "testmain.h"

#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::platform;

class TestComponentRegistry : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs init before every test function; without it, the temporary directory set in
    // pluginsOfOtherInterfacesAreFaults would stay in force for the tests after it.
    void init() { ComponentRegistry::instance().setComponentDirectory(QStringLiteral(QV_FIXTURE_COMPONENT_DIR)); }

    void createsFromPluginIgnoringCase_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::newRow("exact") << "Fixture.Good";
        QTest::newRow("lower") << "fixture.good";
        QTest::newRow("second id") << "FIXTURE.OTHER";
    }
    void createsFromPluginIgnoringCase()
    {
        QFETCH(QString, progId);
        ComPtr object = ComponentRegistry::instance().create(progId);
        QVERIFY(object);
        QCOMPARE(dispatch::call(object.get(), "Add", {2, 3}).toInt(), 5);
        // The fixture object reports the ProgID in the spelling passed to create, so each row
        // checks that its own casing comes back.
        QCOMPARE(dispatch::get(object.get(), "name").toString(), progId);
    }

    void unknownAndBrokenComponentsRaise429_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::newRow("unknown") << "No.Such.Thing";
        // An empty ProgID gets the same 429 as an unknown one.
        QTest::newRow("empty") << "";
        QTest::newRow("bad metadata") << "Fixture.NotAList";
        QTest::newRow("fails to load") << "Fixture.Broken";
    }
    void unknownAndBrokenComponentsRaise429()
    {
        QFETCH(QString, progId);
        try {
            ComponentRegistry::instance().create(progId);
            // Reached only when create returned normally, though every row expects it to throw.
            QFAIL("no error");
        } catch (const ComError &e) {
            QCOMPARE(e.number(), 429);
            QCOMPARE(e.description(), QStringLiteral("ActiveX 部件不能创建对象"));
        }
    }

    void faultsAreKeptWithTheirReason()
    {
        auto &registry = ComponentRegistry::instance();
        // The failing create comes first, and the fault list is read after it.
        QVERIFY_THROWS_EXCEPTION(ComError, registry.create(QStringLiteral("Fixture.Broken")));
        const auto faults = registry.pluginFaults();
        QVERIFY(faults.contains(QStringLiteral("libgarbage.so")));
        // A library whose metadata lacks a proper ProgIDs list is recorded with a reason that
        // names that key.
        QVERIFY(faults.value(QStringLiteral("libbadmetaplugin.so")).contains(QStringLiteral("ProgIDs")));
        QVERIFY(faults.contains(QStringLiteral("libbrokenplugin.so")));
        // A failed library is not retried on every call, and still answers 429.
        QVERIFY_THROWS_EXCEPTION(ComError, registry.create(QStringLiteral("Fixture.Broken")));
    }

    // The metadata is read from the library file itself: a plugin of Qt's own, built elsewhere, is
    // read as well and told apart by its interface.
    void pluginsOfOtherInterfacesAreFaults()
    {
        const QString qtPlugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqgif.so");
        if (!QFile::exists(qtPlugin))
            QSKIP("Qt's GIF plugin is not installed");
        QTemporaryDir dir;
        // Only these two libraries are in the temporary directory, so a fault count of 1 shows the
        // fixture plugin is read without fault next to a foreign one.
        QVERIFY(QFile::copy(qtPlugin, dir.filePath(QStringLiteral("libqgif.so"))));
        QVERIFY(QFile::copy(QStringLiteral(QV_FIXTURE_COMPONENT_DIR "/libgoodplugin.so"),
                            dir.filePath(QStringLiteral("libgoodplugin.so"))));
        auto &registry = ComponentRegistry::instance();
        registry.setComponentDirectory(dir.path());
        const auto faults = registry.pluginFaults();
        QCOMPARE(faults.value(QStringLiteral("libqgif.so")), QStringLiteral("plugin of another interface"));
        QCOMPARE(faults.size(), 1);
        // "Fixture.Other" is the second id of the same fixture plugin, so both its ids are
        // registered after the move.
        QVERIFY(registry.isRegistered(QStringLiteral("Fixture.Other")));
        QVERIFY(registry.create(QStringLiteral("Fixture.Good")));
    }

    void inProcessFactoryWinsAndCanBeRemoved()
    {
        auto &registry = ComponentRegistry::instance();
        registry.registerFactory(QStringLiteral("Fixture.Good"), [] {
            auto *o = new QObject;
            o->setObjectName(QStringLiteral("fake"));
            return o;
        });
        // The factory is looked up ignoring case, like plugin ids, and is used ahead of the plugin
        // that also answers "Fixture.Good".
        QCOMPARE(registry.create(QStringLiteral("fixture.good"))->objectName(), QStringLiteral("fake"));
        // Removal ignores case too; afterwards the plugin's object, which has no object name, is
        // created again.
        registry.unregisterFactory(QStringLiteral("FIXTURE.GOOD"));
        QVERIFY(registry.create(QStringLiteral("Fixture.Good"))->objectName().isEmpty());
    }

    void builtinDictionaryIsCreatable()
    {
        // The built-in id is created like a plugin one and answers dispatch calls by name.
        ComPtr dict = ComponentRegistry::instance().create(QStringLiteral("PLX.Dictionary"));
        dispatch::call(dict.get(), "Add", {"a", 1});
        QCOMPARE(dispatch::get(dict.get(), "Count").toInt(), 1);
    }
};

QV_TEST_GUILESS_MAIN(TestComponentRegistry)
#include "tst_componentregistry.moc"
