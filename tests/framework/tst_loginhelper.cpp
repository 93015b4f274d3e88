/*
 * Tests QVLoginHelper and the clsMain portal against fake Mutex and SystemProfile components. Each
 * fake call stores its arguments in gLastArgs, and the TaskExec overloads also name themselves in
 * gLastMember, so a test can tell which overload was reached. init publishes a session with a
 * fixed connect string and fixes the machine identity, so the expected arguments are known values.
 */
#include "framework/loginhelper.h"
#include "framework/shared.h"
#include "testsupport.h"

#include "platform/system/machineidentity.h"
#include "testmain.h"

#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

namespace {

QVariantList gLastArgs;
QString gLastMember;

class FakeMutex : public QObject
{
    Q_OBJECT
public:
    // The two overloads return 41 and 42, so the result also shows which one ran.
    Q_INVOKABLE int TaskExec(const QString &p, int s, const QString &f, const QString &st, int l, int y, int pe)
    {
        gLastMember = "TaskExec7";
        gLastArgs = {p, s, f, st, l, y, pe};
        return 41;
    }
    Q_INVOKABLE int TaskExec(const QString &p, int s, const QString &f, const QString &st, int l, int y, int pe,
                             const QVariant &row)
    {
        gLastMember = "TaskExec8";
        gLastArgs = {p, s, f, st, l, y, pe, row};
        return 42;
    }
    Q_INVOKABLE bool CommitTask(const QString &p, int id)
    {
        gLastArgs = {p, id};
        return true;
    }
    Q_INVOKABLE bool KillTaskByUserID(const QString &p, const QString &machine)
    {
        gLastArgs = {p, machine};
        return true;
    }
};

class FakeProfile : public QObject
{
    Q_OBJECT
public:
    // The name holds a space and an ampersand, so the URL encoding of the portal address is
    // exercised.
    Q_INVOKABLE QString GetProfile(const QString &, const QString &, const QString &) { return "宁波 A&B 公司"; }
};

} // namespace

class TestLoginHelper : public QObject
{
    Q_OBJECT
    std::unique_ptr<qv::test::ConfigScope> m_config;
    std::unique_ptr<qv::test::FakeComponents> m_fakes;

private slots:
    void init()
    {
        m_config = std::make_unique<qv::test::ConfigScope>();
        m_fakes = std::make_unique<qv::test::FakeComponents>();
        m_fakes->add("QAVNetControl.Mutex", [] { return new FakeMutex; });
        m_fakes->add("QAVWYSBase.SystemProfile", [] { return new FakeProfile; });
        qv::test::clearSession();
        qv::test::publishSession("ConnectString={A};UserName=u;");
        // Fixes the computer name to pc-01 and its number to 2 for the workstation key.
        setMachineIdentityOverride({QStringLiteral("pc-01"), 2, true, {}});
    }
    void cleanup()
    {
        clearMachineIdentityOverride();
        setUrlOpener({});
        m_fakes.reset();
        m_config.reset();
    }

    void taskExecPassesTheWorkstationKey()
    {
        QVLoginHelper helper;
        QCOMPARE(helper.TaskExec(3, "F1", "anything", 1), 41);
        QCOMPARE(gLastMember, QStringLiteral("TaskExec7"));
        // The third argument given ("anything") is not passed on; in its place goes the key, the
        // upper-cased name with the number in brackets. Year and period default to 0.
        QCOMPARE(gLastArgs, (QVariantList{"ConnectString={A};UserName=u;", 3, "F1", "PC-01[2]", 1, 0, 0}));
        // Passing year, period and a row selects the eight-argument overload, with the row last.
        QCOMPARE(helper.TaskExec(3, "F1", "x", 1, 2026, 12, 77), 42);
        QCOMPARE(gLastMember, QStringLiteral("TaskExec8"));
        QCOMPARE(gLastArgs.last().toInt(), 77);
    }

    void killTasksUsesTheBareComputerName()
    {
        QVLoginHelper helper;
        QVERIFY(helper.KillTaskByUserID());
        // Killing tasks sends the bare upper-cased name, without the bracketed number.
        QCOMPARE(gLastArgs.at(1).toString(), QStringLiteral("PC-01"));
        QVERIFY(helper.CommitTask(9));
        QCOMPARE(gLastArgs.at(1).toInt(), 9);
    }

    void failuresAreReportedNotRaised()
    {
        m_fakes->fail("QAVNetControl.Mutex");
        qv::test::MessageRecorder messages;
        QVLoginHelper helper;
        QCOMPARE(helper.TaskExec(1, "F", "", 0), 0);
        QVERIFY(!helper.CommitTask(1));
        QVERIFY(!helper.KillTaskByUserID());
        // Each failed call shows one message and returns 0 or false instead of raising, giving
        // three messages.
        QCOMPARE(messages.count(), 3);
    }

    void portalAddresses()
    {
        QStringList opened;
        setUrlOpener([&](const QString &url) {
            opened << url;
            return true;
        });
        clsMain portal;
        // LoginQavInternet answers false even when an address is opened.
        QVERIFY(!portal.LoginQavInternet(0));
        QVERIFY(!portal.LoginQavInternet(1));
        QVERIFY(!portal.LoginQavInternet(2));
        QCOMPARE(opened.size(), 2); // index 2 has no address
        QCOMPARE(opened.at(0), portalHomeAddress());
        QVERIFY(opened.at(1).startsWith(portalLoginAddress() + "?userName="));
        // The profile name ends the login address, URL-encoded as UTF-8, with the space as %20 and
        // the ampersand as %26.
        QVERIFY(opened.at(1).endsWith("&realName=%E5%AE%81%E6%B3%A2%20A%26B%20%E5%85%AC%E5%8F%B8"));
        QVERIFY(portalLoginAddress().endsWith("/qavpro/login.do"));
    }
};

QV_TEST_MAIN(TestLoginHelper)
#include "tst_loginhelper.moc"
