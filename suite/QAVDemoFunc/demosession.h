// What the demo functions read of the running console's session: the login property string and
// the automation service, both published in the suite's shared-property store under the
// console's process id, and the account set's connection string inside the property string.
#pragma once

#include <QObject>
#include <QString>

namespace qv::suite::Internal {

// "PropsString" of this process's session; ComError when the session publishes none.
QString sessionPropsString();
// "QVMainApp" of this process's session (the console's automation service); ComError when none.
QObject *sessionMainService();
// The account set's connection string: the text between the first "{" and the first "}" of the
// property string. ComError 5 when there is none.
QString accountConnectionString(const QString &propsString);

} // namespace qv::suite::Internal
