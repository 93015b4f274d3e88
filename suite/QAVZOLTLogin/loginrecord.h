// The login record that the console writes into the current user's registry before a straight
// login: HKEY_CURRENT_USER\SoftWare\Quorvel\QVReg\<workstation key>\<account-set id>\ with the
// values "UserName" and "Password", the password in the suite's scrambled form (upper-case hex of
// the code-page-936 codes, outer characters first, the pass applied twice).
#pragma once

#include <QString>
#include <optional>

namespace qv::suite {

struct LoginRecord
{
    QString userName;
    QString password;
};

// The workstation key: the computer name in upper case, followed by "[" session id "]" in a
// remote session; empty when the computer name is unknown.
QString workstationKey();

// The record's key path (with the hive) for an account set.
QString loginRecordKey(int acctId);

// The record of this workstation for the account set; nothing when it is missing, has no user
// name, or its password is not in the scrambled form.
std::optional<LoginRecord> readLoginRecord(int acctId);

// The inverse of the scrambling: the password, or nothing for a text that no password gives.
std::optional<QString> unscramblePassword(const QString &scrambled);

} // namespace qv::suite
