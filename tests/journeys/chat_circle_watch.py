"""Борис sends Анна a circle (black for its first second, then grey). Its bubble shows
the poster, not a black frame; a click plays it inline, the ring runs round it and the
now-playing bar says "Видеосообщение"; a second click pauses it and the ring stays; the
keyboard plays it again."""

import math
import os
import subprocess
import time

import chat_people as cp
import dunmar_journey as dj
from sound_server import sound_server

SECONDS = 60  # the longest circle: it must still play when the journey pauses it


def circle_file(path):
    subprocess.run([os.environ["DUNMAR_CIRCLE_FILE"], path, str(SECONDS)], check=True)
    return path


def circle(s, names=("Смотреть кружок", "Пауза"), timeout=30):
    """The circle's button (its name says whether it plays)."""
    def found():
        hits = [e for e in s.find_all(role="push button", via="atspi")
                if e.name in names and e.rect.w >= 150 and abs(e.rect.w - e.rect.h) <= 2]
        return hits[0] if hits else None
    return dj.wait_until("the circle", found, timeout)


def mean(data):
    """The mean of the colour channels of BGRX bytes."""
    channels = [data[i + k] for i in range(0, len(data), 4) for k in range(3)]
    return sum(channels) / max(len(channels), 1)


def white(data):
    """Whether a pixel of BGRX bytes is near white and grey (the ring; the circle's
    border, as bright, is lavender: (253, 206, 210) in these bytes)."""
    return any(min(data[i:i + 3]) > 200 and max(data[i:i + 3]) - min(data[i:i + 3]) <= 16
               for i in range(0, len(data), 4))


def patch(s, x, y, side=16):
    return s.display.pixels(dj.Rect(int(x - side / 2), int(y - side / 2), side, side))


def above_centre(e):
    """A patch inside the circle, above its play symbol."""
    r = e.rect
    return r.x + r.w / 2, r.y + r.h * 0.22


def ring_top(e):
    """Just right of the top of the circle, where the ring starts."""
    r = e.rect
    return r.x + r.w / 2 + 6, r.y + 5


def ring_along(e, degrees):
    """A point on the ring, `degrees` clockwise from its top, as far in as ring_top."""
    r = e.rect
    radius = r.h / 2 - 5
    a = math.radians(degrees)
    return r.x + r.w / 2 + radius * math.sin(a), r.y + r.h / 2 - radius * math.cos(a)


def ring_left(e):
    """The left of the circle, which the ring reaches only at three quarters."""
    r = e.rect
    return r.x + 5, r.y + r.h / 2


def journey(s):
    server, env = sound_server()
    s.env.update(env)
    try:
        backend, boris = cp.start(s)
        room = boris.open_room(cp.NICK)
        cp.first_look(s, backend)
        boris.send_file(room, circle_file(os.path.join(s.root, "circle.mp4")), "Кружок.mp4", kind="circle",
                        duration=SECONDS)
        boris.send(room, "Посмотри кружок")

        cp.open_list(s)
        cp.row(s, "Борис").click()
        s.find("Посмотри кружок", timeout=30, via="atspi")

        # The poster: the grey of 1.3 s, not the black of the start.
        bubble = circle(s)
        dj.wait_until("the poster", lambda: mean(patch(s, *above_centre(circle(s)), 24)) > 70, 30, 0.1)
        s.screenshot("poster")

        # A click plays it inline: it grows, the ring runs, the bar names a video message.
        # The circle plays for a minute: until the pause the journey asks the circle
        # itself and never walks the whole tree (on a loaded machine a walk can take
        # seconds); the bar, which stays on pause, is looked for after it.
        bubble.click()
        started = time.monotonic()
        dj.check(bubble.turns_to("Пауза", 30), "the click did not play the circle")
        dj.wait_until("the circle grown", lambda: bubble.placed().rect.w >= 260, 10, 0.05)
        dj.wait_until("the ring", lambda: white(patch(s, *ring_top(bubble.placed()), 4)), 20, 0.05)
        dj.check(not white(patch(s, *ring_left(bubble.placed()), 4)), "the ring is whole at the start")
        # Well past the point checked on pause (20 degrees, 3.3 s into the minute), so
        # that the pause does not stop it at its tip there.
        dj.wait_until("the ring past its start", lambda: white(patch(s, *ring_along(bubble.placed(), 20), 4)),
                      20, 0.05)
        s.screenshot("playing")

        # A second click pauses: the play symbol returns, the ring and the bar stay. (Its
        # pixels never rest while it plays: the click goes straight to its middle.)
        s.click(*bubble.placed().rect.center)
        dj.check(bubble.turns_to("Смотреть кружок", 10), "the second click did not pause the circle")
        print("paused %.1f s after the click" % (time.monotonic() - started))
        dj.check(time.monotonic() - started < SECONDS, "the circle had ended before the pause")
        dj.check(s.find("Видеосообщение", timeout=30, via="atspi"), "the bar went on pause")
        dj.check(white(patch(s, *ring_top(circle(s)), 4)), "the ring went on pause")

        # The keyboard plays it on.
        paused = circle(s)
        paused.click()
        circle(s, ("Пауза",), timeout=10)
        s.key("space")
        circle(s, ("Смотреть кружок",), timeout=10)
    finally:
        server.terminate()
        server.wait(5)


if __name__ == "__main__":
    dj.main(journey)
