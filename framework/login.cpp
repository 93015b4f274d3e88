/*
 * Logs the console in to an account set through dispatch calls on a login component. DoLogin uses
 * the edition's component: with hand-over parameters it calls LoginStraight, otherwise it keeps
 * the current session, calls Login and puts the session back if that fails. LoginWithDict creates
 * the silent component, logs in with the dictionary's account, user name and password, and builds
 * the session from the properties the component then holds.
 */
#include "framework/login.h"

#include "framework/foundation.h"
#include "framework/globals.h"
#include "framework/handover.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/dictionary.h"
#include "platform/com/dispatch.h"

namespace qv::framework {

using namespace qv::platform;

namespace {
const QString kEditionLogin = QStringLiteral("QAVZOLTLogin.clsLogin");
const QString kSilentLogin = QStringLiteral("QAVLogin.NoUILogin");
const QString kCaller = QStringLiteral("主控台");
const QString kSubSystem = QStringLiteral("super");

// An invalid or null answer is false; any other value is converted the way the dispatch layer
// converts a bool argument.
bool truthy(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false; // Null counts as False
    return dispatch::convertArgument(value, QMetaType::fromType<bool>()).toBool();
}
} // namespace

bool DoLogin(bool bLogin, bool bForce)
{
    if (!bLogin)
        return false;
    // A running console without bForce skips the login and still reports success.
    if (gConsoleStarted && !bForce)
        return true;
    gEnvService().prepareLogin();
    ComPtr login = CreateObjectEx(kEditionLogin, true);

    bool result = false;
    qint32 acctID = 0;
    // When the hand-over parameters yield an account id, the login goes straight to that account,
    // and gParamLoginUsed records that the parameters were used.
    if (ReadTbxLoginParams(acctID)) {
        gParamLoginUsed = true;
        QVariantList args{kSubSystem, kCaller, acctID};
        // The session is published only on a truthy answer; a false answer leaves result false and
        // nothing is restored on this path.
        if (truthy(dispatch::callByRef(login.get(), QStringLiteral("LoginStraight"), args))) {
            PublishSession(login.get());
            result = true;
        }
    } else {
        // The current session is read before Login so that a failed login can put it back.
        DictionaryPtr kept = ReadSession();
        QVariantList args{kSubSystem, kCaller, true};
        const QVariant answer = dispatch::callByRef(login.get(), QStringLiteral("Login"), args);
        // Only an answer of -1 counts as success; an invalid answer or any other number restores
        // the kept session.
        if (answer.isValid() && answer.toInt() == -1) {
            PublishSession(login.get());
            result = true;
        } else {
            RestoreSession(kept.get());
        }
    }
    return result;
}

void LoginWithDict(Dictionary *dictLoginInfo)
{
    // Errors reach the caller with their own number, source and description.
    if (!dictLoginInfo)
        raiseError(err::InvalidCall, QStringLiteral("QvMain.Login"), QStringLiteral("没有登录信息"));
    ComPtr login = gObjectCreator().create(kSilentLogin, QString(), true);
    const QVariant acct = dictLoginInfo->item(QStringLiteral("AcctID"));
    const QVariant status = dispatch::call(login.get(), QStringLiteral("Login"),
                                           {kSubSystem, QString(), acct,
                                            dictLoginInfo->value(QStringLiteral("Username"), QString()),
                                            dictLoginInfo->value(QStringLiteral("Password"), QString())});
    // These properties are read before the check below, which decides failure from the property
    // string alone and not from the returned status.
    const QString acctName = dispatch::get(login.get(), QStringLiteral("AcctName")).toString();
    const QString props = dispatch::get(login.get(), QStringLiteral("PropsString")).toString();
    const qint32 closed = dispatch::convertArgument(dispatch::get(login.get(), QStringLiteral("AcctClosed")),
                                                    QMetaType::fromType<qint32>())
                              .toInt();
    // A component that answers without a login property string has not logged in.
    if (props.trimmed().isEmpty())
        raiseError(err::InvalidCall, kSilentLogin, QStringLiteral("登录失败：登录组件没有返回登录信息"));
    const qint32 acctId = dispatch::convertArgument(acct, QMetaType::fromType<qint32>()).toInt();
    BuildLoginSession(props, acctId, dispatch::convertArgument(status, QMetaType::fromType<qint32>()).toInt(),
                      acctName, closed);
    // gAcctID changes only after BuildLoginSession has returned, so a raised error leaves the
    // previous account id in place.
    login.reset();
    gAcctID = acctId;
}

} // namespace qv::framework
