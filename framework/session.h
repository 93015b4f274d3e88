// The shared session: the login's values published in the suite's shared-property store under
// this process's id, so that components in other processes can read the session of the console
// that launched them; the getters the console reads it back with; the process's two singletons
// published with it (the login service object and the automation service); the current subsystem.
#pragma once

#include "platform/com/comptr.h"
#include "platform/com/dictionary.h"

#include <QString>
#include <QVariant>

namespace qv::framework {

class QVLoginHelper;
class QVMainService;

extern platform::ComPtr gShareProps;
extern qint32 gAcctID;

// The store's ProgID and the process id that files this console's session.
qint32 sessionProcessId();

void PublishSession(QObject *login);
void PublishSessionDict(platform::Dictionary *dict) noexcept;
void BuildLoginSession(const QString &propsString, qint32 acctID, qint32 logStatus, const QString &acctName,
                       qint32 acctClosed) noexcept;
// The current session when more than seven of its eleven properties can be read; else null.
platform::DictionaryPtr ReadSession();
void RestoreSession(platform::Dictionary *dict);
QVariant GetSharedProp(const QString &name);

QString GetPropsString();
QString GetUserName();
QString GetAcctName();
QString GetAcctID();
bool IsLogStatus2();

QVLoginHelper *GetLoginHelper();
QVMainService *GetMainService();

// Rewrites the value of "SubID=" in the stored login property string and the "SubID" property.
void ChangeSubID(const QString &subID);
QString GetSubID();

namespace Internal {
// Tests and a process that ends its console start over without the singletons.
void resetSessionModule();
}

} // namespace qv::framework
