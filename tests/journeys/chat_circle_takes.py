"""Анна records a circle in three takes: locked, "Пауза" keeps what was recorded (the
circle goes on moving: the kept takes loop in it), "Дописать" records on; sent with the
record button, Борис's one file runs its camera's frame numbers upwards without a
repeat, joins its takes exactly at the two pauses, and is as long as the three takes. A circle
left locked ends at 60 s and is sent by itself."""

import time

import circle_journey as cj
import dunmar_journey as dj
import voice_journey as vj


def pause(s, name):
    """The lock's pause button, pressed at once; returns when."""
    button = s.find(name, role="push button", timeout=10, via="atspi")
    at = vj.press(s, button.rect.center)
    vj.release(s)
    return at


def journey(s):
    server, env, backend, boris, room = cj.start(s)
    try:
        cj.to_circles(s)
        pressed, seen = cj.locked_circle(s)
        flip = cj.flip_button(s)
        vj.until_time("the first take", seen + 1.5)
        paused = pause(s, "Пауза")
        s.find("Дописать", role="push button", timeout=10, via="atspi")
        cj.picture_moves(s, cj.inside_circle(flip))
        s.screenshot("paused")
        again = pause(s, "Дописать")
        s.find("Пауза", role="push button", timeout=10, via="atspi")
        vj.until_time("the second take", again + 1.5)
        second = pause(s, "Пауза") - again
        again = pause(s, "Дописать")
        s.find("Пауза", role="push button", timeout=10, via="atspi")
        vj.until_time("the third take", again + 1.0)
        send = s.find("Отправить", role="push button", timeout=10, via="atspi")
        ended = vj.press(s, send.rect.center)
        vj.release(s)
        third = ended - again
        cj.overlay_gone(s)
        sent = dj.wait_until("Борис has the circle", lambda: cj.sent_circles(boris, room) or None, 60)
        facts = cj.probe(s, boris, room, sent[-1]["id"])
        cj.check_format(facts)
        # The first take began between the press and the picture seen moving; each
        # press of the lock's buttons is handled within 0.4 s over the three takes.
        shortest, longest = paused - seen + second + third, paused - pressed + second + third
        dj.check(shortest - 0.4 <= facts["seconds"] <= longest + 0.4,
                 "%.2f s sent for takes of %.2f to %.2f, %.2f and %.2f s"
                 % (facts["seconds"], paused - seen, paused - pressed, second, third))
        frames = [(n, t) for n, t in zip(facts["counters"], facts["times"]) if n >= 0]
        dj.check(len(frames) >= 0.9 * len(facts["counters"]) > 0, "unreadable frames: %r" % facts["counters"][:40])
        steps = [(b[0] - a[0], b[1] - a[1]) for a, b in zip(frames, frames[1:])]
        dj.check(all(d > 0 for d, _ in steps), "a frame repeats or goes back: %r" % steps)
        # Where one take follows another the numbers jump while the time runs on by
        # one frame: exactly at the two pauses. A frame the writer could not keep up
        # with (a loaded machine) leaves its time out too, so the timeline stays true.
        joins = [d for d, dt in steps if d > 1 and dt < 1.5 / 30]
        dj.check(len(joins) == 2, "%d joins of takes: %r" % (len(joins), steps))
        dj.check(all(abs(dt - d / 30) < 0.5 / 30 for d, dt in steps if d > 1 and dt >= 1.5 / 30),
                 "a frame's time does not follow its number: %r" % steps)
        dj.wait_until("the scratch folder empty", lambda: not cj.scratch_circles(s) or None, 30)

        # Left locked: it ends at 60 s and goes by itself.
        count = len(cj.sent_circles(boris, room))
        began, _ = cj.locked_circle(s)
        cj.overlay_gone(s, timeout=90)
        dj.check(time.monotonic() - began >= 59, "the circle ended before its 60 s")
        sent = dj.wait_until("the full circle sent", lambda: cj.sent_circles(boris, room)[count:] or None, 90)
        facts = cj.probe(s, boris, room, sent[-1]["id"])
        dj.check(abs(facts["seconds"] - 60) <= 0.5, "a full circle of %.2f s" % facts["seconds"])
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
