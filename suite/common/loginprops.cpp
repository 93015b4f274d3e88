/*
 * Extracts the connection string from a login property string. For example, "x}ConnectString={
 * Provider=SQLite }" gives "Provider=SQLite", because the search for "}" starts after the first
 * "{".
 */
#include "suite/common/loginprops.h"

#include "platform/com/comerror.h"

namespace qv::suite {

QString connectionStringInBraces(const QString &propsString, const QString &source)
{
    const qsizetype open = propsString.indexOf(QLatin1Char('{'));
    const qsizetype close = open < 0 ? -1 : propsString.indexOf(QLatin1Char('}'), open + 1);
    if (close < 0)
        platform::raiseError(platform::err::InvalidCall, source, QStringLiteral("登录信息中没有账套的连接字符串"));
    const QString text = propsString.mid(open + 1, close - open - 1).trimmed();
    if (text.isEmpty())
        platform::raiseError(platform::err::InvalidCall, source, QStringLiteral("登录信息中的账套连接字符串为空"));
    return text;
}

} // namespace qv::suite
