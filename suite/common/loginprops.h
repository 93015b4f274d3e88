// The login property string as the suite's components read it: the account set's connection string
// stands between braces after "ConnectString=".
#pragma once

#include <QString>

namespace qv::suite {

// The text between the first "{" and the first "}" after it, without surrounding blanks. ComError 5
// from `source` when there are no braces or nothing stands between them.
QString connectionStringInBraces(const QString &propsString, const QString &source);

} // namespace qv::suite
