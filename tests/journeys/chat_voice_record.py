"""Анна records voice messages to Борис on a sound server of the journey's own. Held
with the mouse while espeak-ng speaks into the microphone and let go after 3 s, the
record button sends a voice message: the bubble "Голосовое" appears, and the file Борис
downloads is AAC at 22 050 Hz, mono, as long as the hold within 0.1 s; the scratch
folder keeps nothing. Held and dragged 150 px to the left, the recording is thrown
away: nothing is sent and no file stays. By keyboard: Tab to the record button, Space
held 2 s and let go sends. Without a microphone a hold shows "Нет доступа к микрофону"
and records nothing."""

import os
import subprocess

import chat_people as cp
import dunmar_journey as dj
import voice_journey as vj


def from_anna(boris, room):
    return [m for m in boris.messages(room) if m.get("sender") != boris.account]


def journey(s):
    server, env, backend, boris, room = vj.start(s)
    try:
        # Held with the mouse and let go after 3 s of recording: sent.
        button = vj.record_button(s)
        at = button.rect.center
        pressed = vj.press(s, at)
        vj.recording(s)
        player = vj.speak(env)
        vj.until_time("3 s recorded", pressed + 0.2 + 3.0)
        released = vj.release(s)
        player.wait(60)
        vj.voice_bubble(s)
        s.screenshot("voice sent")
        sent = dj.wait_until("Борис has the message", lambda: from_anna(boris, room) or None, 60)
        fmt = vj.m4a_format(vj.peer_file(s, boris, room, sent[-1]["id"]))
        held = released - pressed - 0.2
        dj.check(fmt["codec"] == "aac" and fmt["rate"] == 22050 and fmt["channels"] == 1, "the file is %r" % fmt)
        dj.check(abs(fmt["duration"] - held) <= 0.1, "%.2f s recorded for a hold of %.2f s" % (fmt["duration"], held))
        dj.wait_until("the scratch folder empty", lambda: not vj.scratch_voice(s) or None, 30)

        # Held and dragged 150 px left: thrown away.
        count = len(from_anna(boris, room))
        vj.press(s, at)
        vj.recording(s)
        for step in range(1, 16):
            vj.move(s, (at[0] - 10 * step, at[1]))
        dj.check(s.gone("Влево — отмена", timeout=15, via="atspi"), "the recording went on after the slide")
        vj.release(s)
        vj.record_button(s)
        dj.wait_until("the scratch folder empty", lambda: not vj.scratch_voice(s) or None, 30)
        dj.check(len(from_anna(boris, room)) == count, "a cancelled recording was sent")

        # By keyboard: Tab to the record button, Space held 2 s.
        cp.composer(s).click()
        s.tab_to(vj.RECORD, role="push button")
        down = vj.key_down(s, "space")
        vj.recording(s)
        vj.until_time("2 s held", down + 2.0)
        vj.key_up(s, "space")
        dj.wait_until("the keyboard's message sent", lambda: len(from_anna(boris, room)) == count + 1 or None, 60)

        # No microphone: the notice, nothing recorded.
        subprocess.run(["pactl", "unload-module", "module-remap-source"], env=dict(os.environ, **env), check=True)
        vj.press(s, vj.record_button(s).rect.center)
        s.find("Нет доступа к микрофону", timeout=20, via="atspi")
        vj.release(s)
        s.screenshot("no microphone")
        dj.check(len(from_anna(boris, room)) == count + 1, "something went without a microphone")
        dj.check(not vj.scratch_voice(s), "a file stayed without a microphone: %r" % vj.scratch_voice(s))
        vj.leave_room_clean(s)
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
