"""Анна locks, pauses, listens to, continues and sends a voice message to Борис. Held
and dragged up, the recording locks ("Отмена" shows) and goes on without the finger;
the lock's "Пауза" makes a draft: "Прослушать" plays it through the sound server,
whose monitor (recorded with parec) holds the spoken sound, and a click on its
waveform moves its place; "Дописать" records a second segment, and "Отправить
голосовое" sends one file whose duration is the sum of both segments (each between
its shortest and longest span as the journey measures it, within 0.1 s). A second draft
is deleted with "Удалить запись": nothing is sent and the scratch folder keeps nothing."""

import os
import re
import tempfile
import time

import dunmar_journey as dj
import voice_journey as vj
from sound_server import Monitor


def from_anna(boris, room):
    return [m for m in boris.messages(room) if m.get("sender") != boris.account]


def locked_recording(s, env):
    """Press, slide up 100 px, let go: locked. Returns the earliest and the latest
    the recording can have begun: the hold's start, and when its hint was seen (on
    a loaded machine the sound can start well after the press)."""
    at = vj.record_button(s).rect.center
    pressed = vj.press(s, at)
    vj.recording(s)
    seen = time.monotonic()
    for step in range(1, 11):
        vj.move(s, (at[0], at[1] - 10 * step))
    s.find("Отмена", role="push button", timeout=15, via="atspi")
    vj.release(s)
    return pressed + 0.2, seen


def recorded(s, seconds):
    """Waits until the recording's running time ("0:02,15") reads at least `seconds`."""
    def reached():
        for e in s.elements():
            m = re.fullmatch(r"(\d+):(\d\d),(\d\d)", e.text or "")
            if e.role == "label" and m and int(m[1]) * 60 + int(m[2]) + int(m[3]) / 100 >= seconds:
                return e
        return None
    return dj.wait_until("%.1f s on the running time" % seconds, reached, 30, 0.1)


def pause(s):
    button = s.find("Пауза", role="push button", timeout=10, via="atspi")
    # Pressed at once: a click that first waits for the panel's running time
    # to stand still would record on meanwhile.
    at = vj.press(s, button.rect.center)
    vj.release(s)
    s.find("Прослушать", role="push button", timeout=20, via="atspi")
    # The recording ends between the press and the draft's controls showing.
    return at, time.monotonic()


def journey(s):
    server, env, backend, boris, room = vj.start(s)
    monitor = Monitor(env, os.path.join(tempfile.mkdtemp(prefix="dunmar-monitor-"), "monitor.raw"))
    try:
        earliest, latest = locked_recording(s, env)
        player = vj.speak(env)
        # By the program's own count: the draft is then two seconds and a part.
        recorded(s, 2.0)
        paused, stopped = pause(s)
        first = (paused - latest, stopped - earliest)
        player.wait(60)
        for name in ("Удалить запись", "Отправить голосовое", "Дописать"):
            s.find(name, role="push button", timeout=10, via="atspi")
        s.screenshot("draft")

        # "Прослушать": the draft sounds through the sound server.
        mark = len(monitor.samples())
        s.find("Прослушать", role="push button", timeout=5, via="atspi").click()
        played = monitor.ended(mark)[mark:]
        dj.check(played and max(abs(v) for v in played) > 1000, "the draft did not sound")

        # A click on the waveform moves the draft's place: past its middle the
        # time reads a second (the draft is two seconds and a part, however
        # late the pause came), near its start none.
        listen = s.find("Прослушать", role="push button", timeout=20, via="atspi")
        shown = s.find("0:02", role="label", timeout=10, via="atspi")
        left = listen.rect.x + listen.rect.w + 10
        right = shown.rect.x - 10
        y = listen.rect.y + listen.rect.h // 2
        for fraction, text in ((0.6, "0:01"), (0.1, "0:00")):
            s.click(int(left + fraction * (right - left)), y)
            dj.wait_until("the draft's time at " + text, lambda: [
                e for e in s.elements() if e.role == "label" and e.text == text] or None, 10)

        # "Дописать": a second segment, then the send of both.
        s.find("Дописать", role="push button", timeout=5, via="atspi").click()
        continued = time.monotonic()
        s.find("Отмена", role="push button", timeout=20, via="atspi")
        recording = time.monotonic()
        vj.until_time("1.5 s more", recording + 1.5)
        paused, stopped = pause(s)
        second = (paused - recording, stopped - continued)
        s.find("Отправить голосовое", role="push button", timeout=5, via="atspi").click()
        vj.voice_bubble(s)
        sent = dj.wait_until("Борис has the message", lambda: from_anna(boris, room) or None, 60)
        fmt = vj.m4a_format(vj.peer_file(s, boris, room, sent[-1]["id"]))
        dj.check(fmt["codec"] == "aac" and fmt["rate"] == 22050 and fmt["channels"] == 1, "the file is %r" % fmt)
        # Each segment lies between its shortest and longest span as measured here.
        shortest, longest = first[0] + second[0], first[1] + second[1]
        dj.check(shortest - 0.1 <= fmt["duration"] <= longest + 0.1,
                 "%.2f s sent for segments of %.2f–%.2f s and %.2f–%.2f s"
                 % (fmt["duration"], first[0], first[1], second[0], second[1]))
        dj.wait_until("the scratch folder empty", lambda: not vj.scratch_voice(s) or None, 30)

        # A second draft deleted: nothing sent, nothing kept.
        count = len(from_anna(boris, room))
        _, latest = locked_recording(s, env)
        vj.until_time("1.5 s recorded", latest + 1.5)
        pause(s)
        s.find("Удалить запись", role="push button", timeout=5, via="atspi").click()
        vj.record_button(s)
        dj.wait_until("the scratch folder empty", lambda: not vj.scratch_voice(s) or None, 30)
        dj.check(len(from_anna(boris, room)) == count, "a deleted draft was sent")
        vj.leave_room_clean(s)
    finally:
        monitor.close()
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
