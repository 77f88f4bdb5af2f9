"""The harness itself: keys typed through XTest reach a window as the intended text
(Latin, Cyrillic through remapped keycodes, shifted, punctuation), and clicks land where
they were sent. Runs against xev, so a fault here is the harness's, not the program's."""

import re
import subprocess

import dunmar_journey as dj

TYPED = "Привет, World! Ёжик ёлка 42;"


def journey(s):
    out = open(s.root + "/xev.out", "wb")
    xev = subprocess.Popen(["xev", "-geometry", "400x300+0+0", "-event", "keyboard", "-event", "button"],
                           stdout=out, env=s.env)
    try:
        window = dj.wait_until("xev's window", lambda: next(iter(s.windows()), None))
        s.display.focus(window["window"])
        s.click(123, 77)
        s.type_text(TYPED)
        s.key("ctrl+a")
        s.key("shift+Tab")
        s.key("exclam")
        dj.wait_until("xev's report of the last key", lambda: "(keysym 0x21, exclam)" in
                      open(s.root + "/xev.out", encoding="utf-8", errors="replace").read(), 10)
    finally:
        xev.terminate()
        xev.wait()
    events = open(s.root + "/xev.out", encoding="utf-8", errors="replace").read().split("\n\n")
    presses = [e for e in events if e.startswith("KeyPress")]
    text = "".join(m.group(1) for e in presses for m in [re.search(r'XLookupString gives \d+ bytes: (?:\(.*?\) )?"(.*)"', e)] if m)
    dj.check(text.startswith(TYPED), "xev saw %r, not %r" % (text, TYPED))
    dj.check(any("Control_L" in e for e in presses) and re.search(r"state 0x4, keycode \d+ \(keysym 0x61, a\)", "\n".join(presses)),
             "ctrl+a did not arrive as Control with a")
    joined = "\n".join(presses)
    dj.check(re.search(r"state 0x1, keycode \d+ \(keysym 0xfe20, ISO_Left_Tab\)", joined)
             or re.search(r"state 0x1, keycode \d+ \(keysym 0xff09, Tab\)", joined), "shift+Tab did not arrive")
    dj.check(text.endswith("!"), "a named shifted key (exclam) did not arrive as '!': %r" % text)
    clicks = [e for e in events if e.startswith("ButtonPress")]
    dj.check(clicks and "(123,77)" in clicks[0], "the click did not land at (123,77): %r" % clicks[:1])


dj.main(journey)
