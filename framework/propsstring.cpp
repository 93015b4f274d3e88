/*
 * Parsers over the login property string that answer an empty string instead of raising when the
 * input holds no match.
 */
#include "framework/propsstring.h"

#include <QStringList>

namespace qv::framework {

QString GetPropValue(const QString &text, const QString &key, const QString &sep) noexcept
{
    if (key.isEmpty() || sep.isEmpty())
        return QString();
    QString source = text;
    // A one-character comparison: a two-character separator is always appended.
    if (source.isEmpty() || source.right(1) != sep)
        source += sep;
    const int at = source.indexOf(key + QLatin1Char('='), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    // Example: "UserName=li;AcctType=1" with key "acctType" finds the match at 12 and starts at
    // 21. After the appended ";", it ends at 22, giving "1".
    const int start = at + int(key.size()) + 1;
    const int end = source.indexOf(sep, at, Qt::CaseSensitive);
    // The end is searched from the match itself, so a sep inside the key lands before start and
    // gives "".
    if (end < start)
        return source.mid(start, end < 0 ? -1 : 0);
    return source.mid(start, end - start);
}

QString GetSplitItem(const QString &text, const QString &delimiter, int index) noexcept
{
    if (index < 0)
        return QString();
    if (delimiter.isEmpty())
        return index == 0 ? text : QString();
    const QStringList parts = text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return index < parts.size() ? parts.at(index) : QString();
}

QString ParsePropsString(const QString &text, int part) noexcept
{
    if (part == 0)
        return GetSplitItem(GetSplitItem(text, QStringLiteral("}"), 0), QStringLiteral("{"), 1);
    if (part == 1 || part == 2) {
        const QString rest = GetSplitItem(text, QStringLiteral("};"), 1);
        // Pairs come only from the text between the first and second "};". A value holding "=" is
        // cut at it: "a=b=c" gives "b".
        return GetSplitItem(GetSplitItem(rest, QStringLiteral(";"), part - 1), QStringLiteral("="), 1);
    }
    return QString();
}

} // namespace qv::framework
