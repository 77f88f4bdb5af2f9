"""A peer session's org.a11y.Bus: it answers GetAddress with the first session's
accessibility bus (argv[1]), so that the peer's program registers where the
harness reads. Runs until it is stopped."""

import sys

from gi.repository import Gio, GLib

XML = """<node>
  <interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="read"/>
    <property name="ScreenReaderEnabled" type="b" access="read"/>
  </interface>
</node>"""
NODE = Gio.DBusNodeInfo.new_for_xml(XML)


def call(conn, sender, path, iface, method, params, invocation):
    invocation.return_value(GLib.Variant("(s)", (sys.argv[1],)))


def prop(conn, sender, path, iface, name):
    return GLib.Variant("b", True)


def acquired(conn, name):
    for interface in NODE.interfaces:
        conn.register_object("/org/a11y/bus", interface, call, prop, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, acquired, None, None)
GLib.MainLoop().run()
