"""A fresh start: the window comes within a few seconds with no keyring prompt before it,
the log says "запуск", and a restart keeps the files of the first run.

With a locked login keyring (or a keyring service with no keyring yet), reading a key
at start puts the keyring's prompt before the window: start-up reads keys only when
they are needed."""

import os
import re

import dunmar_journey as dj


DESKTOP_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "app",
                            "ru.talvek.dunmar.desktop")


def desktop_key(key):
    with open(DESKTOP_FILE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("[") and "Desktop Entry" not in line:
                break
            if line.startswith(key + "="):
                return line.split("=", 1)[1].strip()
    return None


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


def journey(s):
    try:
        s.start(timeout=8)
    except dj.JourneyError as e:
        if "another window" in str(e):
            raise dj.JourneyError(str(e) + "\n(did start-up read a key from the keyring?)") from None
        raise
    print("window after %.2f s, first painted frame after %.2f s" % (s.window_after, s.wait_painted()))
    s.wait_diag(r"^запуск")
    for _, text in s.diag_lines():
        if re.search(r"кадр|отрисов|frame|paint", text):
            print("diag.log: " + text)
    dj.check(not s.foreign_windows(), "a window of another program is on screen: %r" % s.foreign_windows())
    s.screenshot("first-start")
    # A dock ties the window to its launcher by the class of WM_CLASS.
    window = next(w for w in s.windows() if w["pid"] == s.program.pid)
    wm_class = desktop_key("StartupWMClass")
    dj.check(wm_class is not None, "the desktop file names no StartupWMClass")
    dj.check(window["class"][1] == wm_class,
             "the window's class %r is not the desktop file's StartupWMClass %r" % (window["class"], wm_class))

    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")
    kept = files_under(s.home)
    first_log = s.diag_log()
    dj.check("data/Dunmar/diag.log" in kept, "no diag.log after the first run: %r" % kept)

    s.start(timeout=8)
    s.wait_diag(r"^запуск", count=2)
    missing = [f for f in kept if not os.path.exists(os.path.join(s.home, f))]
    dj.check(not missing, "the restart lost files of the first run: %r" % missing)
    dj.check(s.diag_log().startswith(first_log), "the restart rewrote diag.log instead of appending")
    dj.check(s.stop() == 0, "the restarted program did not end cleanly on SIGTERM")


dj.main(journey)
