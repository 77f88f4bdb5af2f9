"""What the circle journeys share: Анна's program with the synthetic camera on a sound
server of the journey's own, the room with Борис, the switch of the record button to
circles, the overlay, the scratch folder's circle files and the sent file read back by
the probe tool (codecs, size, sound, length, the camera's frame numbers)."""

import json
import os
import subprocess
import tempfile
import time

import dunmar_journey as dj
import voice_journey as vj

CIRCLE = "Кружок: держите, чтобы записать"
HINT = "Видео — удерживайте. Звук — нажмите."
CANCEL_HINT = "Нажмите мимо кружка — отмена"
FLIP = "Перевернуть камеру"


def start(s, cameras=None):
    """The synthetic camera (with that many cameras when given), then as the voice
    journeys: returns (server, env, backend, Борис, room)."""
    s.env["DUNMAR_CAMERA"] = "synthetic"
    if cameras is not None:
        s.env["DUNMAR_CAMERA_COUNT"] = str(cameras)
    return vj.start(s)


def to_circles(s):
    """A quick click on the record button switches it to circles, with the hint."""
    vj.record_button(s).click()
    s.find(HINT, timeout=10, via="atspi")
    return s.find(CIRCLE, role="push button", timeout=10, via="atspi")


def from_anna(boris, room):
    return [m for m in boris.messages(room) if m.get("sender") != boris.account]


def scratch_circles(s):
    folder = os.path.join(s.home, "cache", "Dunmar", "scratch")
    if not os.path.isdir(folder):
        return []
    return sorted(f for f in os.listdir(folder) if f.startswith("circle-"))


def probe(s, boris, room, message, mirrored=True):
    out = os.path.join(tempfile.mkdtemp(prefix="dunmar-peer-"), "circle.mp4")
    boris.open_file(room, message, out)
    dj.check(os.path.getsize(out) > 0, "Борис got an empty file")
    answer = subprocess.run([os.environ["DUNMAR_CIRCLE_PROBE"], out, "1" if mirrored else "0"],
                            capture_output=True, text=True, timeout=120)
    dj.check(answer.returncode == 0, "the probe could not read the circle: %s" % answer.stderr)
    return json.loads(answer.stdout)


def check_format(facts):
    dj.check(facts["video"] == "h264" and facts["width"] == 720 and facts["height"] == 720,
             "the picture is %s %dx%d" % (facts["video"], facts["width"], facts["height"]))
    dj.check(facts["audio"] == "aac" and facts["rate"] == 48000 and facts["channels"] == 1,
             "the sound is %s %d Hz, %d channels" % (facts["audio"], facts["rate"], facts["channels"]))


def circle_area(s):
    """The live circle: the overlay's flip button stands under it."""
    flip = s.find(FLIP, role="push button", timeout=20, via="atspi")
    return flip


def picture_moves(s, rect):
    """Two grabs of the rectangle a moment apart differ: the pattern moves."""
    first = s.display.pixels(rect)
    return dj.wait_until("the picture moving", lambda: s.display.pixels(rect) != first or None, 20, 0.05)


def flip_button(s, timeout=20):
    return s.find(FLIP, role="push button", timeout=timeout, via="atspi")


def inside_circle(flip):
    """A strip across the circle just above the flip button's row (the circle is at
    least 180 points across and stands 20 points above that row)."""
    r = flip.rect
    return dj.Rect(int(r.x + r.w / 2 - 60), int(r.y - 20 - 80), 120, 50)


def held_circle(s, seconds):
    """Pressed on the record button in circle mode, held `seconds` from when the
    overlay's picture was seen moving, and let go. Returns (pressed, seen, released) on
    the monotonic clock."""
    at = s.find(CIRCLE, role="push button", timeout=10, via="atspi").rect.center
    pressed = vj.press(s, at)
    flip = flip_button(s)
    picture_moves(s, inside_circle(flip))
    seen = time.monotonic()
    vj.until_time("%g s recorded" % seconds, seen + seconds)
    released = vj.release(s)
    return pressed, seen, released


def locked_circle(s):
    """Pressed, slid up 100 px past the lock once the picture moves, let go: the circle
    records hands-free. Returns (pressed, seen) on the monotonic clock: the recording
    began between the press and the picture seen moving."""
    at = s.find(CIRCLE, role="push button", timeout=10, via="atspi").rect.center
    pressed = vj.press(s, at)
    picture_moves(s, inside_circle(flip_button(s)))
    seen = time.monotonic()
    for step in range(1, 11):
        vj.move(s, (at[0], at[1] - 10 * step))
    s.find(CANCEL_HINT, timeout=15, via="atspi")
    vj.release(s)
    return pressed, seen


def overlay_gone(s, timeout=20):
    dj.check(s.gone(FLIP, timeout=timeout, via="atspi"), "the circle overlay stayed")


def sent_circles(boris, room):
    """Анна's messages as Борис has them (sealed: the kind is inside the envelope)."""
    return from_anna(boris, room)


def overlay_spot(s):
    """A spot of the overlay's circle found without the flip button: the circle stands
    in the middle of the message list, between the header and the composer."""
    header = s.find("Личная переписка", timeout=10, via="atspi").rect
    button = s.find(contains="Кружок", role="push button", timeout=10, via="atspi").rect
    x = (header.x + button.x + button.w) / 2
    y = (header.y + header.h + button.y) / 2 - 40
    return dj.Rect(int(x - 40), int(y - 20), 80, 40)


def overlay_up(s, spot, before):
    """The overlay's picture over `spot`, which showed `before` ahead of the press. The
    middle of the camera's pattern stands still, so the picture is told by its coming,
    not by its moving."""
    dj.wait_until("the overlay's picture", lambda: s.display.pixels(spot) != before or None, 20, 0.05)
