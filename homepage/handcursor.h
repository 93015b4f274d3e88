// The program's "Hand" cursor: a 32 x 32 pointing hand with its hot spot at the finger tip (6, 0),
// shown over the home page's links and report labels.
#pragma once

#include <QCursor>

namespace qv::homepage {

QCursor HandCursor();

} // namespace qv::homepage
