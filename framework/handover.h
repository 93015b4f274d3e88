// Hand-over login parameters ("TBXParams=...;AlgID=..." on the command line, from another program
// of the suite), the registry login record the suite's components read, the scrambled password
// form of that record, and this workstation's identity.
#pragma once

#include <QString>

namespace qv::framework {

// True when a login was decoded from the command line and written as the registry record;
// acctID receives the decoded account-set id.
bool ReadTbxLoginParams(qint32 &acctID);
// Writes the record under HKEY_CURRENT_USER\SoftWare\Quorvel\QVReg\...; always True.
bool WriteLoginRegistry(const QString &userName, const QString &acctID, const QString &password);
// Upper-case hexadecimal codes (code page 936) of the characters, outer ones first, applied twice.
// The suite's other components read the record's password in this form.
QString EncryptString(const QString &text);

QString GetComputerNameUpper();
bool IsRemoteSession();
qint64 GetSessionId();
// The computer name, followed by "[" session id "]" in a remote session.
QString GetWorkstationKey();
// The machine that serves a middle-tier component.
QString GetMiddleTierServer(const QString &progID);
// Trace hook of the hand-over path: writes nothing anywhere.
void WriteTrace(const QString &text);

// The registry key of the login record for an account set.
QString loginRecordKey(const QString &acctID);

} // namespace qv::framework
