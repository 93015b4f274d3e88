// The login property string: pairs "key=value;" whose first pair is "ConnectString={...};" holding
// the account set's connection string in braces. Pure parsers; none of them throws.
#pragma once

#include <QString>

namespace qv::framework {

// The value of key: the first case-insensitive occurrence of key + "=" anywhere in the text (also
// inside a longer key or inside the braces), up to the first sep at or after it.
QString GetPropValue(const QString &text, const QString &key, const QString &sep) noexcept;
// Part 0: the connection string inside the braces; 1 and 2: the values of the first and second
// pair after the braces; anything else: "".
QString ParsePropsString(const QString &text, int part) noexcept;
// Element index (from 0) of the text split at every delimiter (exact case); "" beyond the last.
QString GetSplitItem(const QString &text, const QString &delimiter, int index) noexcept;

} // namespace qv::framework
