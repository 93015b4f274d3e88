// Counting in texts as the console's limits and messages count: characters (Unicode code points)
// and lines.
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <algorithm>

namespace qv::platform {

// A character outside the basic plane (an emoji, a rare CJK ideograph) is one character though two
// UTF-16 units of a QString; a lone half of such a pair counts as one.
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

// The line, from 1, on which a byte offset of a file's contents stands (where a parser stopped).
inline int lineAtOffset(QByteArrayView data, qsizetype offset)
{
    return int(data.first(std::clamp<qsizetype>(offset, 0, data.size())).count('\n')) + 1;
}

} // namespace qv::platform
