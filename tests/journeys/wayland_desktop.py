"""The Wayland side of the journeys: sway in its headless mode, its IPC for the windows,
a virtual pointer and a virtual keyboard of the harness's own for input, grim for
pictures, wl-paste for the clipboard.

The harness speaks the Wayland wire protocol itself (a few requests of three
interfaces), so its input devices stay on the seat for the whole journey: a device
that came and went with each key would leave the program without a keyboard
between keys."""

import array
import json
import os
import pwd
import shutil
import socket
import struct
import subprocess
import tempfile
import time

SWAY_CONFIG = """\
output HEADLESS-1 resolution {width}x{height} position 0 0
xwayland disable
default_border none
default_floating_border none
titlebar_border_thickness 0
focus_follows_mouse no
# A cursor that draws nothing: sway paints it into the output's pictures, where it
# would hide what a journey reads there.
seat * xcursor_theme journey 24
focus_on_window_activation focus
# Every window floats where and as big as it asks, as on a desktop without tiling;
# the program's window at the screen's corner, so that the program's own idea of its
# place (a Wayland client has none) is the screen's.
for_window [app_id=".*"] floating enable
for_window [app_id="^ru\\.talvek\\.dunmar$" title="^Dunmar$"] floating enable, move position 0 0
"""

BTN = {1: 0x110, 2: 0x112, 3: 0x111}
# Real modifiers' masks (their order is fixed in every keymap).
MOD_MASK = {"Shift_L": 1, "Control_L": 4, "Alt_L": 8, "Super_L": 64}
MOD_NAMES = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}
# Named keys on the key codes a PC keyboard gives them (evdev's plus 8).
NAMED_KEYS = {
    "Escape": 9, "BackSpace": 22, "Tab": 23, "Return": 36, "Control_L": 37, "Shift_L": 50,
    "Shift_R": 62, "Alt_L": 64, "space": 65, "F1": 67, "F2": 68, "F3": 69, "F4": 70, "F5": 71,
    "F6": 72, "F7": 73, "F8": 74, "F9": 75, "F10": 76, "F11": 95, "F12": 96, "Control_R": 105,
    "Alt_R": 108, "Home": 110, "Up": 111, "Prior": 112, "Left": 113, "Right": 114, "End": 115,
    "Down": 116, "Next": 117, "Insert": 118, "Delete": 119, "Super_L": 133, "Super_R": 134,
    "Menu": 135,
}
KEY_ALIASES = {"Page_Up": "Prior", "Page_Down": "Next", "Enter": "Return", "Esc": "Escape"}
FIRST_CHARS = ("".join(chr(c) for c in range(0x21, 0x7F))
               + "ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяё")


# The names programs ask a cursor theme for.
CURSOR_NAMES = (
    "default left_ptr arrow top_left_arrow pointer hand hand1 hand2 pointing_hand text xterm ibeam "
    "vertical-text wait watch progress left_ptr_watch half-busy crosshair cross not-allowed forbidden "
    "circle no-drop dnd-none dnd-move dnd-copy dnd-link copy alias move fleur all-scroll grab openhand "
    "grabbing closedhand dnd-no-drop help question_arrow whats_this context-menu cell plus col-resize "
    "split_h row-resize split_v n-resize s-resize e-resize w-resize ne-resize nw-resize se-resize "
    "sw-resize ns-resize ew-resize nesw-resize nwse-resize size_ver size_hor size_bdiag size_fdiag "
    "sb_v_double_arrow sb_h_double_arrow top_side bottom_side left_side right_side top_left_corner "
    "top_right_corner bottom_left_corner bottom_right_corner zoom-in zoom-out").split()


class WaylandError(RuntimeError):
    pass


def write_cursor_theme(folder):
    """A cursor theme "journey" under folder whose every cursor is one clear pixel."""
    cursors = os.path.join(folder, "journey", "cursors")
    os.makedirs(cursors, exist_ok=True)
    with open(os.path.join(folder, "journey", "index.theme"), "w") as f:
        f.write("[Icon Theme]\nName=journey\n")
    image = struct.pack("<9I", 36, 0xFFFD0002, 24, 1, 1, 1, 0, 0, 0) + struct.pack("<I", 0)
    data = b"Xcur" + struct.pack("<III", 16, 0x10000, 1) + struct.pack("<III", 0xFFFD0002, 24, 16 + 12) + image
    for name in CURSOR_NAMES:
        with open(os.path.join(cursors, name), "wb") as f:
            f.write(data)


def _nobody():
    try:
        return pwd.getpwnam("nobody")
    except KeyError:
        return None


class Compositor:
    """sway, headless, on an output of `size`, for one journey."""

    def __init__(self, size, log_path, env):
        self.size = size
        # sway will not run as root: there it runs as nobody, with a runtime folder of
        # its own that the root-run programs still reach (by the socket's full path).
        user = _nobody() if os.geteuid() == 0 else None
        self.runtime = tempfile.mkdtemp(prefix="dunmar-sway-")
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG.format(width=size[0], height=size[1]))
        self.icons = os.path.join(self.runtime, "icons")
        write_cursor_theme(self.icons)
        if user:
            for folder, dirs, files in os.walk(self.runtime):
                for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                    os.chown(name, user.pw_uid, user.pw_gid)
        os.chmod(self.runtime, 0o700)
        cenv = {
            "PATH": env["PATH"], "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime,
            "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
            "LANG": "C.UTF-8", "XCURSOR_PATH": self.icons,
        }
        args = ["sway", "-c", config]
        if user:
            args = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"] + args
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=self.log, env=cenv, start_new_session=True)
        end = time.monotonic() + 20
        self.wayland = os.path.join(self.runtime, "wayland-1")
        self.ipc_path = None
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise WaylandError("sway ended (code %s) before it was up" % self.process.returncode)
            socks = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
            if socks and os.path.exists(self.wayland):
                self.ipc_path = os.path.join(self.runtime, socks[0])
                break
            time.sleep(0.05)
        if not self.ipc_path:
            raise WaylandError("sway did not open its sockets")
        self.ipc = SwayIpc(self.ipc_path)
        end = time.monotonic() + 20
        while not self.ipc.outputs():
            if time.monotonic() > end:
                raise WaylandError("sway has no output")
            time.sleep(0.05)

    def env(self):
        """What a program on this desktop gets in its environment."""
        return {"WAYLAND_DISPLAY": self.wayland, "SWAYSOCK": self.ipc_path, "XDG_SESSION_TYPE": "wayland",
                "XDG_CURRENT_DESKTOP": "sway", "XCURSOR_THEME": "journey", "XCURSOR_SIZE": "24",
                "XCURSOR_PATH": self.icons}

    def close(self):
        try:
            self.ipc.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


class SwayIpc:
    """sway's IPC: commands and the window tree."""

    MAGIC = b"i3-ipc"

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise WaylandError("sway closed its IPC")
            data += chunk
        return data

    def ask(self, kind, payload=""):
        body = payload.encode()
        self.sock.sendall(self.MAGIC + struct.pack("=II", len(body), kind) + body)
        head = self._read(len(self.MAGIC) + 8)
        length, _ = struct.unpack("=II", head[len(self.MAGIC):])
        return json.loads(self._read(length))

    def command(self, text):
        replies = self.ask(0, text)
        bad = [r for r in replies if not r.get("success")]
        if bad:
            raise WaylandError("sway refused %r: %s" % (text, bad))
        return replies

    def outputs(self):
        return [o for o in self.ask(3) if o.get("active")]

    def tree(self):
        return self.ask(4)

    def close(self):
        self.sock.close()


class Wire:
    """A Wayland client connection: just what the virtual devices need."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.globals = {}
        self.errors = []
        registry = self.new_id()
        self.send(1, 1, struct.pack("=I", registry))  # wl_display.get_registry
        self.registry = registry
        self.roundtrip()

    def new_id(self):
        n = self.next_id
        self.next_id += 1
        return n

    def send(self, obj, opcode, args=b"", fds=()):
        size = 8 + len(args)
        msg = struct.pack("=II", obj, (size << 16) | opcode) + args
        if fds:
            self.sock.sendmsg([msg], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))])
        else:
            self.sock.sendall(msg)

    @staticmethod
    def string(text):
        raw = text.encode() + b"\0"
        return struct.pack("=I", len(raw)) + raw + b"\0" * (-len(raw) % 4)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise WaylandError("the compositor offers no %s" % interface)
        name, offered = self.globals[interface]
        obj = self.new_id()
        self.send(self.registry, 0, struct.pack("=I", name) + self.string(interface)
                  + struct.pack("=II", min(version, offered), obj))
        return obj

    def roundtrip(self, timeout=10):
        callback = self.new_id()
        self.send(1, 0, struct.pack("=I", callback))  # wl_display.sync
        end = time.monotonic() + timeout
        while True:
            for obj, opcode, args in self._events(end):
                if obj == callback and opcode == 0:
                    if self.errors:
                        raise WaylandError("the compositor: %s" % "; ".join(self.errors))
                    return
                if obj == self.registry and opcode == 0:
                    name, = struct.unpack_from("=I", args)
                    length, = struct.unpack_from("=I", args, 4)
                    interface = args[8:8 + length - 1].decode()
                    version, = struct.unpack_from("=I", args, 8 + length + (-length % 4))
                    self.globals[interface] = (name, version)
                elif obj == 1 and opcode == 0:
                    _, code = struct.unpack_from("=II", args)
                    length, = struct.unpack_from("=I", args, 8)
                    self.errors.append("error %d: %s" % (code, args[12:12 + length - 1].decode()))

    def _events(self, end):
        while len(self.buffer) < 8:
            self.sock.settimeout(max(0.01, end - time.monotonic()))
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                raise WaylandError("the compositor did not answer")
            if not chunk:
                raise WaylandError("the compositor closed the connection: %s" % "; ".join(self.errors))
            self.buffer += chunk
        out = []
        while len(self.buffer) >= 8:
            obj, word = struct.unpack_from("=II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            out.append((obj, word & 0xFFFF, self.buffer[8:size]))
            self.buffer = self.buffer[size:]
        return out

    def close(self):
        self.sock.close()


def _fixed(value):
    return struct.pack("=i", int(round(value * 256)))


class Seat:
    """The harness's pointer and keyboard on the compositor's seat."""

    def __init__(self, wayland_path, size):
        self.size = size
        self.wire = Wire(wayland_path)
        seat = self.wire.bind("wl_seat", 1)
        pointers = self.wire.bind("zwlr_virtual_pointer_manager_v1", 1)
        keyboards = self.wire.bind("zwp_virtual_keyboard_manager_v1", 1)
        self.pointer = self.wire.new_id()
        self.wire.send(pointers, 0, struct.pack("=II", seat, self.pointer))
        self.keyboard = self.wire.new_id()
        self.wire.send(keyboards, 0, struct.pack("=II", seat, self.keyboard))
        self.codes = {}  # keysym name -> key code
        self.mods = 0
        self.position = (0, 0)
        self._keymap(FIRST_CHARS)
        self.wire.roundtrip()

    @staticmethod
    def _ms():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    # ---- the keyboard
    @staticmethod
    def keysym_name(char):
        if char == "\n":
            return "Return"
        if char == "\t":
            return "Tab"
        if char == " ":
            return "space"
        return "U%04X" % ord(char)

    def _keymap(self, chars=""):
        """Gives every named key and every char of `chars` a key code, and sends the keymap."""
        for name, code in NAMED_KEYS.items():
            self.codes.setdefault(name, code)
        free = [c for c in range(255, 8, -1) if c not in self.codes.values()]
        for ch in chars:
            name = self.keysym_name(ch)
            if name in self.codes:
                continue
            if not free:
                raise WaylandError("no key code left for %r" % ch)
            self.codes[name] = free.pop(0)
        symbols = []
        for name, code in sorted(self.codes.items(), key=lambda kv: kv[1]):
            if name == "Tab":
                symbols.append('    key <K%d> { type = "TWO_LEVEL", [ Tab, ISO_Left_Tab ] };' % code)
            else:
                symbols.append("    key <K%d> { [ %s ] };" % (code, name))
        for mod, names in (("Shift", ("Shift_L", "Shift_R")), ("Control", ("Control_L", "Control_R")),
                           ("Mod1", ("Alt_L", "Alt_R")), ("Mod4", ("Super_L", "Super_R"))):
            symbols.append("    modifier_map %s { %s };" % (mod, ", ".join("<K%d>" % self.codes[n] for n in names)))
        text = ("xkb_keymap {\n  xkb_keycodes \"journey\" {\n    minimum = 8;\n    maximum = 255;\n"
                + "".join("    <K%d> = %d;\n" % (c, c) for c in range(9, 256))
                + "  };\n  xkb_types \"journey\" { include \"complete\" };\n"
                + "  xkb_compat \"journey\" { include \"complete\" };\n  xkb_symbols \"journey\" {\n"
                + "\n".join(symbols) + "\n  };\n};\n").encode() + b"\0"
        fd = os.memfd_create("journey-keymap")
        try:
            os.write(fd, text)
            self.wire.send(self.keyboard, 0, struct.pack("=II", 1, len(text)), fds=(fd,))
        finally:
            os.close(fd)

    def _key(self, name, pressed):
        if name in MOD_MASK:
            mask = MOD_MASK[name]
            self.mods = self.mods | mask if pressed else self.mods & ~mask
        self.wire.send(self.keyboard, 1, struct.pack("=III", self._ms(), self.codes[name] - 8, 1 if pressed else 0))
        if name in MOD_MASK:
            self.wire.send(self.keyboard, 2, struct.pack("=IIII", self.mods, 0, 0, 0))

    def _tap(self, name, held=()):
        for m in held:
            self._key(m, True)
        self._key(name, True)
        self.wire.roundtrip()
        time.sleep(0.01)
        self._key(name, False)
        for m in reversed(held):
            self._key(m, False)
        self.wire.roundtrip()
        time.sleep(0.02)

    def type_text(self, text):
        missing = [ch for ch in text if self.keysym_name(ch) not in self.codes]
        if missing:
            self._keymap(missing)
        for ch in text:
            self._tap(self.keysym_name(ch))

    def key(self, combo):
        """A key by its X name with modifiers: "Return", "ctrl+a", "shift+Tab"."""
        parts = combo.split("+")
        held = [MOD_NAMES[p.lower()] for p in parts[:-1]]
        name = KEY_ALIASES.get(parts[-1], parts[-1])
        if name not in self.codes:
            if len(name) == 1:
                name = self.keysym_name(name)
                if name not in self.codes:
                    self._keymap(parts[-1])
            else:
                self._named(name)
        self._tap(name, held)

    def _named(self, name):
        free = [c for c in range(255, 8, -1) if c not in self.codes.values()]
        self.codes[name] = free[0]
        self._keymap()

    # ---- the pointer
    def move(self, x, y):
        w, h = self.size
        x = min(max(int(x), 0), w - 1)
        y = min(max(int(y), 0), h - 1)
        self.wire.send(self.pointer, 1, struct.pack("=IIIII", self._ms(), x, y, w, h))
        self.wire.send(self.pointer, 4)
        self.position = (x, y)
        self.wire.roundtrip()

    def button(self, button, pressed):
        self.wire.send(self.pointer, 2, struct.pack("=III", self._ms(), BTN[button], 1 if pressed else 0))
        self.wire.send(self.pointer, 4)
        self.wire.roundtrip()

    def scroll(self, clicks):
        step = 1 if clicks > 0 else -1
        for _ in range(abs(clicks)):
            self.wire.send(self.pointer, 5, struct.pack("=I", 0))  # axis_source: wheel
            self.wire.send(self.pointer, 7, struct.pack("=II", self._ms(), 0) + _fixed(15 * step)
                           + struct.pack("=i", step))
            self.wire.send(self.pointer, 4)
        self.wire.roundtrip()

    def close(self):
        self.wire.close()


class Desktop:
    """What the harness's Display does under X, for a Wayland session."""

    def __init__(self, compositor):
        self.compositor = compositor
        self.ipc = compositor.ipc
        self.size = compositor.size
        self.seat = Seat(compositor.wayland, compositor.size)
        self.env = dict(os.environ)
        self.env.update(compositor.env())
        # A pixel in pixels() is three bytes (RGB).
        self.pixel_bytes = 3

    def close(self):
        self.seat.close()

    # windows
    def top_levels(self):
        from dunmar_journey import Rect
        out = []

        def walk(node):
            kids = node.get("nodes", []) + node.get("floating_nodes", [])
            if node.get("type") in ("con", "floating_con") and not kids and node.get("pid"):
                r = node["rect"]
                if node.get("visible", True) and r["width"] > 1 and r["height"] > 1:
                    pid = node["pid"]
                    out.append({"window": node["id"], "pid": pid, "class": (self._comm(pid), node.get("app_id") or ""),
                                "title": node.get("name") or "", "rect": Rect(r["x"], r["y"], r["width"], r["height"])})
            for k in kids:
                walk(k)
        walk(self.ipc.tree())
        return out

    @staticmethod
    def _comm(pid):
        try:
            with open("/proc/%d/comm" % pid) as f:
                return f.read().strip()
        except OSError:
            return ""

    def focus(self, window):
        self.ipc.command("[con_id=%d] focus" % window)

    def geometry(self, window):
        for w in self.top_levels():
            if w["window"] == window:
                return w["rect"]
        return None

    def resize(self, window, width, height):
        self.ipc.command("[con_id=%d] resize set width %d px height %d px" % (window, width, height))

    def set_iconic(self, window, iconic):
        raise WaylandError("a Wayland desktop has no minimised windows to give")

    def clipboard(self, timeout=5):
        try:
            out = subprocess.run(["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"], env=self.env,
                                 capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        return out.stdout.decode("utf-8", "replace") if out.returncode == 0 else None

    # pictures
    def _grab(self, rect):
        args = ["grim", "-t", "ppm"]
        if rect is not None:
            args += ["-g", "%d,%d %dx%d" % (rect.x, rect.y, rect.w, rect.h)]
        out = subprocess.run(args + ["-"], env=self.env, capture_output=True, timeout=20)
        if out.returncode != 0:
            raise WaylandError("grim: %s" % out.stderr.decode(errors="replace"))
        from PIL import Image
        import io
        return Image.open(io.BytesIO(out.stdout)).convert("RGB")

    def pixels(self, rect):
        x, y = max(0, rect.x), max(0, rect.y)
        w, h = min(rect.x + rect.w, self.size[0]) - x, min(rect.y + rect.h, self.size[1]) - y
        if w <= 0 or h <= 0:
            return b""
        from dunmar_journey import Rect
        return self._grab(Rect(x, y, w, h)).tobytes()

    def screenshot(self, path, rect=None):
        self._grab(rect).save(path)
        return path

    # input
    def move(self, x, y):
        self.seat.move(x, y)

    def click(self, x, y, button=1, count=1):
        self.move(x, y)
        time.sleep(0.03)
        for _ in range(count):
            self.seat.button(button, True)
            time.sleep(0.05)
            self.seat.button(button, False)

    def drag(self, start, end, steps=12, button=1):
        self.move(*start)
        self.seat.button(button, True)
        for i in range(1, steps + 1):
            time.sleep(0.016)
            self.move(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
        self.seat.button(button, False)

    def scroll(self, x, y, clicks):
        self.move(x, y)
        self.seat.scroll(clicks)

    def type_text(self, text):
        self.seat.type_text(text)

    def key(self, combo):
        self.seat.key(combo)
