// The session-bus connection on which the console serves its automation classes and the
// single-instance request.
#pragma once

#include <QDBusConnection>

namespace qv::platform::bus {

// The session bus, made to keep reading whatever the bus delivers. libdbus stops reading a
// connection while the messages it has read and not yet released pass kReceiveLimit, and reads on
// when one is released; with Qt 6.4 a message released on the thread that handled it (the GUI
// thread) never restarts the reading ("Socket notifiers cannot be enabled or disabled from another
// thread"), and one message of 64 MB would leave the console deaf to every later call.
QDBusConnection servingSessionBus();

// libdbus's own limit is 63 MB; the bus delivers messages of up to 128 MB (the protocol's largest),
// and these are read, handled and released one after the other long before eight of them pile up.
constexpr long kReceiveLimit = 1024L * 1024 * 1024;

} // namespace qv::platform::bus
