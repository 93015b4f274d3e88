// Where the console keeps its per-user state (settings store, emulated registry) and where the
// suite's shared files live (the suite directory with the installer's INI file).
#pragma once

#include <QString>

namespace qv::platform {

// Root of the per-user configuration: the explicit root when one was set, else $QV_CONFIG_ROOT,
// else <generic config location>/qvmain (normally ~/.config/qvmain).
QString configRoot();
// Sets the root explicitly (tests, embedding programs); an empty text returns to the default.
void setConfigRoot(const QString &dir);

// The suite's system directory: $QAV_SYSTEM_DIR trimmed and without a trailing "/", or
// <install prefix>/share/qvmain/system when the variable is unset or blank.
QString suiteSystemDir();

} // namespace qv::platform
