// The length of a text as the console's limits and their messages count it: in characters (Unicode
// code points). A character outside the basic plane (an emoji, a rare CJK ideograph) is one
// character though two UTF-16 units of a QString; a lone half of such a pair counts as one.
#pragma once

#include <QStringView>

namespace qv::platform {

inline qsizetype characterCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            --count;
            ++i; // this low half ends its pair: it does not begin the next one
        }
    }
    return count;
}

} // namespace qv::platform
