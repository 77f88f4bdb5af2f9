"""Анна records circles to Борис with the synthetic camera on a sound server of the
journey's own. A click on the record button switches it to circles with the hint "Видео —
удерживайте. Звук — нажмите."; held, the overlay shows the camera's moving pattern with
"Перевернуть камеру"; let go after 3 s, the circle is sent: its bubble shows in the room,
and Борис's file is H.264 720 × 720 with AAC 48 kHz mono, 3 s long within 0.2 s, and the
scratch folder keeps nothing. Locked, a click beside the circle (on its hint) throws it
away: nothing is sent and no file stays. By keyboard: Space held on the focused button
records and its release sends."""

import circle_journey as cj
import dunmar_journey as dj
import voice_journey as vj
import chat_people as cp


def journey(s):
    server, env, backend, boris, room = cj.start(s)
    try:
        cj.to_circles(s)
        s.screenshot("circle mode")

        # Held 3 s and let go: sent.
        pressed, seen, released = cj.held_circle(s, 3.0)
        cj.overlay_gone(s)
        s.find("Смотреть кружок", role="push button", timeout=60, via="atspi")
        s.screenshot("circle sent")
        sent = dj.wait_until("Борис has the circle", lambda: cj.sent_circles(boris, room) or None, 60)
        facts = cj.probe(s, boris, room, sent[-1]["id"])
        cj.check_format(facts)
        # From the picture seen moving to the release, within 0.2 s; never more
        # than the hold itself.
        shown, held = released - seen, released - pressed - 0.2
        dj.check(shown - 0.2 <= facts["seconds"] <= held + 0.2,
                 "%.2f s recorded for %.2f s of picture (a hold of %.2f s)" % (facts["seconds"], shown, held))
        dj.wait_until("the scratch folder empty", lambda: not cj.scratch_circles(s) or None, 30)

        # Locked, then a click beside the circle: thrown away.
        count = len(cj.sent_circles(boris, room))
        cj.locked_circle(s)
        s.screenshot("locked circle")
        s.find(cj.CANCEL_HINT, timeout=10, via="atspi").click()
        cj.overlay_gone(s)
        dj.wait_until("the scratch folder empty", lambda: not cj.scratch_circles(s) or None, 30)
        dj.check(len(cj.sent_circles(boris, room)) == count, "a cancelled circle was sent")

        # By keyboard: Tab to the record button, Space held 2 s.
        cp.composer(s).click()
        s.tab_to(cj.CIRCLE, role="push button")
        down = vj.key_down(s, "space")
        cj.flip_button(s)
        vj.until_time("2 s held", down + 2.2)
        vj.key_up(s, "space")
        dj.wait_until("the keyboard's circle sent", lambda: len(cj.sent_circles(boris, room)) == count + 1 or None, 60)
        dj.wait_until("the scratch folder empty", lambda: not cj.scratch_circles(s) or None, 30)
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
