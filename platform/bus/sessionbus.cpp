/*
 * Raises libdbus's received-size limit on the shared session connection, when one is connected,
 * before returning it.
 */
#include "platform/bus/sessionbus.h"

#include <dbus/dbus.h>

namespace qv::platform::bus {

QDBusConnection servingSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        dbus_connection_set_max_received_size(static_cast<DBusConnection *>(bus.internalPointer()), kReceiveLimit);
    return bus;
}

} // namespace qv::platform::bus
