// The page's layout and painting routines run statement by statement: a statement that fails (a
// control missing, a picture that cannot be read) is passed over and the next one runs.
#pragma once

namespace qv::homepage {

template<typename F> void step(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace qv::homepage
