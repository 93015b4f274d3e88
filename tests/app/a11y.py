#!/usr/bin/python3
# Finds a control of a running Qt program on screen through the accessibility bus (AT-SPI), so that
# an end-to-end test can click it where a user would, wherever the layout puts it. The program must
# run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the same session bus.
#
#   a11y.py center NAME   the centre "x y" (screen pixels) of the first showing control named NAME
#   a11y.py has NAME      exit status 0 when a showing control is named NAME
#   a11y.py names         every showing control's role and name, one a line (to look around)
#   a11y.py cells         the texts of the showing tables' cells, one a line
import sys

from gi.repository import Gio, GLib

SHOWING = 1 << 25  # AT-SPI state bit of a control that is on screen
ACCESSIBLE = "org.a11y.atspi.Accessible"
TIMEOUT_MS = 2000


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, TIMEOUT_MS, None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def call(bus, node, interface, method, args=None):
    name, path = node
    return bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, TIMEOUT_MS,
                         None).unpack()


def prop(bus, node, name):
    return call(bus, node, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, name)))[0]


def applications(bus):
    root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    return [tuple(child) for child in call(bus, root, ACCESSIBLE, "GetChildren")[0]]


def showing_controls(bus, node, cells=False, depth=0):
    """Yields (node, role, name) of every showing control under node; table cells only when asked."""
    try:
        if depth and not call(bus, node, ACCESSIBLE, "GetState")[0][0] & SHOWING:
            return
        role = call(bus, node, ACCESSIBLE, "GetRoleName")[0]
        name = prop(bus, node, "Name")
        table = role in ("table", "tree table")
        children = [] if table and not cells else call(bus, node, ACCESSIBLE, "GetChildren")[0]
    except GLib.Error:
        return  # a control that went away while it was visited
    yield node, role, name
    for child in children:
        yield from showing_controls(bus, tuple(child), cells, depth + 1)


def all_showing(bus, cells=False):
    for app in applications(bus):
        yield from showing_controls(bus, app, cells)


def main(argv):
    listing = ("names", "cells")
    if len(argv) < 2 or argv[1] not in ("center", "has") + listing or (argv[1] not in listing and len(argv) != 3):
        sys.stderr.write("usage: a11y.py center NAME | has NAME | names | cells\n")
        return 2
    bus = a11y_bus()
    if argv[1] == "names":
        for _, role, name in all_showing(bus):
            print(f"{role}\t{name}")
        return 0
    if argv[1] == "cells":
        for _, role, name in all_showing(bus, cells=True):
            if role in ("cell", "table cell"):
                print(name)
        return 0
    for node, _, name in all_showing(bus):
        if name != argv[2]:
            continue
        if argv[1] == "has":
            return 0
        x, y, w, h = call(bus, node, "org.a11y.atspi.Component", "GetExtents", GLib.Variant("(u)", (0,)))[0]
        print(x + w // 2, y + h // 2)
        return 0
    return 1


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except GLib.Error as error:
        sys.stderr.write(f"a11y.py: {error.message}\n")
        sys.exit(1)
