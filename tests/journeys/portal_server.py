"""A stand-in desktop portal file chooser on the journey's session bus: each SaveFile
becomes one JSON line ({"title", "name", "folder"}) in the file it is given and is
answered as a user who keeps the offered place would: the folder and the name, saved.
A line "cancel" on its standard input makes the next question cancelled instead. Run
it as a helper of the session, or use FileChooser below."""

import json
import os
import sys
import urllib.parse

import dunmar_journey as dj

XML = """<node><interface name="org.freedesktop.portal.FileChooser">
 <method name="SaveFile">
  <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
  <arg type="o" direction="out"/>
 </method>
</interface></node>"""

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"


class FileChooser:
    """The portal as a helper of session s: asked() reads the questions put to it."""

    def __init__(self, s):
        import subprocess
        self.log = os.path.join(s.root, "portal.jsonl")
        self.process = s._helper("portal", [sys.executable, os.path.abspath(__file__), self.log],
                                 stdin=subprocess.PIPE)
        dj.wait_until("the portal on the bus", lambda: s.bus_has(NAME), 15)

    def asked(self):
        try:
            with open(self.log, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def cancel_next(self):
        self.process.stdin.write(b"cancel\n")
        self.process.stdin.flush()


def serve(log_path):
    from gi.repository import Gio, GLib

    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    state = {"cancel": False}

    def on_call(connection, sender, path, interface, method, params, invocation):
        parent, title, options = params.unpack()
        token = options.get("handle_token", "t")
        name = options.get("current_name", "")
        folder = bytes(options.get("current_folder", b"")).rstrip(b"\0").decode("utf-8")
        with open(log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps({"title": title, "name": name, "folder": folder}, ensure_ascii=False) + "\n")
        request = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        invocation.return_value(GLib.Variant("(o)", (request,)))
        if state["cancel"]:
            state["cancel"] = False
            answer = GLib.Variant("(ua{sv})", (1, {}))
        else:
            uri = "file://" + urllib.parse.quote(os.path.join(folder, name))
            answer = GLib.Variant("(ua{sv})", (0, {"uris": GLib.Variant("as", [uri])}))
        # As a person takes a while: after the reply.
        GLib.timeout_add(100, lambda: connection.emit_signal(sender, request, "org.freedesktop.portal.Request",
                                                             "Response", answer) and False)

    bus.register_object(PATH, node.interfaces[0], on_call, None, None)

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        if line.strip() == "cancel":
            state["cancel"] = True
        return True

    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, lambda *a: loop.quit())
    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
    loop.run()


if __name__ == "__main__":
    serve(sys.argv[1])
