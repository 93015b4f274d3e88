// Test helper shared by every test: runs a call that should raise a ComError and hands back the
// error, or an error numbered 0 ("no error raised") when the call raised nothing.
#pragma once

#include "platform/com/comerror.h"

#include <utility>

namespace qv::test {

template <typename F>
platform::ComError expectError(F &&call)
{
    try {
        std::forward<F>(call)();
    } catch (const platform::ComError &e) {
        return e;
    }
    return platform::ComError(0, QString(), QStringLiteral("no error raised"));
}

// The number of the error the call raised; 0 when it raised none.
template <typename F>
int errorNumber(F &&call)
{
    return expectError(std::forward<F>(call)).number();
}

} // namespace qv::test
