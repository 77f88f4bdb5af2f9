"""A relay in front of the ScreenCast portal's wlroots back end, for the desktop portal of a
journey's Wayland session: every question passes to xdg-desktop-portal-wlr as it came, and
the journey can end a running cast as a desktop would, which the wlroots back end itself
never does. A line on its standard input names the end:
  "closed": the session's Closed, as a desktop says it when the user stops the share from
            its own indicator (the cast itself keeps running);
  "drop":   the back end's cast ends while the portal keeps its session (a lost stream).
Each done command is a line in the log it is given. Test set-up only: run it as a helper
of the session, or use Relay below."""

import os
import sys

import dunmar_journey as dj

NAME = "org.dunmar.journey.ScreenCast"
WLR = "org.freedesktop.impl.portal.desktop.wlr"
PATH = "/org/freedesktop/portal/desktop"
CAST = "org.freedesktop.impl.portal.ScreenCast"
SESSION = "org.freedesktop.impl.portal.Session"

XML = """<node>
<interface name="org.freedesktop.impl.portal.ScreenCast">
 <method name="CreateSession">
  <arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
  <arg type="a{sv}" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/>
 </method>
 <method name="SelectSources">
  <arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
  <arg type="a{sv}" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/>
 </method>
 <method name="Start">
  <arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
  <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
  <arg type="u" direction="out"/><arg type="a{sv}" direction="out"/>
 </method>
 <property name="AvailableSourceTypes" type="u" access="read"/>
 <property name="AvailableCursorModes" type="u" access="read"/>
 <property name="version" type="u" access="read"/>
</interface>
<interface name="org.freedesktop.impl.portal.Session">
 <method name="Close"/>
 <signal name="Closed"/>
 <property name="version" type="u" access="read"/>
</interface>
</node>"""

PORTAL_FILE = """[portal]
DBusName=%s
Interfaces=org.freedesktop.impl.portal.ScreenCast;
UseIn=sway;
""" % NAME


class Relay:
    """The relay as a helper of session s, for its desktop portal: portals_dir() is the
    folder that names it (XDG_DESKTOP_PORTAL_DIR); closed() and drop() end the cast."""

    def __init__(self, s):
        import subprocess
        self.log = os.path.join(s.root, "screen-cast-relay.done")
        self.folder = os.path.join(s.root, "portals")
        os.makedirs(self.folder, exist_ok=True)
        with open(os.path.join(self.folder, "journey.portal"), "w") as f:
            f.write(PORTAL_FILE)
        self.process = s._helper("screen-cast-relay", [sys.executable, os.path.abspath(__file__), self.log],
                                 stdin=subprocess.PIPE)
        dj.wait_until("the screen cast relay on the bus", lambda: s.bus_has(NAME), 15)

    def _done(self):
        try:
            with open(self.log, encoding="utf-8") as f:
                return [line.strip() for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def _command(self, word):
        before = len(self._done())
        self.process.stdin.write(word.encode() + b"\n")
        self.process.stdin.flush()
        dj.wait_until("the relay's " + word, lambda: len(self._done()) > before, 10)
        done = self._done()[-1]
        dj.check(done == word, "the relay could not " + word + ": " + done)

    def closed(self):
        self._command("closed")

    def drop(self):
        self._command("drop")


def serve(log_path):
    from gi.repository import Gio, GLib

    node = Gio.DBusNodeInfo.new_for_xml(XML)
    cast, session_iface = node.interfaces
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    state = {"session": None, "registration": None}

    def done(word):
        with open(log_path, "a", encoding="utf-8") as f:
            f.write(word + "\n")

    def forward(path, interface, method, params, invocation, reply="(ua{sv})"):
        def answered(connection, result):
            try:
                invocation.return_value(connection.call_finish(result))
            except GLib.Error as e:
                invocation.return_gerror(e)
        bus.call(WLR, path, interface, method, params, GLib.VariantType.new(reply) if reply else None,
                 Gio.DBusCallFlags.NONE, -1, None, answered)

    def on_session(connection, sender, path, interface, method, params, invocation):
        # The portal closes its session: the back end's goes with it.
        unregister()
        forward(path, SESSION, "Close", params, invocation, reply=None)

    def session_property(connection, sender, path, interface, name):
        return GLib.Variant("u", 1)

    def unregister():
        if state["registration"] is not None:
            bus.unregister_object(state["registration"])
        state["registration"] = None

    def on_cast(connection, sender, path, interface, method, params, invocation):
        if method == "CreateSession":
            unregister()
            session = params.unpack()[1]
            state["session"] = session
            state["registration"] = bus.register_object(session, session_iface, on_session, session_property, None)
        forward(path, interface, method, params, invocation)

    def cast_property(connection, sender, path, interface, name):
        value = bus.call_sync(WLR, PATH, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", (CAST, name)), GLib.VariantType.new("(v)"),
                              Gio.DBusCallFlags.NONE, -1, None)
        return value.get_child_value(0).get_variant()

    bus.register_object(PATH, cast, on_cast, cast_property, None)

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        word = line.strip()
        session = state["session"]
        if not session:
            done("no session")
        elif word == "closed":
            bus.emit_signal(None, session, SESSION, "Closed", None)
            unregister()
            done(word)
        elif word == "drop":
            # Only the back end's session ends: the portal is not told.
            try:
                bus.call_sync(WLR, session, SESSION, "Close", None, None, Gio.DBusCallFlags.NONE, -1, None)
                done(word)
            except GLib.Error as e:
                done(e.message)
        return True

    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, lambda *a: loop.quit())
    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
    loop.run()


if __name__ == "__main__":
    serve(sys.argv[1])
