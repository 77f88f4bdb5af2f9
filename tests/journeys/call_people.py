"""What the call journeys share: a side's sound server and speaker, the call screen's
status and pictures, the history file, and two members of one team in a direct room."""

import json
import os
import subprocess

import chat_people as cp
import dunmar_journey as dj
from sound_server import Monitor, sound_server

# What the synthetic camera's tints are called. A tint is the channel that leads the
# other two by TINT_LEAD in the mean of an area: the camera's tints lead by well over
# 100, the screen's own dark blues by 40 at most.
TINTS = ("красный", "зелёный", "синий")
TINT_LEAD = 80
# The accessible name of both pictures of a video call; the small one is a button.
SWAP = "Поменять картинки местами"


class World:
    """One side: its session, sound server and the monitor of its speaker."""

    def __init__(self, s, label):
        self.s = s
        self.server, self.env = sound_server(mic_sink="voice", bus=s.env["DBUS_SESSION_BUS_ADDRESS"])
        self.monitor = Monitor(self.env, os.path.join(s.root, "speaker-%s.raw" % label))

    def mark(self):
        return len(self.monitor.samples())

    def say(self, wav):
        subprocess.run(["paplay", "--device=voice", wav], env=dict(os.environ, **self.env), check=True, timeout=60)

    def close(self):
        self.monitor.close()
        self.server.terminate()
        self.server.wait(10)


def status(s, names, timeout=20):
    """The call screen's status once it reads one of `names` (a pattern or texts)."""
    def shown():
        for e in s.find_all(role="label", via="atspi"):
            if (names.match(e.name) if hasattr(names, "match") else e.name in names):
                return e
        return None
    return dj.wait_until("the call status %r" % (names,), shown, timeout)


def history(s):
    text = s.read("calls.json")
    return json.loads(text) if text else []


def direct_room(a, b, backend, nick="boris"):
    """`b` takes a nickname and `a` opens, then leaves, their direct room by it."""
    cp.take_nick(b, backend, nick=nick)
    code, output = a.run("dunmar://u?n=%s" % nick)
    dj.check(code == 0, "the link ended with %d:\n%s" % (code, output))
    a.find("@" + nick, timeout=20, via="atspi")
    a.find("Написать", role="push button", timeout=10).click()
    dj.wait_until("the direct room made", lambda: [r for r in backend.requests("nickChat") if r["status"] == 200], 15)
    a.find("Личная переписка", timeout=20, via="atspi").at_rest()
    a.key("Escape")
    dj.wait_until("the room closed", lambda: not a.find_all("Личная переписка", via="atspi"), 10)


def row_button(s, row, label):
    """The push button named `label` on a chat list row."""
    return dj.wait_until("«%s» on the row" % label, lambda: next(
        (e for e in cp.inside(row, s.elements()) if e.name == label and e.role == "push button"), None), 10)


def tiles(s):
    """The call screen's pictures by their places: (the whole screen's, the small tile's);
    either is None when not shown."""
    seen = s.find_all(SWAP, via="atspi")
    small = [e for e in seen if e.role == "push button"]
    whole = [e for e in seen if e.role != "push button"]
    return (whole[0] if whole else None), (small[0] if small else None)


def small_tile(s, timeout=15):
    return dj.wait_until("the small picture tile", lambda: tiles(s)[1], timeout)


def shrunk(rect, part):
    """The middle of rect, `part` of its width and height."""
    w, h = int(rect.w * part), int(rect.h * part)
    return dj.Rect(rect.x + (rect.w - w) // 2, rect.y + (rect.h - h) // 2, w, h)


def tint_of(s, rect):
    """The tint of an area: 0 red, 1 green, 2 blue, None when no channel leads."""
    data = s.display.pixels(rect)
    n = len(data) // 4
    if not n:
        return None
    # X's 24-bit images come as B, G, R, pad.
    step = max(1, n // 4000)
    b = sum(data[i * 4] for i in range(0, n, step))
    g = sum(data[i * 4 + 1] for i in range(0, n, step))
    r = sum(data[i * 4 + 2] for i in range(0, n, step))
    count = len(range(0, n, step))
    means = [r / count, g / count, b / count]
    lead = max(range(3), key=lambda i: means[i])
    others = [means[i] for i in range(3) if i != lead]
    return lead if means[lead] - max(others) >= TINT_LEAD else None


def moving_picture(s, rect, what, timeout=20):
    """Waits until the area shows a picture that changes and takes at least two of the
    camera's tints in turn, which no avatar or still picture does."""
    first = s.display.pixels(rect)
    seen = set()

    def shown():
        tint = tint_of(s, rect)
        if tint is not None:
            seen.add(tint)
        return len(seen) >= 2 and s.display.pixels(rect) != first
    try:
        dj.wait_until("%s: a moving picture in %r" % (what, rect), shown, timeout, step=0.1)
    except dj.JourneyError as e:
        raise dj.JourneyError("%s (tints seen: %r)" % (e, sorted(TINTS[t] for t in seen)))
    return sorted(TINTS[t] for t in seen)
