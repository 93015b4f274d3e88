#include "suite/QAVLogin/acctlogin.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/settings/configroot.h"
#include "suite/common/acctcatalog.h"
#include "suite/common/passwordhash.h"

#include <QUuid>

namespace qv::suite {

using namespace qv::platform;

namespace {

// Kinds of account set and set-up the suite's components read from the login property string.
const QString kAcctType = QStringLiteral("1");
const QString kSetupType = QStringLiteral("0");

// Characters that end or open a value of the login property string.
bool fitsPropsString(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char('=') || c == QLatin1Char('{') || c == QLatin1Char('}')
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

[[noreturn]] void refuse(const QString &source)
{
    raiseError(loginerr::Refused, source, refusedLoginText());
}

} // namespace

QString refusedLoginText()
{
    return QStringLiteral("用户名或密码错误，请重新输入。");
}

AcctLogin logIn(int acctId, const QString &userName, const QString &password, const QString &source)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        refuse(source);
    if (!fitsPropsString(name))
        raiseError(loginerr::BadUserName, source, QStringLiteral("用户名中不能含有 ; = { } 或控制字符"));

    const auto entry = AcctCatalog::find(AcctCatalog::pathInSuite(suiteSystemDir()), acctId);
    if (!entry)
        raiseError(loginerr::UnknownAcctSet, source, QStringLiteral("账套 %1 不存在或没有登记").arg(acctId));
    if (entry->connectionString.contains(QLatin1Char('{')) || entry->connectionString.contains(QLatin1Char('}')))
        raiseError(err::InvalidCall, source,
                   QStringLiteral("账套“%1”的连接字符串含有花括号，无法登录").arg(entry->name));

    Connection connection;
    try {
        connection.open(entry->connectionString);
    } catch (const ComError &e) {
        throw ComError(e.number(), e.source(),
                       QStringLiteral("无法打开账套“%1”：%2").arg(entry->name, e.description()));
    }
    RecordsetPtr user = connection.execute(
        QStringLiteral("select FUserID, FPasswordHash, FForbidden from t_User where FName = ?"), {name});
    if (user->isEof()) {
        // Spend the time of a real check, so an unknown name cannot be told from a wrong password.
        RecordsetPtr any = connection.execute(QStringLiteral("select FPasswordHash from t_User limit 1"));
        if (!any->isEof()) {
            try {
                verifyPassword(password, any->value(0).toString());
            } catch (const ComError &) {
                // only spends the time of a check; the refusal follows either way
            }
        }
        refuse(source);
    }
    const QString stored = user->value(QStringLiteral("FPasswordHash")).toString();
    if (!verifyPassword(password, stored))
        refuse(source);
    if (user->value(QStringLiteral("FForbidden")).toInt() != 0)
        raiseError(loginerr::Forbidden, source, QStringLiteral("用户“%1”已被禁用，请与系统管理员联系。").arg(name));
    if (passwordNeedsRehash(stored)) {
        // An older hash is replaced now that the password is known; only if nobody changed it meanwhile.
        // A failure here costs the upgrade, not the login.
        try {
            connection.execute(QStringLiteral("update t_User set FPasswordHash = ? where FUserID = ? and FPasswordHash = ?"),
                               {hashPassword(password), user->value(QStringLiteral("FUserID")), stored});
        } catch (const ComError &) {
        }
    }

    AcctLogin login;
    login.acctId = entry->id;
    login.acctName = entry->name;
    // The session's copy is shared with other processes: never with a password in it.
    login.connectionString = withoutPassword(entry->connectionString);
    login.userId = user->value(QStringLiteral("FUserID")).toInt();
    login.userName = name;
    login.acctType = kAcctType;
    login.setupType = kSetupType;
    // Without braces: the login property string's connection string ends at the first "}".
    login.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    login.propsString = QStringLiteral("ConnectString={%1};UserName=%2;UserID=%3;AcctType=%4;SetupType=%5;"
                                       "SubID=super;UUID=%6;")
                            .arg(login.connectionString, login.userName, QString::number(login.userId),
                                 login.acctType, login.setupType, login.uuid);
    return login;
}

} // namespace qv::suite
