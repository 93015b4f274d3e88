// Program-wide state of the console framework.
#pragma once

#include <QString>

namespace qv::framework {

// The console has been started (main window shown); set once, never reset.
extern bool gConsoleStarted;
// The login handed over on the command line has been used.
extern bool gParamLoginUsed;

// The home page has finished its first build (the main window refuses to close before), and is
// the active child window.
extern bool gHomePageReady;
extern bool gHomePageActive;

// The command line after the program's name, as one text (arguments joined by blanks).
QString commandLine();
void setCommandLine(const QString &text); // the start-up sets it; tests set their own

} // namespace qv::framework
