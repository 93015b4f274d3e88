// The suite's login check, shared by its login components: the user and password are checked
// against the user table of an account set from the account-set catalogue, and a successful login
// yields the login property string that every suite component takes as its first argument:
//   ConnectString={<connection string>};UserName=<name>;UserID=<id>;AcctType=<t>;SetupType=<s>;
//   SubID=super;UUID=<new uuid>;
#pragma once

#include <QString>

namespace qv::suite {

// Error numbers of a refused login (vbObjectError + n), as the login components raise them.
namespace loginerr {
constexpr int UnknownAcctSet = int(0x80040000u + 0x1101);
constexpr int Refused = int(0x80040000u + 0x1102);       // unknown user or wrong password: one wording
constexpr int Forbidden = int(0x80040000u + 0x1103);
constexpr int BadUserName = int(0x80040000u + 0x1104);
}

// The wording of a refused user name or password; it does not tell which of the two was wrong.
QString refusedLoginText();

struct AcctLogin
{
    int acctId = 0;
    QString acctName;
    QString connectionString;
    int userId = 0;
    QString userName;
    QString acctType;
    QString setupType;
    QString uuid;
    QString propsString;
};

// Logs the user in to the account set of the catalogue with that id. The user name is matched
// exactly after blanks at its ends are removed; the password is checked against the salted hash.
// ComError (source `source`): loginerr::UnknownAcctSet, loginerr::Refused for an unknown user and a
// wrong password alike (both take the time of a hash check), loginerr::Forbidden for a disabled
// user whose password was right; the database's error when the account set cannot be read.
AcctLogin logIn(int acctId, const QString &userName, const QString &password, const QString &source);

} // namespace qv::suite
