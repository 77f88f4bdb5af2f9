"""Journeys: the real program in a real X window, driven by real input.

A journey is a small script:

    import dunmar_journey as dj

    def journey(s):
        s.start()
        s.find("Задачи").click()
        s.type_text("Купить хлеб")
        s.key("Return")
        dj.check(s.tasks_json() is not None, "no tasks.json")

    dj.main(journey)

Each journey runs in a process of its own with its own Xvfb display
(1440x900x24), its own D-Bus session (with the accessibility bus), its own
program home (DUNMAR_HOME) and, if asked (--keyring), its own Secret Service.
Input goes through XTest; what the window shows is read from its
accessibility tree (AT-SPI), with OCR of a screenshot as the fallback.
With --desktop wayland the same journey runs the program as a Wayland client
on sway in its headless mode instead (wayland_desktop.py): input through the
harness's own virtual pointer and keyboard, pictures through grim. When a
journey fails, its screenshots and the program's output are kept under
--artifacts and their paths printed.
"""

import argparse
import base64
import collections
import glob
import hashlib
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SCREEN = (1440, 900)
# absent: no Secret Service on the bus; unlocked: an unlocked login keyring; locked: a
# login keyring with a password, locked; empty: a Secret Service with no keyring yet
# (a first login: the first write asks for a new keyring's password).
KEYRING_MODES = ("absent", "unlocked", "locked", "empty")
KEYRING_PASSWORD = "journey"
# The portal's frames a second: the program's screen share takes at most 15.
SHARE_FPS = 15
# The sessions a journey's program can run in.
DESKTOPS = ("x11", "wayland")
# Where the program looks for its speech model, under its data folder.
SPEECH_MODEL_FOLDER = ("whisper", "models", "openai", "whisper-large-v3-turbo",
                       "openai_whisper-large-v3-v20240930_turbo_632MB")


# Every deadline of a journey is multiplied by this factor, which scripts/test.sh
# sets from the machine's cores and load (and the sanitizers' slowdown).
DEADLINE_SCALE = max(1.0, float(os.environ.get("DUNMAR_JOURNEY_SCALE", "1") or 1))


def deadline(seconds):
    """A journey's time limit in seconds, scaled for the machine it runs on."""
    return seconds * DEADLINE_SCALE


class JourneyError(AssertionError):
    pass


def file_texts(pattern):
    """{path: text} of the files matching `pattern` that still exist when read: the
    program may remove one between the listing and the reading."""
    out = {}
    for path in sorted(glob.glob(pattern)):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                out[path] = f.read()
        except FileNotFoundError:
            pass
    return out


# Polls keep their pace for the first seconds of a wait, then come further apart, up
# to SLOWEST_STEP: a look at the window walks its whole accessibility tree over
# D-Bus, and a long wait at full pace kept a core or more busy for nothing. A wait
# that asks for polls under BRIEF_STEP apart watches something brief and keeps its pace.
BRISK_SECONDS = 2.0
SLOWEST_STEP = 0.5
BRIEF_STEP = 0.05


def wait_until(what, check, timeout=10.0, step=0.05, last=None):
    """Polls check() until it returns something true; returns that value. When the
    time is up, last() (a costlier look, if given) has a final say."""
    timeout = deadline(timeout)
    began = time.monotonic()
    end = began + timeout
    pause = step
    while True:
        value = check()
        if value:
            return value
        now = time.monotonic()
        if now > end:
            value = last() if last else None
            if value:
                return value
            raise JourneyError("timed out after %.1f s waiting for %s" % (timeout, what))
        if step >= BRIEF_STEP and now - began > BRISK_SECONDS:
            pause = min(pause * 1.25, max(step, SLOWEST_STEP))
        time.sleep(pause)


# ---------------------------------------------------------------- elements

class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = int(x), int(y), int(w), int(h)

    @property
    def center(self):
        return (self.x + self.w // 2, self.y + self.h // 2)

    def contains(self, other):
        return (other.x >= self.x and other.y >= self.y
                and other.x + other.w <= self.x + self.w and other.y + other.h <= self.y + self.h)

    def __repr__(self):
        return "Rect(%d, %d, %d×%d)" % (self.x, self.y, self.w, self.h)


class Element:
    """Something seen on screen: from the accessibility tree or from OCR."""

    def __init__(self, session, name, role, rect, text="", source="atspi", focused=False, checked=False, ref=None):
        self.session, self.name, self.role, self.rect = session, name, role, rect
        self.text = text or name
        self.source = source
        self.focused = focused
        self.checked = checked
        self.ref = ref  # (bus name, path) of an element of the accessibility tree

    def at_rest(self, timeout=3):
        """Waits until the element has stopped moving and changing (a sheet sliding or
        fading in, a list scrolling to it, a page whose transition would swallow a
        click): the same place and the same pixels at each look for REST seconds, the
        program answering each look from the loop that runs its animations. Its
        rectangle is taken from there; one that never rests is taken where it is when
        the time is up. An element OCR found is taken as it is."""
        if self.ref is None:
            return self
        a11y, display = self.session.accessibility(), self.session.display
        end = time.monotonic() + deadline(timeout)
        pixels = display.pixels(self.rect)
        since, looks = time.monotonic(), 0
        while time.monotonic() < end and (looks < 3 or time.monotonic() - since < REST):
            time.sleep(0.03)
            rect = a11y.extents([self.ref])[0]
            if not rect.w or not rect.h:
                # Gone, as a view replaced by a new one is: follow its namesake there.
                twin = self._twin()
                if twin is None:
                    break  # the last place it was seen is all there is
                self.ref, rect, since, looks = twin.ref, twin.rect, time.monotonic(), 0
            now = display.pixels(rect)
            if vars(rect) == vars(self.rect) and now == pixels:
                looks += 1
            else:
                since, looks = time.monotonic(), 0
            self.rect, pixels = rect, now
        if time.monotonic() >= end:
            # Time lost: a control that keeps changing (a video, a running ring) is
            # better clicked without the wait.
            print("journey: %r did not rest in %.1f s" % (self.name, deadline(timeout)), flush=True)
        return self

    def placed(self):
        """The element with its rectangle as it is now, asked of its own accessible object
        alone, not by a walk of the whole tree: quick enough to poll on a loaded machine.
        An element gone has an empty rectangle; one OCR found stays as it is."""
        if self.ref is not None:
            self.rect = self.session.accessibility().extents([self.ref])[0]
        return self

    def turns_to(self, name, timeout):
        """Waits until this element's own name reads `name`, asking only this element:
        a text that shows for a moment (a call's last status) is missed by walks of the
        whole tree on a loaded machine. False when it never did or the element went."""
        if self.ref is None:
            return False
        a11y = self.session.accessibility()

        def reads():
            now = a11y.names([self.ref])[0]
            if now is None:
                raise JourneyError("%r left the accessibility tree" % self.name)
            return now == name or None
        try:
            return bool(wait_until("%r reading %r" % (self.name, name), reads, timeout, 0.05))
        except JourneyError:
            return False

    def _twin(self):
        """The element of the same name and role nearest to this one's last place."""
        same = [e for e in self.session.elements()
                if e.name == self.name and e.role == self.role and e.rect.w and e.rect.h]
        return min(same, key=lambda e: abs(e.rect.x - self.rect.x) + abs(e.rect.y - self.rect.y), default=None)

    def click(self, button=1, count=1):
        """Clicks the element's centre once it is at rest (twice for a double click)."""
        self.at_rest()
        self.session.click(*self.rect.center, button=button, count=count)
        return self

    def __repr__(self):
        return "Element(%r, role=%r, %r, via %s)" % (self.name, self.role, self.rect, self.source)


# ---------------------------------------------------------------- X display

class Display:
    """The X side: screenshots, XTest input, top-level windows."""

    def __init__(self, name):
        from Xlib import X, XK, display
        from Xlib.ext import xtest
        self.X, self.XK, self.xtest = X, XK, xtest
        self.name = name
        self.d = display.Display(name)
        if not self.d.has_extension("XTEST"):
            raise JourneyError("the X server has no XTEST")
        self.root = self.d.screen().root
        # A pixel in pixels() is four bytes (BGRX).
        self.pixel_bytes = 4
        # A loaded machine may hold a key down past the repeat delay between XTest's
        # press and release: no key repeats here, so a typed letter comes once.
        self.d.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        self.d.sync()
        self.spare = [kc for kc in self._spare_keycodes()]
        self.remapped = {}
        # The Cyrillic letters get keys before any program starts: a key mapped while a
        # program runs is only safe to type once it has read its new keymap.
        for char in "ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяё":
            self._keycode_for(self.keysym_of(char))

    def close(self):
        self.d.close()

    # windows
    def top_levels(self):
        out = []
        pid_atom = self.d.intern_atom("_NET_WM_PID")
        for w in self.root.query_tree().children:
            try:
                attrs = w.get_attributes()
                if attrs.map_state != self.X.IsViewable:
                    continue
                geo = w.get_geometry()
                if geo.width <= 1 or geo.height <= 1:
                    continue
                prop = w.get_full_property(pid_atom, self.X.AnyPropertyType)
                pid = int(prop.value[0]) if prop and len(prop.value) else None
                cls = w.get_wm_class() or ("", "")
                title = w.get_wm_name() or ""
                if not title:
                    utf8 = w.get_full_property(self.d.intern_atom("_NET_WM_NAME"), 0)
                    if utf8:
                        title = bytes(utf8.value).decode("utf-8", "replace")
                out.append({"window": w, "pid": pid, "class": tuple(cls), "title": title,
                            "rect": Rect(geo.x, geo.y, geo.width, geo.height)})
            except Exception:  # a window that went away meanwhile
                continue
        return out

    def focus(self, window):
        window.set_input_focus(self.X.RevertToParent, self.X.CurrentTime)
        window.raise_window()
        self.d.sync()

    def geometry(self, window):
        geo = window.get_geometry()
        return Rect(geo.x, geo.y, geo.width, geo.height)

    def resize(self, window, width, height):
        """Gives the window a new size, as a window manager would on the user's drag."""
        window.configure(width=int(width), height=int(height))
        self.d.sync()

    def set_iconic(self, window, iconic):
        """Tells the window it is minimised or shown again, as a window manager's WM_STATE
        does; the window stays mapped and keeps the keyboard."""
        atom = self.d.intern_atom("WM_STATE")
        window.change_property(atom, atom, 32, [3 if iconic else 1, 0])
        self.d.sync()

    # the clipboard
    def clipboard(self, timeout=5):
        """The CLIPBOARD selection's text, asked of its owner as UTF8_STRING; None if none."""
        X = self.X
        w = self.root.create_window(0, 0, 1, 1, 0, self.d.screen().root_depth)
        try:
            prop = self.d.intern_atom("JOURNEY_CLIPBOARD")
            w.convert_selection(self.d.intern_atom("CLIPBOARD"), self.d.intern_atom("UTF8_STRING"), prop,
                                X.CurrentTime)
            self.d.flush()
            end = time.monotonic() + deadline(timeout)
            while time.monotonic() < end:
                while self.d.pending_events():
                    e = self.d.next_event()
                    if e.type == X.SelectionNotify and e.requestor.id == w.id:
                        if e.property == X.NONE:
                            return None
                        data = w.get_full_property(prop, X.AnyPropertyType)
                        return bytes(data.value).decode("utf-8", "replace") if data else None
                time.sleep(0.05)
            return None
        finally:
            w.destroy()
            self.d.flush()

    # screenshots
    def pixels(self, rect):
        """The screen's bytes inside rect (cut to the screen), to tell whether it changed."""
        x, y = max(0, rect.x), max(0, rect.y)
        w, h = min(rect.x + rect.w, SCREEN[0]) - x, min(rect.y + rect.h, SCREEN[1]) - y
        if w <= 0 or h <= 0:
            return b""
        return bytes(self.root.get_image(x, y, w, h, self.X.ZPixmap, 0xFFFFFFFF).data)

    def screenshot(self, path, rect=None):
        from PIL import Image
        r = rect or Rect(0, 0, *SCREEN)
        raw = self.root.get_image(r.x, r.y, r.w, r.h, self.X.ZPixmap, 0xFFFFFFFF)
        img = Image.frombytes("RGB", (r.w, r.h), raw.data, "raw", "BGRX")
        img.save(path)
        return path

    # input
    def move(self, x, y):
        self.xtest.fake_input(self.d, self.X.MotionNotify, x=int(x), y=int(y))
        self.d.sync()

    def click(self, x, y, button=1, count=1):
        self.move(x, y)
        time.sleep(0.03)
        for _ in range(count):
            self.xtest.fake_input(self.d, self.X.ButtonPress, button)
            self.d.sync()
            time.sleep(0.05)
            self.xtest.fake_input(self.d, self.X.ButtonRelease, button)
            self.d.sync()

    def drag(self, start, end, steps=12, button=1):
        self.move(*start)
        self.xtest.fake_input(self.d, self.X.ButtonPress, button)
        self.d.sync()
        for i in range(1, steps + 1):
            time.sleep(0.016)
            self.move(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
        self.xtest.fake_input(self.d, self.X.ButtonRelease, button)
        self.d.sync()

    def scroll(self, x, y, clicks):
        self.move(x, y)
        button = 4 if clicks < 0 else 5
        for _ in range(abs(clicks)):
            self.xtest.fake_input(self.d, self.X.ButtonPress, button)
            self.xtest.fake_input(self.d, self.X.ButtonRelease, button)
        self.d.sync()

    def _spare_keycodes(self):
        """Keycodes free for other keysyms: those without any and the media keys
        (XF86…), which no journey presses."""
        first = self.d.display.info.min_keycode
        count = self.d.display.info.max_keycode - first + 1
        mapping = self.d.get_keyboard_mapping(first, count)

        def media(keysyms):
            return all(0x1008FF00 <= k <= 0x1008FFFF for k in keysyms if k)
        # From the top down: the low codes are real keys.
        return [first + i for i in reversed(range(count)) if not any(mapping[i])] + \
               [first + i for i in reversed(range(count)) if any(mapping[i]) and media(mapping[i])]

    @staticmethod
    def keysym_of(char):
        code = ord(char)
        if char == "\n":
            return 0xFF0D  # Return
        if char == "\t":
            return 0xFF09
        if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF:
            return code
        return 0x01000000 | code

    def _keycode_for(self, keysym, keep=()):
        """(keycode, shifted) for a keysym; maps it onto a spare keycode if no key has it.
        With no spare left, the oldest mapping not in keep is given up."""
        if keysym in self.remapped:
            return self.remapped[keysym], False
        for keycode, index in self.d.keysym_to_keycodes(keysym):
            if index in (0, 1):
                return keycode, index == 1
        reused = not self.spare
        if reused:
            old = next((k for k in self.remapped if k not in keep), None)
            if old is None:
                raise JourneyError("no spare keycode left for keysym 0x%x" % keysym)
            self.spare.append(self.remapped.pop(old))
        keycode = self.spare.pop(0)
        self.d.change_keyboard_mapping(keycode, [(keysym, keysym)])
        self.d.sync()
        self.remapped[keysym] = keycode
        if reused:
            # Input pacing: keys typed on the old meaning may still be unread by the
            # program, which reads its keymap anew on the mapping notice.
            time.sleep(0.15)
        return keycode, False

    def _tap(self, keycode, modifiers=()):
        for m in modifiers:
            self.xtest.fake_input(self.d, self.X.KeyPress, m)
        self.xtest.fake_input(self.d, self.X.KeyPress, keycode)
        self.d.sync()
        time.sleep(0.01)
        self.xtest.fake_input(self.d, self.X.KeyRelease, keycode)
        for m in reversed(modifiers):
            self.xtest.fake_input(self.d, self.X.KeyRelease, m)
        self.d.sync()
        time.sleep(0.02)

    def type_text(self, text):
        shift = self.d.keysym_to_keycode(self.XK.string_to_keysym("Shift_L"))
        # Map every missing character first, so typing is not interrupted by keymap reloads.
        wanted = {self.keysym_of(ch) for ch in text}
        keys = [self._keycode_for(self.keysym_of(ch), wanted) for ch in text]
        for keycode, shifted in keys:
            self._tap(keycode, (shift,) if shifted else ())

    def key(self, combo):
        """A key by its X name with modifiers: "Return", "ctrl+a", "shift+Tab", "Escape"."""
        names = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}
        parts = combo.split("+")
        held = [p.lower() for p in parts[:-1]]
        mods = [self.d.keysym_to_keycode(self.XK.string_to_keysym(names[p])) for p in held]
        keysym = self.XK.string_to_keysym(parts[-1])
        if not keysym:
            if len(parts[-1]) == 1:
                keysym = self.keysym_of(parts[-1])
            else:
                raise JourneyError("unknown key %r" % parts[-1])
        keycode, shifted = self._keycode_for(keysym)
        if shifted and "shift" not in held:
            mods.append(self.d.keysym_to_keycode(self.XK.string_to_keysym("Shift_L")))
        self._tap(keycode, mods)


# ---------------------------------------------------------------- accessibility

class Accessibility:
    """The program's accessibility tree over AT-SPI, read from the accessibility bus.

    Every question to the program is a D-Bus round trip that a loaded machine makes
    slow, so questions go out together and their answers are awaited together. The
    whole tree is walked by journey_a11y_walker, in a few round trips per level;
    the shorter looks (the program's name, alerts, names, places) are asked here."""

    ROLE_ALIASES = {"text": "label", "static": "label"}
    # The roles whose elements carry a text of their own (the Text interface): asking
    # the role spares asking every element for its interfaces.
    TEXT_ROLES = {"label", "text", "static", "entry", "password text", "paragraph"}
    ROOT = "/org/a11y/atspi/accessible/root"
    REGISTRY = "org.a11y.atspi.Registry"
    ACCESSIBLE = "org.a11y.atspi.Accessible"
    COMPONENT = "org.a11y.atspi.Component"
    IN_FLIGHT = 200  # questions sent before the first answer is awaited

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, Gio, GLib
        self.Atspi, self.Gio, self.GLib = Atspi, Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                         GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.context = GLib.MainContext.default()
        self.states = {name: int(getattr(Atspi.StateType, name)) for name in ("SHOWING", "VISIBLE", "FOCUSED", "CHECKED")}
        self.apps = {}  # pid → the program's name on the accessibility bus
        self.walker = None
        self.roles = {}

    def ask(self, questions):
        """Sends every (bus name, path, interface, method, GLib.Variant or None) together;
        returns their answers, unpacked, in order (None for one that failed)."""
        answers = [None] * len(questions)
        state = {"sent": 0, "open": 0}

        def answered(bus, result, i):
            try:
                answers[i] = bus.call_finish(result).unpack()
            except self.GLib.Error:
                answers[i] = None
            state["open"] -= 1

        while state["sent"] < len(questions) or state["open"]:
            while state["sent"] < len(questions) and state["open"] < self.IN_FLIGHT:
                i = state["sent"]
                name, path, interface, method, args = questions[i]
                self.bus.call(name, path, interface, method, args, None, self.Gio.DBusCallFlags.NONE, -1, None,
                              answered, i)
                state["sent"] += 1
                state["open"] += 1
            self.context.iteration(True)
        return answers

    def application(self, pid):
        """The program's name on the accessibility bus, once it has registered; else None."""
        name = self.apps.get(pid)
        if name and self.ask([(name, self.ROOT, self.ACCESSIBLE, "GetRole", None)])[0] is not None:
            return name
        self.apps.pop(pid, None)
        listed = self.ask([(self.REGISTRY, self.ROOT, self.ACCESSIBLE, "GetChildren", None)])[0]
        names = [str(ref[0]) for ref in listed[0]] if listed else []
        pids = self.ask([("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "GetConnectionUnixProcessID", self.GLib.Variant("(s)", (n,))) for n in names])
        for n, answer in zip(names, pids):
            if answer and answer[0] == pid:
                self.apps[pid] = n
                return n
        return None

    def _has(self, states, name):
        bit = self.states[name]
        return bit // 32 < len(states) and bool(states[bit // 32] & (1 << (bit % 32)))

    def _role_name(self, role):
        name = self.roles.get(role)
        if name is None:
            name = self.roles[role] = self.Atspi.role_get_name(role) or ""
        return name

    def extents(self, refs):
        """The screen rectangles of the elements at these (bus name, path) references."""
        answers = self.ask([(name, path, self.COMPONENT, "GetExtents", self.GLib.Variant("(u)", (0,)))
                            for name, path in refs])
        return [Rect(*a[0]) if a else Rect(0, 0, 0, 0) for a in answers]

    def names(self, refs):
        """The accessible names of the elements at these references (None for one gone)."""
        answers = self.ask([(name, path, "org.freedesktop.DBus.Properties", "Get",
                             self.GLib.Variant("(ss)", (self.ACCESSIBLE, "Name"))) for name, path in refs])
        return [a[0] if a else None for a in answers]

    def elements(self, app, session):
        """Every showing element of the application that has a name or text, depth first
        (read by the walker program, journey_a11y_walker)."""
        if self.walker is None:
            tool = os.environ.get("DUNMAR_A11Y_WALKER")
            if not tool:
                raise JourneyError("DUNMAR_A11Y_WALKER names no accessibility walker program")
            self.walker = subprocess.Popen([tool, self.address], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           text=True, encoding="utf-8")
            roles = range(int(self.Atspi.Role.LAST_DEFINED))
            self.walk_request = {"textRoles": [r for r in roles if self._role_name(r) in self.TEXT_ROLES],
                                 "keptRoles": [r for r in roles if self._role_name(r) in ("frame", "window")],
                                 "showing": self.states["SHOWING"], "visible": self.states["VISIBLE"]}
        self.walker.stdin.write(json.dumps(dict(self.walk_request, app=app)) + "\n")
        self.walker.stdin.flush()
        answer = self.walker.stdout.readline()
        if not answer:
            raise JourneyError("the accessibility walker ended (status %s)" % self.walker.wait())
        return [Element(session, e["name"] or e["text"], self._role_name(e["role"]), Rect(*e["rect"]),
                        e["text"] or e["name"], focused=self._has(e["states"], "FOCUSED"),
                        checked=self._has(e["states"], "CHECKED"), ref=(e["bus"], e["path"]))
                for e in json.loads(answer)["elements"]]

    def close(self):
        if self.walker is not None:
            self.walker.stdin.close()
            try:
                self.walker.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.walker.kill()
                self.walker.wait()
            self.walker = None

    def alerts(self, app, max_depth=2):
        """The names of the alerts among the window's own children, newest first.

        A notice sits on the window's content item, so its alert is a child of the
        frame; only the role of each child is asked for, which keeps a poll short
        enough to catch a notice that lives 2 s."""
        names = []
        level = [(app, self.ROOT)]
        for _ in range(max_depth):
            listed = self.ask([(n, p, self.ACCESSIBLE, "GetChildren", None) for n, p in level])
            below = [(str(c[0]), str(c[1])) for answer in listed if answer for c in reversed(answer[0])]
            roles = self.ask([(n, p, self.ACCESSIBLE, "GetRole", None) for n, p in below])
            alerts = [ref for ref, role in zip(below, roles) if role and self._role_name(role[0]) == "alert"]
            titles = self.ask([(n, p, "org.freedesktop.DBus.Properties", "Get",
                                self.GLib.Variant("(ss)", (self.ACCESSIBLE, "Name"))) for n, p in alerts])
            names += [(t[0] if t else "") or "" for t in titles]
            level = [ref for ref, role in zip(below, roles)
                     if role and self._role_name(role[0]) in ("frame", "window")]
        return names


# ---------------------------------------------------------------- OCR

SCALE = 2

# A find or notice check also takes a notice that appeared this many seconds before it
# began: the action that raised it returns just before the check starts.
NOTICE_LOOKBACK = 1.0
# An element is at rest once it has kept its place and pixels this long (longer than
# the views' transitions, 0.25 s, which swallow clicks while they run).
REST = 0.3
# find(via="auto") reads the tree at every poll; OCR of the window only once the tree
# has lacked the text this long, then no oftener than every OCR_EVERY s, and once more
# when the time is up (both scaled as deadlines).
OCR_AFTER = 1.0
OCR_EVERY = 2.0


def ocr_words(png_path, languages="rus+eng", rect=None):
    """Lines of text tesseract finds in a screenshot, as (text, Rect in screen pixels).

    The picture is cut to rect, made grey, turned light-on-dark into dark-on-light and
    scaled up: tesseract reads small light text on a dark ground badly otherwise."""
    from PIL import Image
    img = Image.open(png_path).convert("L")
    origin = (0, 0)
    if rect:
        img = img.crop((rect.x, rect.y, rect.x + rect.w, rect.y + rect.h))
        origin = (rect.x, rect.y)
    # The same pixels read the same: a screen that has not changed since its last
    # reading is not read again (polls often look at a still window).
    key = (hashlib.sha1(img.tobytes()).digest(), img.size, origin, languages)
    if key in _ocr_seen:
        _ocr_seen.move_to_end(key)
        return list(_ocr_seen[key])
    found = _read_words(img, png_path, languages, origin)
    _ocr_seen[key] = found
    if len(_ocr_seen) > 16:
        _ocr_seen.popitem(last=False)
    return list(found)


_ocr_seen = collections.OrderedDict()


def _read_words(img, png_path, languages, origin):
    from PIL import Image, ImageOps, ImageStat
    if ImageStat.Stat(img).mean[0] < 128:
        img = ImageOps.invert(img)
    img = ImageOps.autocontrast(img).resize((img.width * SCALE, img.height * SCALE), Image.LANCZOS)
    prepared = png_path + ".ocr.png"
    img.save(prepared)
    out = subprocess.run(["tesseract", prepared, "-", "-l", languages, "tsv"], capture_output=True, text=True,
                         timeout=deadline(60), env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    # tesseract may take texts of two columns at one height (a sidebar's item and a
    # row's title) for one line: a gap wider than twice the words' height parts them.
    lines, last = [], {}
    for row in out.stdout.splitlines()[1:]:
        cols = row.split("\t")
        if len(cols) < 12 or not cols[11].strip() or float(cols[10]) < 30:
            continue
        key = (cols[2], cols[3], cols[4])  # block, paragraph, line
        x, y, w, h = (int(v) // SCALE for v in cols[6:10])
        x, y = x + origin[0], y + origin[1]
        at = last.get(key)
        if at is not None and x - (lines[at][1].x + lines[at][1].w) <= 2 * max(h, lines[at][1].h):
            text, r = lines[at]
            right, bottom = max(r.x + r.w, x + w), max(r.y + r.h, y + h)
            nx, ny = min(r.x, x), min(r.y, y)
            lines[at] = (text + " " + cols[11], Rect(nx, ny, right - nx, bottom - ny))
        else:
            last[key] = len(lines)
            lines.append((cols[11], Rect(x, y, w, h)))
    return lines


# Direction marks and isolates: the program puts names from others between
# isolates; they show nothing, so a comparison passes them by.
INVISIBLE_DIRECTION = dict.fromkeys(map(ord, "\u200e\u200f\u061c\u2066\u2067\u2068\u2069"))


def normalised(text):
    """Text for loose comparison: case, ё, runs of spaces and the invisible direction
    marks and isolates do not count."""
    return re.sub(r"\s+", " ", text.translate(INVISIBLE_DIRECTION).casefold().replace("ё", "е")).strip()


# ---------------------------------------------------------------- the session

def as_user(args):
    """The program's command as a user's desktop runs it: where the journeys run as root,
    without the right to real-time scheduling, which a user does not have. (The call
    library asks it for all its threads; as root two busy video encoders of a call
    would hold a small machine's every core.)"""
    return ["setpriv", "--bounding-set=-sys_nice", *args] if os.geteuid() == 0 else list(args)


class Program:
    def __init__(self, process, log_path):
        self.process, self.log_path = process, log_path

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def output(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""


class Backend:
    """The test back end as a program on 127.0.0.1 (dunmar-test-backend)."""

    def __init__(self, url, ca, log_path, process, clock=None):
        self.url, self.ca, self.log_path, self.process = url, ca, log_path, process
        self.faults_path = None
        self.clock = dict(clock or {})

    def requests(self, op=None):
        """The envelope requests so far, as {"op", "status", "account", "body"}, oldest first
        ("account" is empty for a request without one)."""
        try:
            with open(self.log_path, encoding="utf-8") as f:
                lines = [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []
        return [r for r in lines if op is None or r.get("op") == op]

    def realtime_open(self, account):
        """True while the account has a realtime socket open (where rings and typing reach it)."""
        lines = self.requests()
        return sum(1 for r in lines if r["op"] == "realtimeOpen" and r["account"] == account) > \
            sum(1 for r in lines if r["op"] == "realtimeClosed" and r["account"] == account)

    def program_env(self):
        """What the program needs to trust this back end, and to keep its clock."""
        return dict(self.clock, DUNMAR_CLOUD_CA=self.ca)

    def set_faults(self, faults):
        """Breaks operations while it runs: {"chatReact": status} (200: a reply without its
        map); {} mends them. Returns once the back end has taken them."""
        temporary = self.faults_path + ".new"
        with open(temporary, "w", encoding="utf-8") as f:
            json.dump(faults, f)
        os.replace(temporary, self.faults_path)

        def taken():
            try:
                with open(self.faults_path + ".taken", encoding="utf-8") as f:
                    return json.load(f) == faults
            except (FileNotFoundError, ValueError):
                return False
        wait_until("the back end's faults %r" % faults, taken, 20)


class Session:
    """One journey's world: display, bus, keyring, home and the program."""

    def __init__(self, program, artifacts, keyring="absent", language="ru", name="journey",
                 backend_program=None, peer_of=None, animations=False, cache=None, renderer="software",
                 desktop="x11", screen_cast=False):
        if keyring not in KEYRING_MODES:
            raise ValueError("keyring must be one of %s" % (KEYRING_MODES,))
        self.program_path = os.path.abspath(program)
        self.backend_program = backend_program
        # The views the engine compiled and the renderer's shaders, kept across journeys
        # when given: what every start would otherwise compile again.
        self.cache = os.path.abspath(cache) if cache else None
        self.artifacts = os.path.abspath(artifacts)
        self.keyring_mode = keyring
        self.language = language
        self.name = name
        self.root = tempfile.mkdtemp(prefix="dunmar-journey-")
        os.chmod(self.root, 0o700)
        self.home = os.path.join(self.root, "dunmar-home")
        self.user_home = os.path.join(self.root, "user")
        self.runtime = os.path.join(self.root, "runtime")
        for d in (self.home, self.user_home, self.runtime):
            os.makedirs(d, mode=0o700)
        if self.cache:
            os.makedirs(self.cache, mode=0o700, exist_ok=True)
        self.shots = []
        self._helpers = []  # (name, Popen) in start order
        self.programs = []
        self.display = None
        self.a11y = None
        self.window = None
        self.env = None
        self._shot_count = 0
        # A peer (see peer()) reads its window through the first session's accessibility.
        self.peer_of = peer_of
        self.peers = []
        self.a11y_address = None
        # The desktop's animation setting: off, as on a desktop that asks for
        # still views, unless the journey watches something move. The figures
        # then hold a pose and draw no frames while nothing happens.
        self.animations = animations
        # Qt Quick's renderer: "software" names Qt's software renderer, which paints
        # only what changed; "opengl" names none and leaves the choice to the program,
        # as a user runs it. Where OpenGL is Mesa's rasteriser (here) the program takes
        # the software scene graph itself and paints the call's pictures in it.
        if renderer not in ("software", "opengl"):
            raise ValueError("renderer must be software or opengl")
        self.renderer = renderer
        # x11: an Xvfb display without a window manager; wayland: sway, headless.
        if desktop not in DESKTOPS:
            raise ValueError("desktop must be one of %s" % (DESKTOPS,))
        self.desktop = desktop
        self.compositor = None
        # A Wayland desktop's screen sharing: PipeWire, WirePlumber and the desktop
        # portal with its wlroots back end.
        if screen_cast and desktop != "wayland":
            raise ValueError("the screen cast portal needs the wayland desktop")
        self.screen_cast = screen_cast

    # ---- set-up
    def __enter__(self):
        try:
            if self.desktop == "wayland":
                self._start_wayland()
            else:
                self._start_x()
            self._start_bus()
            self._start_keyring()
            if self.screen_cast:
                self._start_screen_cast()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _write_desktop_settings(self):
        folder = os.path.join(self.user_home, ".config", "glib-2.0", "settings")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "keyfile"), "w") as f:
            f.write("[org/gnome/desktop/interface]\nenable-animations=%s\n"
                    % ("true" if self.animations else "false"))

    def _helper(self, name, args, **kw):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        p = subprocess.Popen(args, stdout=kw.pop("stdout", log), stderr=log, env=kw.pop("env", self.env),
                             start_new_session=True, **kw)
        self._helpers.append((name, p))
        return p

    def _base_env(self):
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.user_home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_HOME": os.path.join(self.user_home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(self.user_home, ".config"),
            "XDG_CACHE_HOME": self.cache or os.path.join(self.user_home, ".cache"),
            "LANG": "C.UTF-8",
            "LANGUAGE": "en" if self.language == "en" else "",
            "GSETTINGS_BACKEND": "keyfile",
            # Mesa's rasteriser starts a thread per core and wakes them all for every
            # frame: with several journeys at once that cost more than the frames.
            "LP_NUM_THREADS": "2",
        }
        if self.renderer == "software":
            self.env["QT_QUICK_BACKEND"] = "software"
        self._write_desktop_settings()
        # A sanitizer build's options reach the program and its helpers.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        # The speech library lists its voices with one strstr per voice over the whole
        # reply; with the sanitizer's checking strstr that takes minutes. An abort (a
        # library's fatal check) leaves its stack in the program's log.
        if "ASAN_OPTIONS" in self.env:
            self.env["ASAN_OPTIONS"] += ":intercept_strstr=0:handle_abort=1"

    def _start_wayland(self):
        import wayland_desktop
        self._base_env()
        self.compositor = wayland_desktop.Compositor(SCREEN, os.path.join(self.root, "sway.log"), self.env)
        self.env.update(self.compositor.env())
        self.display = wayland_desktop.Desktop(self.compositor)

    def _start_x(self):
        self._base_env()
        r, w = os.pipe()
        self._helper("xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN,
                              "-nolisten", "tcp", "-noreset", "+extension", "XTEST"], pass_fds=(w,))
        os.close(w)
        number = b""
        end = time.monotonic() + 15
        while not number.endswith(b"\n"):
            if not select.select([r], [], [], max(0.0, end - time.monotonic()))[0]:
                raise JourneyError("Xvfb did not report its display")
            chunk = os.read(r, 16)
            if not chunk:
                raise JourneyError("Xvfb ended before it reported its display")
            number += chunk
        os.close(r)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.display = Display(self.env["DISPLAY"])

    def _start_bus(self):
        services = os.path.join(self.root, "services")
        os.makedirs(services)
        # Only the services a journey asks for can be started on this bus.
        wanted = {} if self.peer_of else {"org.a11y.Bus": "/usr/libexec/at-spi-bus-launcher"}
        if self.keyring_mode != "absent":
            # A keyring prompt really shows on screen, where a journey sees it.
            wanted["org.gnome.keyring.SystemPrompter"] = "/usr/libexec/gcr-prompter"
        for name, exe in wanted.items():
            with open(os.path.join(services, name + ".service"), "w") as f:
                f.write("[D-BUS Service]\nName=%s\nExec=%s\n" % (name, exe))
        config = os.path.join(self.root, "session.conf")
        with open(config, "w") as f:
            f.write("""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=%s</listen>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""" % (self.runtime, services))
        p = self._helper("dbus", ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        address = p.stdout.readline().decode().strip()
        if not address:
            raise JourneyError("dbus-daemon did not print its address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        if self.peer_of:
            # Its own bus (one bus would fold both into one program), where
            # org.a11y.Bus names the first session's accessibility bus.
            relay = os.path.join(os.path.dirname(os.path.abspath(__file__)), "a11y_relay.py")
            self._helper("a11y-relay", [sys.executable, relay, self.peer_of.a11y_address])
            wait_until("the accessibility bus's name on the peer's bus", lambda: self.bus_has("org.a11y.Bus"), 15)
            return
        # The harness itself reads the accessibility tree on this bus.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            if name in self.env:
                os.environ[name] = self.env[name]
        # Start the accessibility bus before the program, so that it registers at once.
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                              "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True, timeout=15)
        found = re.search(r'string "([^"]+)"', out.stdout)
        self.a11y_address = found.group(1) if found else None

    def _start_screen_cast(self):
        """The ScreenCast portal as a wlroots desktop has it: PipeWire and WirePlumber on
        this session's runtime folder and bus, xdg-desktop-portal-wlr with its chooser
        taking the first output (no dialog), then xdg-desktop-portal."""
        self._helper("pipewire", ["pipewire"])
        wait_until("PipeWire's socket", lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), 15)
        self._helper("wireplumber", ["wireplumber"])
        config = os.path.join(self.root, "xdpw.conf")
        with open(config, "w") as f:
            f.write("[screencast]\nchooser_type=none\nmax_fps=%d\n" % SHARE_FPS)
        # Without a GPU sway offers its frames in shared memory only, and the back end
        # casts only where a frame also names a DMA-BUF format: it reaches sway through
        # a relay that names one (see wayland_relay.py).
        relay = os.path.join(self.root, "wayland-relay")
        self._helper("wayland-relay", [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                       "wayland_relay.py"), relay, self.env["WAYLAND_DISPLAY"]])
        wait_until("the Wayland relay's socket", lambda: os.path.exists(relay), 15)
        self._helper("portal-wlr", ["/usr/libexec/xdg-desktop-portal-wlr", "-c", config, "-l", "DEBUG"],
                     env=dict(self.env, WAYLAND_DISPLAY=relay))
        wait_until("the portal's wlroots back end on the bus",
                   lambda: self.bus_has("org.freedesktop.impl.portal.desktop.wlr"), 15)
        # The portal reaches the back end through a relay with which the journey ends a
        # cast as a desktop would (screen_cast_relay.py): `s.screen_cast_relay`.
        import screen_cast_relay
        self.screen_cast_relay = screen_cast_relay.Relay(self)
        self._helper("portal", ["/usr/libexec/xdg-desktop-portal", "--verbose"],
                     env=dict(self.env, XDG_DESKTOP_PORTAL_DIR=self.screen_cast_relay.folder))
        wait_until("the desktop portal on the bus", lambda: self.bus_has("org.freedesktop.portal.Desktop"), 15)

    def peer(self, name):
        """A second program instance's world: its own display, session bus and home (and
        so its own window, keyboard focus and files), read through this session's
        accessibility bus. Closed with this session."""
        check(self.a11y_address, "the accessibility bus gave no address")
        p = Session(self.program_path, os.path.join(self.artifacts, name), language=self.language, name=name,
                    backend_program=self.backend_program, peer_of=self, animations=self.animations, cache=self.cache,
                    renderer=self.renderer, desktop=self.desktop)
        p.a11y = self.accessibility()
        p.__enter__()
        self.peers.append(p)
        return p

    def _keyring_daemon(self, unlock):
        args = ["gnome-keyring-daemon", "--foreground", "--components=secrets"]
        if unlock:
            args.insert(2, "--unlock")
        p = self._helper("keyring", args, stdin=subprocess.PIPE)
        if unlock:
            p.stdin.write(KEYRING_PASSWORD.encode())
        p.stdin.close()
        wait_until("the Secret Service on the session bus", lambda: self.bus_has("org.freedesktop.secrets"), 15)
        return p

    def _start_keyring(self):
        if self.keyring_mode == "absent":
            return
        if self.keyring_mode == "empty":
            self._keyring_daemon(unlock=False)
            return
        daemon = self._keyring_daemon(unlock=True)
        # The login keyring now exists with a password and is unlocked.
        if self.keyring_mode == "locked":
            self._stop(daemon)
            self._helpers = [(n, p) for n, p in self._helpers if p is not daemon]
            wait_until("the first keyring daemon to leave", lambda: not self.bus_has("org.freedesktop.secrets"))
            self._keyring_daemon(unlock=False)

    def keyring_arrives(self):
        """An unlocked login keyring on a session that had none (mode absent): a later
        login where the Secret Service runs. Takes effect for the next start()."""
        check(self.keyring_mode == "absent", "the session has a keyring already")
        self.keyring_mode = "unlocked"
        self._start_keyring()

    def secret(self, service, account):
        """The bytes the Secret Service holds for a program's item, or None (read past the
        program with secret-tool; the program's keychain stores them base64-coded)."""
        out = subprocess.run(["secret-tool", "lookup", "server", service, "user", account], env=self.env,
                             capture_output=True, timeout=15)
        if out.returncode != 0:
            return None
        return base64.b64decode(out.stdout.strip())

    def bus_has(self, name):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                             env=self.env, capture_output=True, text=True)
        return "boolean true" in out.stdout

    # ---- tear-down
    @staticmethod
    def _stop(p, timeout=5):
        if p.poll() is not None:
            return
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            return
        try:
            p.wait(deadline(timeout))
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()

    def close(self):
        for peer in self.peers:
            peer.close()
        for prog in self.programs:
            self._stop(prog.process)
        if self.a11y is not None:
            self.a11y.close()
        if self.display:
            try:
                self.display.close()
            except Exception:
                pass
        for _, p in reversed(self._helpers):
            self._stop(p)
        if self.compositor:
            self.compositor.close()
        shutil.rmtree(self.root, ignore_errors=True)

    # ---- the program
    def program_env(self, extra=None):
        env = dict(self.env)
        env.update({
            "DUNMAR_HOME": self.home,
            "QT_QPA_PLATFORM": "wayland" if self.desktop == "wayland" else "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            # The speech model's hub: a closed loopback port unless the journey runs its own.
            "DUNMAR_SPEECH_HUB": "https://127.0.0.1:9",
            # The release feed: the same, unless the journey serves one.
            "DUNMAR_UPDATE_FEED": "https://127.0.0.1:9/linux/latest.json",
        })
        env.update(extra or {})
        return env

    def start(self, *args, wait=True, env=None, timeout=10):
        """Starts the program; with wait, returns once its window is on screen.

        The training question (it comes up from the third activation) counts as answered
        unless the settings say otherwise: no journey walks it, and it would cover
        whatever screen a journey is on when focus comes back to the window."""
        self._answer_training_question()
        log_path = os.path.join(self.root, "program-%d.log" % (len(self.programs) + 1))
        log = open(log_path, "wb")
        started = time.monotonic()
        p = subprocess.Popen(as_user([self.program_path, *args]), stdout=log, stderr=subprocess.STDOUT,
                             env=self.program_env(env), start_new_session=True)
        prog = Program(p, log_path)
        self.programs.append(prog)
        prog.started = started
        self._watch_notices(prog)
        if wait:
            self.window = self.wait_window(prog, timeout)
            self.window_after = time.monotonic() - started
        return prog

    def _answer_training_question(self):
        path = os.path.join(self.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")
        current = self._read_json(path) if os.path.exists(path) else {}
        # A damaged file a journey laid out stays as it is.
        if not isinstance(current, dict):
            return
        if "trainAsked" not in current:
            self.seed_settings({"trainAsked": {"bool": True}})
        # The mascot's nudge comes 2 s after each activation and goes 12 s
        # later, moving the page under it; the nudges' own journeys turn it on.
        if "nudges" not in current:
            self.seed_settings({"nudges": {"bool": False}})

    def _watch_notices(self, prog):
        """Starts notice_watch.py for the program (through this harness's accessibility bus)."""
        watch = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notice_watch.py")
        name = "notices-%d" % len(self.programs)
        self._helper(name, [sys.executable, watch, str(prog.pid)], env=dict(os.environ))
        prog.notices_path = os.path.join(self.root, name + ".log")

    def notices_since(self, moment):
        """The texts of the notices the watcher saw appear at or after `moment` (time.monotonic())."""
        prog = self.program
        path = getattr(prog, "notices_path", None) if prog else None
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                rows = [line.rstrip("\n").split("\t", 1) for line in f]
        except (OSError, TypeError):
            return []
        return [row[1] for row in rows if len(row) == 2 and float(row[0]) >= moment]

    def wait_painted(self, timeout=10):
        """Seconds from the program's start to the first frame painted in its window.

        Polls the middle of the window until it is no longer the unpainted black."""
        r = self.window["rect"]
        box = Rect(r.x + r.w // 2 - 8, r.y + r.h // 2 - 8, 16, 16)

        step = self.display.pixel_bytes

        def painted():
            data = self.display.pixels(box)
            return any(data[i] or data[i + 1] or data[i + 2] for i in range(0, len(data), step))

        wait_until("a painted frame", painted, timeout, step=0.005)
        return time.monotonic() - self.program.started

    @property
    def program(self):
        return self.programs[-1] if self.programs else None

    def run(self, *args, timeout=15, env=None):
        """Runs the program to its end (e.g. a second start that forwards); returns (code, output)."""
        p = subprocess.run([self.program_path, *args], env=self.program_env(env), capture_output=True,
                           timeout=deadline(timeout))
        return p.returncode, (p.stdout + p.stderr).decode("utf-8", "replace")

    def wait_window(self, prog=None, timeout=10):
        """Waits for the program's window and gives it the keyboard.

        A window of another program (a keyring prompt, say) that shows first fails the
        journey: nothing may stand between a user and the program's window."""
        prog = prog or self.program

        def found():
            if not prog.running():
                raise JourneyError("the program ended (code %s) before its window appeared:\n%s"
                                   % (prog.process.returncode, prog.output()[-3000:]))
            for w in self.display.top_levels():
                if w["pid"] == prog.pid:
                    return w
            others = self.foreign_windows()
            if others:
                raise JourneyError("before the program's window, another window showed: "
                                   + "; ".join(self.describe(w) for w in others))
            return None

        w = wait_until("the program's window", found, timeout)
        self.display.focus(w["window"])
        return w

    def stop(self, prog=None, timeout=10):
        """Asks the program to quit (SIGTERM) and waits; returns its exit code."""
        prog = prog or self.program
        prog.process.send_signal(signal.SIGTERM)
        timeout = deadline(timeout)
        try:
            return prog.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise JourneyError("the program did not quit within %d s of SIGTERM" % timeout)

    def windows(self):
        """Every top-level window on screen: dicts with pid, class, title, rect."""
        return self.display.top_levels()

    def describe(self, window):
        """A window's class, title and the texts it shows (from its accessibility tree)."""
        texts = []
        try:
            app = self.accessibility().application(window["pid"]) if window["pid"] else None
            texts = [e.text for e in self.accessibility().elements(app, self)][:8] if app else []
        except Exception:
            pass
        return "%s %r %s" % (window["class"][0], window["title"], texts)

    def foreign_windows(self):
        """Windows on screen that are not the program's (a keyring prompt, say)."""
        mine = {p.pid for p in self.programs}
        return [w for w in self.display.top_levels() if w["pid"] not in mine]

    # ---- input
    # The X server hands input to the program in the order it was sent, so nothing
    # waits after it: what comes next waits for what the input shows.
    def click(self, x, y, button=1, count=1):
        self.display.click(x, y, button, count)

    def drag(self, start, end):
        self.display.drag(start, end)

    def scroll(self, x, y, clicks):
        self.display.scroll(x, y, clicks)

    def resize_window(self, width, height, timeout=5):
        """Sizes the program's window to width x height and waits until it has that size."""
        window = self.window["window"]
        self.display.resize(window, width, height)

        def sized():
            geo = self.display.geometry(window)
            return geo and (geo.w, geo.h) == (width, height) and geo
        self.window["rect"] = wait_until("the window at %dx%d" % (width, height), sized, timeout)
        return self.window["rect"]

    def minimise(self):
        """Minimises the program's window; the program writes "в фоне" to diag.log."""
        self.display.set_iconic(self.window["window"], True)

    def restore(self):
        """Shows the minimised window again, with the keyboard still on it."""
        self.display.set_iconic(self.window["window"], False)

    def type_text(self, text):
        self.display.type_text(text)

    def key(self, combo):
        self.display.key(combo)

    def tab_to(self, name=None, role=None, contains=None, pick=None, limit=40, key="Tab"):
        """Presses `key` until a control that matches (or one of pick(elements)) has the
        keyboard focus, and returns it. After each press it looks again once the focus
        has moved (or after a moment, for a stop the tree does not name), so no press
        goes past its target."""
        pick = pick or (lambda seen: [e for e in seen if self._matches(e, name, role, contains)])

        def focus(seen):
            return [(e.name, e.role, vars(e.rect)) for e in seen if e.focused]
        seen = self.elements()
        for _ in range(limit + 1):
            found = next((e for e in pick(seen) if e.focused), None)
            if found is not None:
                return found
            before = focus(seen)
            self.key(key)
            try:
                seen = wait_until("the focus to move on %s" % key,
                                  lambda: (lambda now: now if focus(now) != before else None)(self.elements()), 1)
            except JourneyError:
                seen = self.elements()
        raise JourneyError("%s did not reach %s in %d presses" % (key, name or contains or "the control", limit))

    # ---- reading the screen
    def clipboard(self, timeout=5):
        """What the program put on this display's clipboard, as text."""
        return self.display.clipboard(timeout)

    def screenshot(self, label="screen"):
        os.makedirs(self.artifacts, exist_ok=True)
        self._shot_count += 1
        path = os.path.join(self.artifacts, "%02d-%s.png" % (self._shot_count, re.sub(r"[^\w.-]+", "_", label)))
        self.display.screenshot(path)
        self.shots.append(path)
        return path

    def accessibility(self):
        if self.a11y is None:
            self.a11y = Accessibility()
        return self.a11y

    def elements(self):
        """Every showing element of the program's window that has a name or text (AT-SPI)."""
        if not self.program:
            return []
        app = self.accessibility().application(self.program.pid)
        return self.accessibility().elements(app, self) if app else []

    def ocr(self):
        """Lines of text OCR finds in the program's window."""
        path = os.path.join(self.root, "ocr.png")
        self.display.screenshot(path)
        rect = self.window["rect"] if self.window else None
        return [Element(self, text, "ocr", r, text, source="ocr") for text, r in ocr_words(path, rect=rect)]

    def texts(self, via="atspi"):
        """What the window shows as texts: its accessible names, or OCR's lines (via="ocr")."""
        return [e.text for e in (self.ocr() if via == "ocr" else self.elements())]

    @staticmethod
    def _matches(e, name, role, contains):
        if name is not None and normalised(name) not in (normalised(e.name), normalised(e.text)):
            return False
        if contains is not None and normalised(contains) not in normalised(e.name + " " + e.text):
            return False
        if role is not None and e.source == "atspi" and e.role != Accessibility.ROLE_ALIASES.get(role, role):
            return False
        return True

    def find_all(self, name=None, role=None, contains=None, via="auto", among=None):
        """Elements matching name (whole text), contains (part of it) and role (AT-SPI role name).

        via="atspi" reads the accessibility tree, via="ocr" the pixels; "auto" reads the
        tree and falls back to OCR when nothing in it matches (role is then ignored).
        among: a reading of the tree already made (elements()) to look in instead, for
        several looks at one moment."""
        if among is not None:
            return [e for e in among if self._matches(e, name, role, contains)]
        found = []
        if via in ("atspi", "auto"):
            found = [e for e in self.elements() if self._matches(e, name, role, contains)]
        if not found and via in ("ocr", "auto"):
            ocr_name, ocr_contains = (None, name) if name is not None and contains is None else (name, contains)
            found = [e for e in self.ocr() if self._matches(e, ocr_name, None, ocr_contains)]
        return found

    def scroll_until_shown(self, name=None, contains=None, role=None, at=(800, 400), notches=3,
                           window_bottom=760, timeout=40, window_top=0, where=None):
        """Wheels the page at `at` a few notches at a time (up when negative) until the element
        shows whole in the window (below `window_top`, where a list runs under a fixed title),
        and returns it. A burst of many notches can end early in a
        flick, so this goes step by step. A page that no longer moves for two steps has
        reached its end: the wheel turns the other way, so an element a slow step carried
        past is found on the way back. where: a further test the element must pass (its
        place, where two elements of one name are in the tree)."""
        what = ", ".join("%s=%r" % kv for kv in (("name", name), ("role", role), ("contains", contains)) if kv[1])
        sweep = {"direction": 1, "last": None, "still": 0}

        def shown():
            seen = self.elements()
            found = [e for e in seen if self._matches(e, name, role, contains) and e.rect.w and e.rect.h
                     and (where is None or where(e))]
            e = next((e for e in found if window_top <= e.rect.y and e.rect.y + e.rect.h <= window_bottom), None)
            if e is not None:
                return e
            looks = tuple(sorted((x.name, x.rect.y) for x in seen if x.rect.w and x.rect.h))
            sweep["still"] = sweep["still"] + 1 if looks == sweep["last"] else 0
            sweep["last"] = looks
            if sweep["still"] >= 2:
                sweep["direction"], sweep["still"] = -sweep["direction"], 0
            # Half in sight: one notch towards it, so a step does not carry it past.
            part = next((e for e in found if e.rect.h and e.rect.y < window_bottom and e.rect.y + e.rect.h > window_top),
                        None)
            self.scroll(at[0], at[1],
                        notches * sweep["direction"] if part is None else (-1 if part.rect.y < window_top else 1))
            # The page comes to rest before the next look: the element nearest the wheel.
            moving = [e for e in seen if e.ref is not None and e.rect.w and e.rect.h]
            if moving:
                min(moving, key=lambda e: abs(e.rect.center[0] - at[0]) + abs(e.rect.center[1] - at[1])).at_rest()
            return None
        return wait_until("%s in the window" % what, shown, timeout)

    def find(self, name=None, role=None, contains=None, timeout=10, via="auto"):
        """The first element that matches, once it shows; fails the journey after timeout.

        The element has name, role, text and rect (screen pixels); element.click() clicks
        its centre. With OCR a name matches as part of a line, as OCR joins a line's words."""
        what = ", ".join("%s=%r" % kv for kv in (("name", name), ("role", role), ("contains", contains)) if kv[1])
        began = time.monotonic()
        since = began - NOTICE_LOOKBACK
        read = {"at": None}

        def noticed():
            # A notice may have come and gone while the tree was walked or read by OCR.
            if role not in (None, "alert"):
                return None
            return next((Element(self, text, "alert", Rect(0, 0, 0, 0), text, source="notice")
                         for text in self.notices_since(since)
                         if self._matches(Element(self, text, "alert", Rect(0, 0, 0, 0), text),
                                          name, None, contains)), None)

        def by_ocr():
            read["at"] = time.monotonic()
            return next(iter(self.find_all(name, role, contains, "ocr")), None) or noticed()

        def seen():
            if via == "ocr":
                return by_ocr()
            # What has no area yet (or any more) is not shown: a view being made or replaced.
            found = next((e for e in self.find_all(name, role, contains, "atspi") if e.rect.w and e.rect.h),
                         None) or noticed()
            now = time.monotonic()
            # OCR costs seconds: only for what the tree has lacked a while, and not often.
            if found is None and via == "auto" and now - began >= deadline(OCR_AFTER) and \
                    (read["at"] is None or now - read["at"] >= deadline(OCR_EVERY)):
                found = by_ocr()
            return found
        return wait_until("an element with " + what, seen, timeout, 0.1 if via == "atspi" else 0.3,
                          last=by_ocr if via == "auto" else None)

    def notice(self, text, timeout=5, since=None):
        """True once a notice (an alert of the accessibility tree) holding `text` shows.

        Notices live about 2 s: the shallow walk of alerts() polls fast enough, where a
        whole-tree walk with its OCR fallback can take longer than the notice lives.
        `since` (time.monotonic()) also counts notices the watcher saw from then on, for
        one that may come while the journey is busy elsewhere."""
        since = time.monotonic() - NOTICE_LOOKBACK if since is None else since

        def shown():
            if any(normalised(text) in normalised(n) for n in self.notices_since(since)):
                return True
            app = self.accessibility().application(self.program.pid) if self.program else None
            return app is not None and any(normalised(text) in normalised(n)
                                           for n in self.accessibility().alerts(app))
        try:
            return bool(wait_until("a notice with %r" % text, shown, timeout, 0.02))
        except JourneyError:
            return False

    def choose_file(self, name, entry=None, timeout=10):
        """Picks `name` in the file chooser that is open: a double click on its entry
        (found, or the one given) where the chooser has an "Open"/"Открыть" button,
        else a click and Return. (A click on the entry and then on "Open" was lost now
        and then in Qt's own chooser, which stayed open with the file shown chosen.)"""
        entry = entry or self.find(contains=name, timeout=timeout)
        if self.find_all(name="Open", role="push button") or self.find_all(name="Открыть", role="push button"):
            entry.click(count=2)
        else:
            entry.click()
            self.key("Return")

    def gone(self, text, timeout=5, via="auto"):
        """True once `text` no longer shows in the window (as part of a line): the tree
        lacks it and, with via="auto", OCR finds it no more; False if it stays."""
        def left():
            if self.find_all(contains=text, via="atspi"):
                return False
            return via == "atspi" or not self.find_all(contains=text, via="ocr")
        try:
            return wait_until("%r gone from the window" % text, left, timeout, 0.1)
        except JourneyError:
            return False

    def sees(self, text, timeout=10, via="auto"):
        """True once `text` shows somewhere in the window (a part of a line will do)."""
        try:
            self.find(contains=text, timeout=timeout, via=via)
            return True
        except JourneyError:
            return False

    # ---- the test back end
    def start_backend(self, lifetime=600, name="backend", one_account=False, signed_in=False, teams=(),
                      slot_lifetime=None, send_ages=(), clock=None, support_owner=None):
        """Starts the test back end; stopped with the session. With one_account every
        device that registers joins the first account (one user's devices); with
        signed_in new accounts are signed in rather than device accounts. teams:
        (code, seats, name) of teams to join by code; the first to join owns one.
        slot_lifetime: seconds before an unused sync upload slot lapses.
        send_ages: (n, seconds) to store the n-th chat message sent (from 1) that long ago.
        clock: environment that sets the back end's clock (faketime); the program and the
        peers started with its program_env() get it too, so all keep one time.
        support_owner: the account that answers support ("acc-1": the first made)."""
        check(self.backend_program, "no --backend was given")
        info = os.path.join(self.root, name + ".json")
        log_path = os.path.join(self.root, name + "-requests.jsonl")
        faults = os.path.join(self.root, name + "-faults.json")
        p = self._helper(name, [self.backend_program, "--info", info, "--lifetime", str(lifetime),
                                "--log", log_path, "--faults", faults] + (["--one-account"] if one_account else [])
                                + (["--signed-in"] if signed_in else [])
                                + (["--slot-lifetime", str(slot_lifetime)] if slot_lifetime else [])
                                + [a for t in teams for a in ("--team", "%s:%d:%s" % t)]
                                + [a for n, age in send_ages for a in ("--send-age", "%d:%d" % (n, age))]
                                + (["--support-owner", support_owner] if support_owner else []),
                         env=dict(self.env, **(clock or {})))
        described = wait_until("the back end's address", lambda: self._read_json(info), 20)
        backend = Backend(described["url"], described["ca"], log_path, p, clock)
        backend.faults_path = faults
        backend.site = described.get("site")  # the maker's web site (TestSite)
        return backend

    @staticmethod
    def _read_json(path):
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f)
        except (FileNotFoundError, ValueError):
            return None

    def seed_settings(self, values, home=None):
        """Merges typed values ({"cloudRootURL": {"text": url}}) into the program's settings file."""
        prefs = os.path.join(home or self.home, "data", "Dunmar", "Preferences")
        os.makedirs(prefs, exist_ok=True)
        path = os.path.join(prefs, "ru.talvek.dunmar.json")
        current = self._read_json(path) or {}
        current.update(values)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(current, f, ensure_ascii=False)

    # ---- the program's files
    def settled(self, name, role, pick=None, timeout=10):
        """The control once it has stopped moving (a list that scrolls on a change);
        pick() finds it, by default the one control of that name and role."""
        pick = pick or (lambda: self.find(name=name, role=role, timeout=timeout, via="atspi"))
        return pick().at_rest(timeout)

    def at_rest(self, what, pick, timeout=10):
        """pick() (a list of elements, one reading of the tree) once two readings in a row
        agree on every element's name and place: the view has laid out and stopped moving.
        An empty list never counts."""
        last = [None]

        def still():
            now = pick()
            places = [(e.name, e.role, vars(e.rect)) for e in now]
            same, last[0] = places == last[0], places
            return (now,) if same and now else None
        return wait_until(what + " at rest", still, timeout)[0]

    def support_path(self, *parts):
        return os.path.join(self.home, "data", "Dunmar", *parts)

    def install_speech_model(self, sentence=None):
        """Puts the fixture speech model, complete, where the program looks for its speech
        model: it writes `sentence` (default "Напомни завтра в десять позвонить в банк")
        whatever it hears. Before start()."""
        folder = self.support_path(*SPEECH_MODEL_FOLDER)
        os.makedirs(folder, exist_ok=True)
        tool = os.environ.get("DUNMAR_SPEECH_MODEL_TOOL")
        if not tool:
            raise JourneyError("DUNMAR_SPEECH_MODEL_TOOL is not set (run through ctest)")
        subprocess.run([tool, folder] + ([sentence] if sentence else []), check=True, timeout=60)
        open(os.path.join(folder, ".dunmar-complete"), "w").close()
        return folder

    def read(self, *parts):
        try:
            with open(self.support_path(*parts), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def diag_log(self):
        return self.read("diag.log") or ""

    def diag_lines(self):
        """diag.log as (time stamp, text) pairs."""
        out = []
        for line in self.diag_log().splitlines():
            stamp, _, text = line.partition(" ")
            out.append((stamp, text))
        return out

    def wait_diag(self, pattern, timeout=5, count=1):
        """Waits for `count` diag.log lines matching the regular expression; returns them."""
        rx = re.compile(pattern)
        return wait_until("%d diag.log line(s) matching %r" % (count, pattern),
                          lambda: (lambda m: m if len(m) >= count else None)(
                              [t for _, t in self.diag_lines() if rx.search(t)]), timeout)

    def tasks_json(self):
        text = self.read("tasks.json")
        return json.loads(text) if text else None

    def calendars(self):
        """Every .ics file under calendars/: {relative path: text}."""
        root = self.support_path("calendars")
        out = {}
        for dirpath, _, files in os.walk(root):
            for f in files:
                if f.endswith(".ics"):
                    p = os.path.join(dirpath, f)
                    with open(p, encoding="utf-8", errors="replace") as fh:
                        out[os.path.relpath(p, root)] = fh.read()
        return out

    # ---- failure report
    def report_failure(self):
        paths = list(self.shots)
        try:
            paths.append(self.screenshot("failure"))
        except Exception as e:
            print("journey: no screenshot: %s" % e)
        os.makedirs(self.artifacts, exist_ok=True)
        for i, prog in enumerate(self.programs, 1):
            p = os.path.join(self.artifacts, "program-%d.log" % i)
            with open(p, "w") as f:
                f.write(prog.output())
            paths.append(p)
        log = self.diag_log()
        if log:
            p = os.path.join(self.artifacts, "diag.log")
            with open(p, "w") as f:
                f.write(log)
            paths.append(p)
        for name in [n for n, _ in self._helpers] + (["sway"] if self.compositor else []):
            src = os.path.join(self.root, name + ".log")
            if os.path.exists(src) and os.path.getsize(src):
                dst = os.path.join(self.artifacts, name + ".log")
                shutil.copy(src, dst)
                paths.append(dst)
        shown = []
        try:
            p = os.path.join(self.artifacts, "texts.txt")
            elements = self.elements()
            shown = [e for e in elements if e.text and e.rect.w and e.rect.h]
            with open(p, "w") as f:
                f.write("accessible:\n  " + "\n  ".join("%s [%s] %r" % (e.text, e.role, e.rect)
                                                         for e in elements))
                f.write("\nocr:\n  " + "\n  ".join("%s %r" % (e.text, e.rect) for e in self.ocr()) + "\n")
            paths.append(p)
        except Exception:
            pass
        for peer in self.peers:
            peer.report_failure()
        print("journey: kept for the failure:")
        for p in paths:
            print("  " + p)
        # Where only the test's output is kept (a CI log), what the window showed
        # and the program's last words.
        if shown:
            print("journey: the window's accessible texts at the failure:")
            for e in shown[:60]:
                print("  %s [%s] at %d,%d" % (e.text[:80].replace("\n", " "), e.role, e.rect.x, e.rect.y))
        if log:
            print("journey: the end of diag.log:")
            for line in log.splitlines()[-12:]:
                print("  " + line)


def focus_window(s):
    """Gives the program's window the keyboard (there is no window manager to do it)."""
    window = wait_until("the program's window",
                        lambda: next((w for w in s.windows() if w["class"][0] == "dunmar"), None))
    s.display.focus(window["window"])


def finish_first_run(s):
    """Walks a fresh start's first run to the desktop from the keyboard."""
    first = s.find(contains="Шаг 1 из ", timeout=10)
    steps = int(first.name.split("Шаг 1 из ")[1].split()[0])
    focus_window(s)
    for number in range(2, steps + 1):
        s.key("Return")
        s.find(contains="Шаг %d из %d" % (number, steps))
    s.key("Return")
    s.find("Настройки", role="push button", timeout=10)


def settings_row(s, title):
    """The settings list's row of that title, wheeled whole into the window first:
    the list scrolls once it is taller than the window. The wheel turns over the list,
    below its back control, which stays in place however far the list has scrolled.
    A row counts as shown only below the list's fixed title: one scrolled under the
    title is still in the tree, but a click there lands on the title."""
    back = s.find("Дунмар", role="push button", timeout=10).rect
    over = (back.x + 180, back.y + 400)
    bottom = s.window["rect"].y + s.window["rect"].h
    return s.scroll_until_shown(title, role="push button", at=over, window_top=back.y + 110, window_bottom=bottom)


def fake_opener(s):
    """An xdg-open that only writes down what it was asked to open: the environment that
    puts it first on the program's PATH."""
    folder = os.path.join(s.root, "fakebin")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % os.path.join(s.root, "opened.txt"))
    os.chmod(path, 0o755)
    return {"PATH": folder + ":" + s.env["PATH"]}


def opened(s):
    """What the fake xdg-open was asked to open, in order."""
    try:
        with open(os.path.join(s.root, "opened.txt")) as f:
            return f.read().split()
    except FileNotFoundError:
        return []


def row_of(s, title):
    """The list row showing `title`, from the accessibility tree."""
    return s.find(contains=title, role="list item", timeout=5, via="atspi")


def control_in_row(s, title, names):
    """The control named one of `names` inside the row showing `title`, at rest; row and
    control are taken from one reading of the tree."""
    row_of(s, title)

    def inside():
        seen = s.elements()
        row = next((e for e in seen if s._matches(e, None, "list item", title)), None)
        return row and next((e for e in seen if e.name in names and row.rect.contains(e.rect)), None)
    return wait_until("a control %s in the row %s" % ("/".join(names), title), inside, 3).at_rest()


def check(condition, message):
    """A journey's assertion: fails the journey with the message."""
    if not condition:
        raise JourneyError(message)


def main(journey, **session_args):
    """Runs journey(session) with the command line's --program, --artifacts and --keyring."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, help="the dunmar binary")
    parser.add_argument("--artifacts", default=None, help="where a failure's screenshots go")
    parser.add_argument("--keyring", default="absent", choices=KEYRING_MODES)
    parser.add_argument("--language", default="ru", choices=("ru", "en"))
    parser.add_argument("--backend", default=None, help="the dunmar-test-backend binary")
    parser.add_argument("--cache", default=None, help="a cache folder the journeys share")
    parser.add_argument("--desktop", default="x11", choices=DESKTOPS, help="the session the program runs in")
    args = parser.parse_args()
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    artifacts = args.artifacts or os.path.join(tempfile.gettempdir(), "dunmar-journeys", name)
    if os.path.isdir(artifacts):
        shutil.rmtree(artifacts, ignore_errors=True)
    with Session(args.program, artifacts, keyring=args.keyring, language=args.language, name=name,
                 backend_program=args.backend, cache=args.cache, desktop=args.desktop, **session_args) as s:
        try:
            journey(s)
        except Exception:
            traceback.print_exc()
            s.report_failure()
            sys.exit(1)
    print("journey %s (keyring %s%s): passed" % (name, args.keyring, ", wayland" if args.desktop == "wayland" else ""))
