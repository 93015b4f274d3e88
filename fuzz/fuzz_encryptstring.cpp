// The scrambled password form of the login record: upper-case hexadecimal digits only, or the
// overflow error for texts whose processing passes 32,767 characters.
#include "framework/handoverline.h"
#include "fuzzinput.h"

#include <cstring>

using namespace qv::framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Both readings of the bytes: UTF-8, and UTF-16 (lone surrogates included).
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(static_cast<void *>(utf16.data()), data, size_t(utf16.size()) * sizeof(QChar));
    const QString texts[] = {qv::fuzz::textOf(data, size), utf16};
    for (const QString &text : texts) {
        qv::fuzz::expectComErrorsOnly([&] {
            const QString out = scramblePassword(text);
            for (QChar c : out)
                qv::fuzz::check((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
            qv::fuzz::check(text.isEmpty() == out.isEmpty());
        });
    }
    return 0;
}
