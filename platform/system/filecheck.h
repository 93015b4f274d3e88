// The file check the console uses on paths found in the registry (a component's local server).
#pragma once

#include <QString>

namespace qv::platform {

// True when path names an existing file (a link to a file counts; a folder does not).
bool fileExists(const QString &path);

} // namespace qv::platform
