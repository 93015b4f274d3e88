/*
 * Tests of the session module: a login's values are published into the shared property store, read
 * back as a dictionary, restored from a saved copy, and the SubID is rewritten. Values are checked
 * through GetSharedProp and the Get* accessors, and the global gAcctID is checked where publishing
 * sets it. init resets the session module and clears the store before every test, so no test sees
 * another test's session. FakeComponents makes creation of the store fail where the missing-store
 * error is tested.
 */
#include "framework/loginhelper.h"
#include "framework/mainservice.h"
#include "framework/session.h"
#include "testsupport.h"

#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "testmain.h"

#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// What a login component holds after a login.
class FakeLogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString UserName MEMBER m_user)
    Q_PROPERTY(QString PropsString MEMBER m_props)
    Q_PROPERTY(int LogStatus MEMBER m_status)
    Q_PROPERTY(QString AcctName MEMBER m_acctName)
    Q_PROPERTY(QString AcctType MEMBER m_acctType)
    Q_PROPERTY(QString SetupType MEMBER m_setupType)
    Q_PROPERTY(QString AcctID MEMBER m_acctId)
public:
    QString m_user = QStringLiteral("管理员");
    QString m_props = QStringLiteral("ConnectString={Provider=SQLite;Data Source=x.db};UserName=管理员;SubID=super;UUID=u;");
    // A LogStatus of 2 is what makes IsLogStatus2 report true after publishing.
    int m_status = 2;
    QString m_acctName = QStringLiteral("曜岚商贸");
    QString m_acctType = QStringLiteral("1");
    QString m_setupType = QStringLiteral("0");
    // The account ID is held as text; publishing also sets the integer gAcctID from it, here 3.
    QString m_acctId = QStringLiteral("3");
};

// A name the store lacks raises ComError instead of giving an empty value, as the IP check below
// shows.
QVariant stored(const QString &name)
{
    return GetSharedProp(name);
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so every test starts from an empty store and a freshly reset module.
    void init()
    {
        Internal::resetSessionModule();
        qv::test::clearSession();
    }

    void publishFromTheLoginComponent()
    {
        FakeLogin login;
        PublishSession(&login);
        QCOMPARE(GetUserName(), QStringLiteral("管理员"));
        QCOMPARE(GetAcctName(), QStringLiteral("曜岚商贸"));
        QCOMPARE(GetAcctID(), QStringLiteral("3"));
        // The store's key is spelled Setuptype, although the component's property is SetupType.
        QCOMPARE(stored("Setuptype").toString(), QStringLiteral("0"));
        // Publishing stores UsedInZoltRpt as 1 even though the component has no such property.
        QCOMPARE(stored("UsedInZoltRpt").toInt(), 1);
        QVERIFY(IsLogStatus2());
        QCOMPARE(gAcctID, 3);
        // Publishing also stores the login helper singleton under QAVLogin.
        QCOMPARE(variantObject(stored("QAVLogin")), static_cast<QObject *>(GetLoginHelper()));
        // UUID, IP and MachineName may be missing on the component.
        QVERIFY_THROWS_EXCEPTION(ComError, stored("IP"));
    }

    void publishADictionaryWithDefaults()
    {
        DictionaryPtr dict = newDictionary();
        dict->setItem("UserName", "u");
        dict->setItem("SetupType", "9");
        // A dictionary's absent keys are filled with defaults: AcctID "-1", LogStatus 0 and an
        // empty PropsString.
        PublishSessionDict(dict.get());
        QCOMPARE(stored("UserName").toString(), QStringLiteral("u"));
        QCOMPARE(stored("Setuptype").toString(), QStringLiteral("9"));
        QCOMPARE(stored("AcctID").toString(), QStringLiteral("-1"));
        QCOMPARE(stored("LogStatus").toInt(), 0);
        QCOMPARE(stored("PropsString").toString(), QString());
        QCOMPARE(gAcctID, 0); // not touched
    }

    void buildFromASilentLogin()
    {
        // SubID and UUID are taken out of the text and stored as their own properties. The account
        // ID comes from the argument 7, not from the text.
        BuildLoginSession("ConnectString={A=1};UserName=x;AcctType=2;SetupType=1;SubID=cg;UUID=id9;", 7, 2, "帐套", 0);
        QCOMPARE(GetUserName(), QStringLiteral("x"));
        QCOMPARE(stored("SubID").toString(), QStringLiteral("cg"));
        QCOMPARE(stored("UUID").toString(), QStringLiteral("id9"));
        QCOMPARE(stored("AcctID").toInt(), 7);
    }

    void readSessionNeedsMoreThanSeven()
    {
        // The properties are added straight to the store under this process's ID, bypassing
        // PublishSession, to find how many ReadSession demands.
        ComPtr store = ComponentRegistry::instance().create("QAVPropsMgr.ShareProps");
        qint32 pid = sessionProcessId();
        const QStringList names{"UserName", "PropsString", "LogStatus", "AcctName", "AcctType", "Setuptype", "AcctID"};
        for (const QString &name : names) {
            QVariantList args{pid, name, "v"};
            dispatch::callByRef(store.get(), "addproperty", args);
        }
        // With the seven names above ReadSession gives null. Adding UUID as an eighth makes it
        // return a dictionary with eight entries.
        QVERIFY(!ReadSession()); // seven
        QVariantList args{pid, QStringLiteral("UUID"), "v"};
        dispatch::callByRef(store.get(), "addproperty", args);
        DictionaryPtr eight = ReadSession();
        QVERIFY(eight);
        QCOMPARE(eight->count(), 8);
    }

    void restoreSessionPublishesTheCopyAgain()
    {
        FakeLogin login;
        login.m_props = "ConnectString={A};UserName=a;";
        PublishSession(&login);
        // This props string has no UUID, so it is added by hand; without it ReadSession would give
        // null, as the previous test shows.
        dispatch::call(ComponentRegistry::instance().create("QAVPropsMgr.ShareProps").get(), "addproperty",
                       {sessionProcessId(), "UUID", "u1"});
        DictionaryPtr kept = ReadSession();
        QVERIFY(kept);
        FakeLogin other;
        other.m_user = "someone";
        other.m_acctId = "9";
        PublishSession(&other);
        // Restoring publishes the kept copy over the other login's values, which brings back the
        // first user and gAcctID 3.
        RestoreSession(kept.get());
        QCOMPARE(GetUserName(), QStringLiteral("管理员"));
        QCOMPARE(gAcctID, 3);
        RestoreSession(nullptr); // nothing
    }

    void changeSubIdRewritesThePropsString()
    {
        FakeLogin login;
        login.m_props = "ConnectString={A=1};UserName=x;SubID=super;UUID=u;";
        PublishSession(&login);
        QCOMPARE(GetSubID(), QStringLiteral("super"));
        // Only the SubID value inside the props string is replaced, leaving the pairs around it in
        // place. The new SubID is also stored as its own property.
        ChangeSubID("cg");
        QCOMPARE(GetPropsString(), QStringLiteral("ConnectString={A=1};UserName=x;SubID=cg;UUID=u;"));
        QCOMPARE(stored("SubID").toString(), QStringLiteral("cg"));
        QCOMPARE(GetSubID(), QStringLiteral("cg"));
    }

    void changeSubIdWithoutSemicolonKeepsTheStore()
    {
        FakeLogin login;
        login.m_props = "ConnectString={A=1};SubID=super";
        PublishSession(&login);
        // When SubID is the last pair and no semicolon follows it, the change raises ComError and
        // the props string stays as it was. GetSubID raises as well for this session.
        QVERIFY_THROWS_EXCEPTION(ComError, ChangeSubID("cg"));
        QCOMPARE(GetPropsString(), QStringLiteral("ConnectString={A=1};SubID=super"));
        QVERIFY_THROWS_EXCEPTION(ComError, GetSubID());
    }

    void singletonsArePublishedOnce()
    {
        // Repeated calls return the same object. The main service is also stored under QVMainApp.
        QVLoginHelper *helper = GetLoginHelper();
        QCOMPARE(GetLoginHelper(), helper);
        QVMainService *service = GetMainService();
        QCOMPARE(GetMainService(), service);
        QCOMPARE(variantObject(stored("QVMainApp")), static_cast<QObject *>(service));
    }

    void missingStoreRaisesWithTheProgId()
    {
        qv::test::FakeComponents fakes;
        // When the store cannot be created, the error description ends with the store's ProgID, so
        // the message names what failed.
        fakes.fail("QAVPropsMgr.ShareProps");
        try {
            GetPropsString();
            QFAIL("no error");
        } catch (const ComError &e) {
            QVERIFY(e.description().endsWith(" - QAVPropsMgr.ShareProps"));
        }
        // A null dictionary publishes nothing and raises no error, even while the store is
        // unavailable.
        PublishSessionDict(nullptr); // ignored
    }
};

QV_TEST_MAIN(TestSession)
#include "tst_session.moc"
