/*
 * Checks the account id, logs in through logIn, and keeps the account name, property string and
 * user name for the read-only properties; the subsystem and caller arguments are not used.
 */
#include "suite/QAVLogin/nouilogin.h"

#include "platform/com/comerror.h"
#include "suite/QAVLogin/acctlogin.h"

#include <cmath>

namespace qv::suite {

using namespace qv::platform;

namespace {
const QString kSource = QStringLiteral("QAVLogin.NoUILogin");
const int kLogStatus = 2;
}

int NoUILogin::Login(const QString &, const QString &, const QVariant &acctID, const QString &userName,
                     const QString &password)
{
    // These are cleared first, so a failed login leaves no earlier values behind.
    m_acctName.clear();
    m_propsString.clear();
    m_userName.clear();
    bool ok = false;
    const double number = acctID.toDouble(&ok);
    // Only whole numbers from 1 to 2147483647 pass: "12" does, while 1.5, 0 and "abc" do not. NaN
    // fails because every comparison with it is false.
    if (!ok || !(number >= 1 && number <= 2147483647.0) || std::trunc(number) != number)
        raiseError(err::InvalidCall, kSource, QStringLiteral("账套号无效：%1").arg(acctID.toString()));
    const AcctLogin login = logIn(qint32(number), userName, password, kSource);
    m_acctName = login.acctName;
    m_propsString = login.propsString;
    m_userName = login.userName;
    return kLogStatus;
}

} // namespace qv::suite

#include "moc_nouilogin.cpp"
