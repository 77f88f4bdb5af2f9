"""The helper's idle life, on a clock the journey moves (faketime, the monotonic clock
too, so the program's timers come due when it is moved): a summoned panel left alone
changes the mascot's mood again and again (the eyes told by their pixels: the panel's
figure has no accessible parts), and after some turns tells a joke in its bubble, which
the joke writer keeps in "jokesSaid". At 23:30 every mood it shows is sleepy."""

import datetime
import time

import dunmar_journey as dj
import helper_panel as hp
import moving_clock

START = datetime.datetime(2027, 3, 16, 14, 0, 0, tzinfo=datetime.timezone.utc)  # a Tuesday afternoon
NIGHT = datetime.datetime(2027, 3, 16, 23, 30, 0, tzinfo=datetime.timezone.utc)
GREETING = "Я тут. Держите правый Alt и говорите — или напишите мне ✎"


class Face:
    """The panel mascot's eyes, read from the screen: the figure (150 × 120) stands on the
    panel's button bar, its body black inside, the eyes bright on it left and right of the
    middle; love draws pink hearts, sleepy two short lines, wink one of them."""

    def __init__(self, s):
        self.s = s
        write = s.find("Написать помощнику", role="push button", timeout=10, via="atspi")
        x, y = write.rect.x + 19, write.rect.y - 124
        # Inside the body whatever its form, clear of its outline and glow.
        self.area = dj.Rect(x + 55, y + 56, 40, 34)
        self.middle = x + 75
        # The bubble's last lines over the figure's head, as wide as the bubble can be.
        self.bubble_area = dj.Rect(x - 150, y - 12, 320, 38)
        self.idle = None

    def talking(self):
        """White text in the bubble (it is see-through while the panel says nothing)."""
        data = self.s.display.pixels(self.bubble_area)
        return sum(1 for i in range(0, len(data), 4) if min(data[i], data[i + 1], data[i + 2]) >= 170) >= 20

    def read(self):
        data = self.s.display.pixels(self.area)
        w = self.area.w
        rows = {"l": set(), "r": set()}
        columns = {"l": set(), "r": set()}
        count = {"l": 0, "r": 0}
        pink = 0
        for i in range(0, len(data), 4):
            b, g, r = data[i], data[i + 1], data[i + 2]
            if max(r, g, b) < 90:
                continue
            px, py = self.area.x + (i // 4) % w, self.area.y + (i // 4) // w
            if r >= 200 and 100 <= g <= 180 and 130 <= b <= 210 and r - g >= 60:
                pink += 1
            side = "l" if px < self.middle else "r"
            rows[side].add(py)
            columns[side].add(px)
            count[side] += 1
        height = {k: (max(v) - min(v) + 1 if v else 0) for k, v in rows.items()}
        width = {k: (max(v) - min(v) + 1 if v else 0) for k, v in columns.items()}
        return {"pink": pink, "count": count, "height": height, "width": width}

    def kind(self, f):
        """love, sleepy, wink, idle (like the idle face read at the start) or other (the
        happy arcs, the surprised round eyes)."""
        if f["pink"] >= 15:
            return "love"
        hl, hr = f["height"]["l"], f["height"]["r"]
        if not f["count"]["l"] or not f["count"]["r"]:
            return "other"
        if hl <= 6 and hr <= 6:
            return "sleepy"
        if hr <= 6 < hl:
            return "wink"
        if self.idle:
            ref = self.idle
            # The width tells the surprised round eyes (three points wider) from these.
            if all(abs(f["count"][k] - ref["count"][k]) <= 0.15 * ref["count"][k] + 4 and
                   abs(f["height"][k] - ref["height"][k]) <= 3 and
                   abs(f["width"][k] - ref["width"][k]) <= 1 for k in "lr"):
                return "idle"
        return "other"

    def learn_idle(self):
        """The idle face: the tallest of the readings over a second and a half (a blink
        lasts a third of a second)."""
        readings = []
        end = time.monotonic() + 1.5
        while time.monotonic() < end:
            readings.append(self.read())
            time.sleep(0.05)
        self.idle = max(readings, key=lambda f: f["height"]["l"] + f["height"]["r"])
        print("idle face: %r" % self.idle)
        dj.check(self.idle["height"]["l"] > 6 and self.idle["height"]["r"] > 6, "no idle eyes: %r" % self.idle)

    def back_to_idle(self, timeout):
        return dj.wait_until("the idle face", lambda: self.kind(self.read()) == "idle", timeout, 0.03)


def panel_line(s):
    """The panel's line as its accessible text, or None."""
    shown = sorted(hp.windows(s), key=lambda w: w["rect"].w * w["rect"].h)
    if len(shown) != 2:
        return None
    return next((e.name for e in s.find_all(role="label", via="atspi")
                 if e.name and shown[0]["rect"].contains(e.rect)), None)


def said(s):
    """The joke writer's said lines (each stored as a typed text)."""
    return [item.get("text") for item in hp.preference(s, "jokesSaid") or [] if isinstance(item, dict)]


def normalised(text):
    return "".join(c for c in text.lower() if c.isalnum())


def turn(s, wall, face):
    """Moves the clock past the companion's next turn (again, when a move brought only
    the end of the mood before); returns ("mood", kind) or ("joke", its text)."""
    for _ in range(4):
        # Watched from the move on: waiting for the program to read it could outlast
        # the mood's 2.2 s, which starts as soon as it does.
        wall.move(16, settle=False)
        seen = {"kind": None, "since": 0.0}

        def steady():
            if face.talking():
                return ("joke", None)
            k = face.kind(face.read())
            now = time.monotonic()
            if k != seen["kind"]:
                seen.update(kind=k, since=now)
            return ("mood", k) if k != "idle" and now - seen["since"] >= 0.5 else None
        try:
            what, kind = dj.wait_until("the companion's turn", steady, 5, 0.03)
        except dj.JourneyError:
            continue
        if what == "joke":
            return what, dj.wait_until("the joke's text", lambda: panel_line(s), 5)
        return what, kind
    raise dj.JourneyError("no turn of the idle companion after four moves of the clock")


def settle(wall, face):
    """The clock past the mood's few seconds (2.2 by day, 3 at night): the idle face again.
    Watched from the move on: the next turn's timer starts when the mood ends, and the
    next turn is watched from then, so that no mood comes unseen between two."""
    wall.move(4, settle=False)
    face.back_to_idle(10)


def quiet_again(s, wall, face):
    """After a joke: the clock past its 9 s, until the bubble is empty and the face idle."""
    wall.move(10)
    dj.wait_until("the bubble empty", lambda: not face.talking(), 10, 0.05)
    face.back_to_idle(10)


def journey(s):
    wall = moving_clock.MovingClock(s, START)
    hp.seed(s)
    env = wall.env(real_monotonic=False)
    s.start(env=env, timeout=20)
    s.wait_diag(r"^настольный помощник: готов", timeout=20)
    hp.double_tap(s, "Super_R")
    s.find(GREETING, timeout=10, via="atspi")
    face = Face(s)
    face.learn_idle()
    s.screenshot("idle")
    # The greeting settles after 6 s.
    wall.move(7)
    dj.wait_until("the greeting gone", lambda: not face.talking(), 10, 0.05)
    face.back_to_idle(10)

    # The day: moods come and go, then a joke.
    moods, joke = [], None
    for _ in range(30):
        what, value = turn(s, wall, face)
        if what == "joke":
            joke = value
            break
        moods.append(value)
        settle(wall, face)
    print("day moods before the joke: %r" % moods)
    dj.check(joke is not None, "no joke after %d moods" % len(moods))
    dj.check(len(moods) >= 12, "the joke came after %d moods" % len(moods))
    dj.check(set(moods) - {"sleepy"}, "every day mood read as sleepy: %r" % moods)
    s.screenshot("joke")
    dj.wait_until("the joke kept as said", lambda: normalised(joke) in said(s), 5)
    dj.check(GREETING not in joke, "the greeting came back as the joke")

    # The night: every mood is sleepy.
    wall.set(NIGHT)
    dj.wait_until("the joke gone", lambda: not face.talking(), 10, 0.05)
    face.back_to_idle(10)
    night = []
    for _ in range(8):
        what, value = turn(s, wall, face)
        if what == "joke":
            quiet_again(s, wall, face)
            continue
        night.append(value)
        settle(wall, face)
        if len(night) == 4:
            break
    print("night moods: %r" % night)
    dj.check(night == ["sleepy"] * 4, "night moods: %r" % night)
    s.screenshot("night")
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")


dj.main(journey)
