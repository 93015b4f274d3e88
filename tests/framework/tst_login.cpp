/*
 * Tests DoLogin and LoginWithDict against fake login components driven by the global gScript. init
 * resets gScript, the console-started and parameter-login flags, the command line and the session,
 * and registers the fakes. Each test then adjusts gScript and checks the recorded calls, the
 * environment preparation count and the user name read back through GetUserName.
 */
#include "framework/foundation.h"
#include "framework/globals.h"
#include "framework/login.h"
#include "framework/session.h"
#include "testsupport.h"

#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/com/dispatch.h"
#include "testmain.h"

#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// Script shared by the fakes: what they answer, how many edition logins were built and what each
// call received. It is replaced whole in init.
struct LoginScript
{
    int creations = 0;
    QStringList calls;
    QVariant straightAnswer = true;
    int dialogAnswer = -1;
    QString user = QStringLiteral("新用户");
    QVariantList silentArgs;
    // Properties string the silent login reports; emptying it makes LoginWithDict raise.
    QString silentProps = QStringLiteral("ConnectString={Provider=SQLite;Data Source=a.db};UserName=u;SubID=super;UUID=x;");
    bool silentFails = false;
};
LoginScript gScript;

class FakeEditionLogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString UserName READ user)
    Q_PROPERTY(QString PropsString READ props)
    Q_PROPERTY(int LogStatus READ two)
    Q_PROPERTY(QString AcctName READ user)
    Q_PROPERTY(QString AcctType READ user)
    Q_PROPERTY(QString SetupType READ user)
    Q_PROPERTY(int AcctID READ acct)
public:
    FakeEditionLogin() { ++gScript.creations; }
    QString user() const { return gScript.user; }
    QString props() const { return QStringLiteral("ConnectString={A};UserName=") + gScript.user + ";"; }
    int two() const { return 2; }
    int acct() const { return 5; }
    // The account id arrives from the decoded hand-over parameters, so FixedDecoder's AcctID=5
    // shows as the record's last field.
    Q_INVOKABLE QVariant LoginStraight(const QString &sub, const QString &caller, QVariant &acctId)
    {
        gScript.calls << QString("straight %1 %2 %3").arg(sub, caller, acctId.toString());
        return gScript.straightAnswer;
    }
    // The default answer -1 lets DoLogin succeed; an answer of 0 makes it return false.
    Q_INVOKABLE int Login(const QString &sub, const QString &caller, QVariant &show)
    {
        gScript.calls << QString("dialog %1 %2 %3").arg(sub, caller, show.toString());
        return gScript.dialogAnswer;
    }
};

class FakeSilentLogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString AcctName READ acctName)
    Q_PROPERTY(QString PropsString READ props)
    Q_PROPERTY(int AcctClosed READ closed)
public:
    QString acctName() const { return QStringLiteral("帐套"); }
    QString props() const { return gScript.silentProps; }
    int closed() const { return 0; }
    // Records its five arguments. When silentFails is set it raises a COM error with a fixed
    // number and source, which the caller receives unchanged.
    Q_INVOKABLE int Login(const QString &sub, const QString &empty, const QVariant &acct, const QString &user,
                          const QString &password)
    {
        gScript.silentArgs = {sub, empty, acct, user, password};
        if (gScript.silentFails)
            raiseError(-2147217843, "QAVLogin.NoUILogin", "用户名或密码错误");
        return 2;
    }
};

class FixedDecoder : public QObject
{
    Q_OBJECT
public:
    // Decodes any input to user u, account 5 and a password, so a TBXParams command line leads to
    // a straight login.
    Q_INVOKABLE QString GetPlainParamList(const QString &, int) { return "Username=u;AcctID=5;Passwd=p;"; }
};

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<qv::test::ConfigScope> m_config;
    std::unique_ptr<qv::test::FakeComponents> m_fakes;

private slots:
    void init()
    {
        m_config = std::make_unique<qv::test::ConfigScope>();
        m_fakes = std::make_unique<qv::test::FakeComponents>();
        m_fakes->add("QAVZOLTLogin.clsLogin", [] { return new FakeEditionLogin; });
        m_fakes->add("QAVLogin.NoUILogin", [] { return new FakeSilentLogin; });
        m_fakes->add("QvTbxMgr.ParamDecoder", [] { return new FixedDecoder; });
        m_fakes->add("QAVSvrmgr.clsAct", [] { return new QObject; });
        gScript = LoginScript();
        // With gConsoleStarted set, DoLogin returns true without logging in, so it is cleared here
        // and in cleanup.
        gConsoleStarted = false;
        gParamLoginUsed = false;
        setCommandLine(QString());
        Internal::resetSessionModule();
        qv::test::clearSession();
    }
    void cleanup()
    {
        gConsoleStarted = false;
        m_fakes.reset();
        m_config.reset();
    }

    void noLoginWanted()
    {
        // With the first argument false no login component is even created.
        QVERIFY(!DoLogin(false, true));
        QCOMPARE(gScript.creations, 0);
    }

    void startedConsoleNeedsNoLogin()
    {
        gConsoleStarted = true;
        const int prepared = gEnvService().prepareCount();
        QVERIFY(DoLogin(true, false));
        QCOMPARE(gScript.creations, 0);
        // The unchanged count shows a started console doesn't prepare the environment again.
        QCOMPARE(gEnvService().prepareCount(), prepared);
    }

    void dialogLoginPublishes()
    {
        const int prepared = gEnvService().prepareCount();
        QVERIFY(DoLogin(true, false));
        QCOMPARE(gScript.calls, QStringList{"dialog super 主控台 true"});
        QCOMPARE(GetUserName(), QStringLiteral("新用户"));
        // A successful dialog login prepares the environment once more and publishes the
        // component's user name.
        QCOMPARE(gEnvService().prepareCount(), prepared + 1);
    }

    void straightLoginWithHandedOverParameters()
    {
        setCommandLine("TBXParams=B;AlgID=1");
        QVERIFY(DoLogin(true, false));
        QCOMPARE(gScript.calls, QStringList{"straight super 主控台 5"});
        QVERIFY(gParamLoginUsed);
        // A re-login shows the dialog although the parameters were decoded at start.
        QVERIFY(DoLogin(true, true));
        QCOMPARE(gScript.calls.last(), QStringLiteral("dialog super 主控台 true"));
    }

    void refusedStraightLoginLeavesTheSession()
    {
        setCommandLine("TBXParams=B;AlgID=1");
        gScript.straightAnswer = QVariant(QMetaType::fromType<bool>()); // Null counts as False
        QVERIFY(!DoLogin(true, false));
        // No session was published by the refused login, so reading the user name raises.
        QVERIFY_THROWS_EXCEPTION(ComError, GetUserName());
    }

    void cancelledDialogRestoresTheKeptSession()
    {
        QVERIFY(DoLogin(true, false)); // the first session, as 新用户
        // Gives the first session a UUID entry in the shared properties under this process's id
        // before the second login.
        dispatch::call(ComponentRegistry::instance().create("QAVPropsMgr.ShareProps").get(), "addproperty",
                       {sessionProcessId(), "UUID", "u"});
        gScript.user = QStringLiteral("别人");
        gScript.dialogAnswer = 0;
        QVERIFY(!DoLogin(true, true));
        // The dialog answered 0 while reporting another user, yet the first user is still current:
        // a cancelled re-login puts back the earlier session.
        QCOMPARE(GetUserName(), QStringLiteral("新用户"));
    }

    void missingLoginComponentRaises()
    {
        m_fakes->fail("QAVZOLTLogin.clsLogin");
        try {
            DoLogin(true, false);
            QFAIL("no error");
        } catch (const ComError &e) {
            // The description ends with the name of the component that couldn't be created.
            QVERIFY(e.description().endsWith(" - QAVZOLTLogin.clsLogin"));
        }
    }

    void silentLoginWithoutNameAndPassword()
    {
        DictionaryPtr dict = newDictionary();
        dict->setItem("AcctID", 5);
        LoginWithDict(dict.get());
        // With no name or password in the dictionary, empty strings are passed for them; the
        // second argument is empty and the sub id is "super".
        QCOMPARE(gScript.silentArgs, (QVariantList{"super", "", 5, "", ""}));
        // The account comes from the dictionary and the user name from the silent component's
        // properties string.
        QCOMPARE(gAcctID, 5);
        QCOMPARE(GetUserName(), QStringLiteral("u"));
    }

    void silentLoginErrorsReachTheCaller()
    {
        DictionaryPtr dict = newDictionary();
        dict->setItem("AcctID", 5);
        gScript.silentFails = true;
        try {
            LoginWithDict(dict.get());
            QFAIL("no error");
        } catch (const ComError &e) {
            QCOMPARE(e.number(), -2147217843);
            QCOMPARE(e.source(), QStringLiteral("QAVLogin.NoUILogin"));
        }
    }

    void silentLoginWithoutAPropsStringFails()
    {
        DictionaryPtr dict = newDictionary();
        dict->setItem("AcctID", 5);
        gScript.silentProps.clear();
        // With an empty properties string LoginWithDict raises instead of publishing a session.
        QVERIFY_THROWS_EXCEPTION(ComError, LoginWithDict(dict.get()));
    }
};

QV_TEST_MAIN(TestLogin)
#include "tst_login.moc"
