"""Circles without a working camera. With no camera, a hold shows "Камера не включилась"
and records nothing. With one camera, the overlay has no "Перевернуть камеру". A camera
that gives no picture ends the circle after 4 s with "Камера не включилась — попробуйте
ещё раз", and nothing is sent or kept."""

import time

import chat_people as cp
import circle_journey as cj
import dunmar_journey as dj
import voice_journey as vj


def restart(s, **env):
    """Анна's program again with the camera set otherwise, back in the room."""
    dj.check(s.stop() == 0, "the program did not quit cleanly")
    s.env.update(env)
    s.start(timeout=30)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    return s.find(cj.CIRCLE, role="push button", timeout=20, via="atspi").rect.center


def journey(s):
    server, env, backend, boris, room = cj.start(s, cameras=0)
    try:
        cj.to_circles(s)
        at = s.find(cj.CIRCLE, role="push button", timeout=10, via="atspi").rect.center
        vj.press(s, at)
        dj.check(s.notice("Камера не включилась"), "no notice without a camera")
        vj.release(s)
        s.screenshot("no camera")
        dj.check(not cj.scratch_circles(s), "a file stayed without a camera: %r" % cj.scratch_circles(s))

        # One camera: no flip button.
        at = restart(s, DUNMAR_CAMERA_COUNT="1")
        spot = cj.overlay_spot(s)
        before = s.display.pixels(spot)
        vj.press(s, at)
        cj.overlay_up(s, spot, before)
        dj.check(not s.find_all(cj.FLIP, role="push button", via="atspi"), "a flip button with one camera")
        s.screenshot("one camera")
        for step in range(1, 16):
            vj.move(s, (at[0] - 10 * step, at[1]))
        vj.release(s)
        dj.wait_until("the scratch folder empty", lambda: not cj.scratch_circles(s) or None, 30)

        # A camera without pictures: the circle ends by itself after 4 s.
        at = restart(s, DUNMAR_CAMERA_COUNT="2", DUNMAR_CAMERA_FRAMES="0")
        # The overlay stands only those 4 s: a loaded machine can show and take it
        # away between two readings of the window, so the notice is what is waited for.
        pressed = vj.press(s, at)
        dj.check(s.notice("Камера не включилась — попробуйте ещё раз", timeout=30), "no notice for a still camera")
        dj.check(time.monotonic() - pressed >= 4, "the circle ended before 4 s without a picture")
        cj.overlay_gone(s)
        vj.release(s)
        dj.wait_until("the scratch folder empty", lambda: not cj.scratch_circles(s) or None, 30)
        dj.check(not cj.sent_circles(boris, room), "something went without a picture")
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
