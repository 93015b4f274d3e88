/*
 * ClsLogin keeps the fields of the last successful login, filled by take and cleared by forget.
 * LoginStraight clears them first and then logs in with the user name and password of this
 * workstation's login record. Login clears them only once the dialog yields a login, so a
 * cancelled dialog keeps the previous session's fields.
 */
#include "suite/QAVZOLTLogin/clslogin.h"

#include "platform/com/comerror.h"
#include "platform/settings/configroot.h"
#include "platform/system/machineidentity.h"
#include "suite/QAVLogin/acctlogin.h"
#include "suite/QAVZOLTLogin/logindialog.h"
#include "suite/QAVZOLTLogin/loginrecord.h"
#include "suite/common/acctcatalog.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace qv::suite {

using namespace qv::platform;

namespace {
Q_LOGGING_CATEGORY(lcLogin, "qv.suite.login")
const QString kLoginSource = QStringLiteral("QAVZOLTLogin.clsLogin");
const int kLogStatus = 2;
}

void ClsLogin::take(const AcctLogin &login)
{
    m_userName = login.userName;
    m_propsString = login.propsString;
    // LogStatus is 2 after every login and 0 after forget.
    m_logStatus = kLogStatus;
    m_acctName = login.acctName;
    m_acctType = login.acctType;
    m_setupType = login.setupType;
    m_acctId = login.acctId;
    m_uuid = login.uuid;
    // The address and machine name describe this workstation, not anything carried by the login;
    // the name is upper-cased.
    m_ip = localIpAddress();
    m_machineName = computerName().toUpper();
}

void ClsLogin::forget()
{
    m_userName.clear();
    m_propsString.clear();
    m_logStatus = 0;
    m_acctName.clear();
    m_acctType.clear();
    m_setupType.clear();
    m_acctId = 0;
    m_uuid.clear();
    m_ip.clear();
    m_machineName.clear();
}

bool ClsLogin::LoginStraight(const QString &, const QString &, qint32 &acctID)
{
    forget();
    const std::optional<LoginRecord> record = readLoginRecord(acctID);
    if (!record) {
        qCInfo(lcLogin, "straight login: no usable login record for account set %d on this workstation", acctID);
        return false;
    }
    try {
        take(logIn(acctID, record->userName, record->password, kLoginSource));
        return true;
    } catch (const ComError &e) {
        // Only these four refusal codes turn into false; any other ComError, such as a failure to
        // read the catalogue or the account set, propagates to the caller.
        switch (e.number()) {
        case loginerr::UnknownAcctSet:
        case loginerr::Refused:
        case loginerr::Forbidden:
        case loginerr::BadUserName:
            qCInfo(lcLogin, "straight login refused: %s", qUtf8Printable(e.description()));
            return false;
        default:
            throw;
        }
    }
}

int ClsLogin::Login(const QString &, const QString &caller, bool &showDialog)
{
    if (!showDialog)
        return 0;
    const QList<AcctCatalogEntry> acctSets = AcctCatalog::load(AcctCatalog::pathInSuite(suiteSystemDir()));
    QPointer<LoginDialog> dialog = new LoginDialog(acctSets, caller, QApplication::activeWindow());
    const int answer = dialog->exec();
    // The dialog is held through a QPointer because it can be deleted while exec runs, for example
    // when its parent window is destroyed; the function then returns 0 without touching it.
    if (!dialog)
        return 0;
    const std::optional<AcctLogin> login = dialog->login();
    delete dialog;
    if (answer != QDialog::Accepted || !login)
        return 0;
    forget();
    take(*login);
    return -1;
}

} // namespace qv::suite

#include "moc_clslogin.cpp"
