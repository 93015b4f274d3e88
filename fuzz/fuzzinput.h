// Shared by the fuzz targets: the fuzzer's bytes as the texts the parsers read, and a guard that
// lets only the parsers' documented errors through.
#pragma once

#include "platform/com/comerror.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace qv::fuzz {

inline QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes split at the first NUL into two texts (a key and a line, a criteria text and a sort).
inline void splitAtNul(const uint8_t *data, size_t size, QString &first, QString &second)
{
    size_t at = 0;
    while (at < size && data[at] != 0)
        ++at;
    first = textOf(data, at);
    second = at < size ? textOf(data + at + 1, size - at - 1) : QString();
}

// Runs one parse; a ComError is the parser's answer to bad input, anything else escaping is a fault.
template<typename F>
void expectComErrorsOnly(F &&parse)
{
    try {
        parse();
    } catch (const qv::platform::ComError &) {
    }
}

// A broken promise of a parser: abort so that the fuzzer keeps the input.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace qv::fuzz
