// The hourglass over the console's windows: the application-wide override cursor. Nesting is
// counted by the callers (the console's wait-cursor routines); this only shows or hides it.
#pragma once

namespace qv::platform {

// Shows (true) or removes (false) the busy cursor. Idempotent: showing twice needs one removal.
// Without a GUI application only the state is kept.
void setBusyCursor(bool busy);

// Whether the busy cursor is shown.
bool isBusyCursorShown();

} // namespace qv::platform
