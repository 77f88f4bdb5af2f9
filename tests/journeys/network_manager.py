"""A stand-in NetworkManager on the journey's session bus, which the program is told to
take for its system bus: it reports a full connection, metered or not. Run it through
NetworkManager below."""

import os
import sys

import dunmar_journey as dj

NAME = "org.freedesktop.NetworkManager"
PATH = "/org/freedesktop/NetworkManager"
ACTIVE = PATH + "/ActiveConnection/1"
DEVICE = PATH + "/Devices/1"
# The manager, its primary connection and that connection's one device, which says
# whether it is metered.
XML = """<node>
<interface name="org.freedesktop.NetworkManager">
 <property name="State" type="u" access="read"/>
 <property name="Connectivity" type="u" access="read"/>
 <property name="PrimaryConnection" type="o" access="read"/>
</interface>
<interface name="org.freedesktop.NetworkManager.Connection.Active">
 <property name="Devices" type="ao" access="read"/>
</interface>
<interface name="org.freedesktop.NetworkManager.Device">
 <property name="DeviceType" type="u" access="read"/>
 <property name="Metered" type="u" access="read"/>
</interface>
</node>"""
CONNECTED_GLOBAL = 70
CONNECTIVITY_FULL = 4
WIFI = 2
METERED = {"yes": 1, "no": 2}


class NetworkManager:
    """The stand-in as a helper of session s, metered or not from the start."""

    def __init__(self, s, metered):
        self.session = s
        self.process = s._helper("network-manager", [sys.executable, os.path.abspath(__file__),
                                                     "yes" if metered else "no"])
        dj.wait_until("the stand-in NetworkManager on the bus", lambda: s.bus_has(NAME), 15)

    def program_env(self):
        """The program's system bus is the journey's session bus, where the stand-in is."""
        return {"DBUS_SYSTEM_BUS_ADDRESS": self.session.env["DBUS_SESSION_BUS_ADDRESS"]}


def serve(metered):
    from gi.repository import Gio, GLib

    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    values = {
        "State": GLib.Variant("u", CONNECTED_GLOBAL),
        "Connectivity": GLib.Variant("u", CONNECTIVITY_FULL),
        "PrimaryConnection": GLib.Variant("o", ACTIVE),
        "Devices": GLib.Variant("ao", [DEVICE]),
        "DeviceType": GLib.Variant("u", WIFI),
        "Metered": GLib.Variant("u", METERED[metered]),
    }

    def get_property(connection, sender, path, interface, name):
        return values[name]

    for path, interface in zip((PATH, ACTIVE, DEVICE), node.interfaces):
        bus.register_object(path, interface, None, get_property, None)

    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    serve(sys.argv[1])
