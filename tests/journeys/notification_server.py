"""A stand-in desktop notification server on the journey's session bus: every Notify
becomes one JSON line ({"id", "summary", "body", "actions"}) in the file it is given, and
a line "click <id>" on its standard input emits ActionInvoked for that notification's
default action. Run it as a helper of the session, or use Notifications below."""

import json
import os
import subprocess
import sys

import dunmar_journey as dj

XML = """<node><interface name="org.freedesktop.Notifications">
 <method name="GetCapabilities"><arg type="as" direction="out"/></method>
 <method name="Notify">
  <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
  <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
  <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
 </method>
 <method name="CloseNotification"><arg type="u" direction="in"/></method>
 <method name="GetServerInformation">
  <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
  <arg type="s" direction="out"/>
 </method>
 <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
 <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>"""

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Notifications:
    """The server as a helper of session s: shown() reads what was notified, click(id)
    taps one."""

    def __init__(self, s):
        self.log = os.path.join(s.root, "notifications.jsonl")
        self.process = s._helper("notifications", [sys.executable, os.path.abspath(__file__), self.log],
                                 stdin=subprocess.PIPE)
        dj.wait_until("the notification server on the bus", lambda: s.bus_has(NAME), 15)

    def shown(self):
        try:
            with open(self.log, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait(self, summary, timeout=30):
        def found():
            hits = [n for n in self.shown() if n["summary"] == summary]
            return hits[-1] if hits else None
        return dj.wait_until("the notification %r" % summary, found, timeout)

    def click(self, notification):
        self.process.stdin.write(b"click %d\n" % notification["id"])
        self.process.stdin.flush()


def serve(log_path):
    from gi.repository import Gio, GLib

    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    state = {"next": 0}

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("journey", "dunmar", "1", "1.2")))
        elif method == "CloseNotification":
            (nid,) = params.unpack()
            invocation.return_value(None)
            connection.emit_signal(None, PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (nid, 3)))
        elif method == "Notify":
            app, replaces, icon, summary, body, actions, hints, timeout = params.unpack()
            state["next"] += 1
            nid = replaces or state["next"]
            with open(log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps({"id": nid, "app": app, "summary": summary, "body": body,
                                    "actions": actions}, ensure_ascii=False) + "\n")
            invocation.return_value(GLib.Variant("(u)", (nid,)))

    bus.register_object(PATH, node.interfaces[0], on_call, None, None)

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        parts = line.split()
        if len(parts) == 2 and parts[0] == "click":
            bus.emit_signal(None, PATH, NAME, "ActionInvoked", GLib.Variant("(us)", (int(parts[1]), "default")))
        return True

    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, lambda *a: loop.quit())
    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
    loop.run()


if __name__ == "__main__":
    serve(sys.argv[1])
