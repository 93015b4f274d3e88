// The command bar definition the command bar's tests load.
#pragma once

#include <QString>

namespace qv::test {

inline QString mainBarFixture()
{
    return QStringLiteral(QV_TESTS_SOURCE_DIR "/platform/ui/data/mainbar.json");
}

} // namespace qv::test
