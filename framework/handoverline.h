// The pure text rules of the hand-over login: values cut out of the command line and the decoded
// parameter list, their numbers, and the scrambled password form of the registry login record.
#pragma once

#include <QString>

namespace qv::framework {

// The value of key in the line (exact case, found anywhere): from after key up to the next ";" or
// the end; a null text when the key is missing, an empty one when its value is.
QString handoverValue(const QString &line, const QString &key);
// A numeric text rounded to a 32-bit number; 0 for any other text, and for a number beyond the
// 32-bit range.
qint32 handoverNumber(const QString &text);
// Upper-case hexadecimal codes (code page 936) of the characters, outer ones first, applied twice.
// Raises ComError 6 when a length passes 32,767.
QString scramblePassword(const QString &text);

} // namespace qv::framework
