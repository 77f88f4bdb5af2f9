"""Борис sends Анна two voice messages in a row and then a text. A click on the first
plays it and then the second through the journey's own sound server (its monitor hears
more than one message's length); the now-playing bar shows "Борис" and "Голосовое
сообщение". "Скорость" goes 1× → 1,5× → 2×, by mouse and by keyboard, and the next
start keeps 2×, heard in half the time; "Закрыть" stops and the bar goes; a recording
that starts stops what plays; leaving the room stops what plays."""

import os
import subprocess
import tempfile

import chat_people as cp
import dunmar_journey as dj
import voice_journey as vj
from sound_server import Monitor, sound_server

SECONDS = 5


def tone(path):
    subprocess.run([os.environ["DUNMAR_TONE_FILE"], path, str(SECONDS)], check=True)
    return path


def voice_buttons(s):
    """The bubbles' play buttons, top to bottom."""
    found = [e for e in s.find_all(role="push button", via="atspi")
             if e.name in ("Слушать голосовое", "Пауза") and e.rect.w and e.rect.x > 0]
    return sorted(found, key=lambda e: e.rect.y)


def speed(s, text, timeout=10):
    return s.find("Скорость " + text, role="push button", timeout=timeout, via="atspi")


def close_bar(s):
    """The bar's "Закрыть", below the room's header (the sheet has one of its own above)."""
    header = s.find("Личная переписка", timeout=10, via="atspi")
    return dj.wait_until("the bar's close button", lambda: [
        e for e in s.find_all("Закрыть", role="push button", via="atspi") if e.rect.y > header.rect.y] or None,
        10)[0]


def journey(s):
    server, env = sound_server()
    s.env.update(env)
    monitor = None
    try:
        backend, boris = cp.start(s)
        room = boris.open_room(cp.NICK)
        cp.first_look(s, backend)
        first = tone(os.path.join(s.root, "first.m4a"))
        second = tone(os.path.join(s.root, "second.m4a"))
        boris.send_file(room, first, "Голосовое.m4a", kind="voice", duration=SECONDS)
        boris.send_file(room, second, "Голосовое.m4a", kind="voice", duration=SECONDS)
        boris.send(room, "И ещё текстом")

        cp.open_list(s)
        cp.row(s, "Борис").click()
        s.find("И ещё текстом", timeout=30, via="atspi")
        buttons = dj.wait_until("two voice messages", lambda: (lambda b: b if len(b) == 2 else None)(
            voice_buttons(s)), 30)
        monitor = Monitor(env, os.path.join(tempfile.mkdtemp(prefix="dunmar-monitor-"), "monitor.raw"))

        # The first plays and the second follows: more sound than one message holds.
        mark = len(monitor.samples())
        buttons[0].click()
        s.find("Пауза", role="push button", timeout=30, via="atspi")
        s.find("Голосовое сообщение", timeout=30, via="atspi")
        dj.check([e for e in s.find_all("Борис", via="atspi") if e.role == "label"], "the bar does not name Борис")
        speed(s, "1×")
        s.screenshot("playing")
        dj.wait_until("the second message heard", lambda: monitor.sounded(mark, SECONDS + 1.5), 40, 0.1)
        dj.wait_until("the bar gone after the second", lambda: not s.find_all("Голосовое сообщение", via="atspi"),
                      30)

        # Speed: 1,5× by mouse, 2× by keyboard; "Закрыть" stops.
        voice_buttons(s)[0].click()
        speed(s, "1×", timeout=30).click()
        speed(s, "1,5×")
        dj.wait_until("the speed button focused", lambda: [
            e for e in s.find_all("Скорость 1,5×", role="push button", via="atspi") if e.focused] or None, 10)
        s.key("Return")
        speed(s, "2×")
        close_bar(s).click()
        dj.wait_until("the bar gone on close", lambda: not s.find_all("Голосовое сообщение", via="atspi"), 10)
        monitor.quiet(len(monitor.samples()))

        # At 2× the second message, the last of Борис's, sounds for half its length.
        mark = len(monitor.samples())
        voice_buttons(s)[1].click()
        speed(s, "2×", timeout=30)
        samples = monitor.ended(mark, timeout=30)
        heard = sum(1 for v in samples[mark:] if v) / 16000.0
        dj.check(SECONDS * 0.4 < heard < SECONDS * 0.7, "%.1f s sounded of a %d-s message at 2×" % (heard, SECONDS))

        # A recording that starts stops the playback; slid away, it sends nothing.
        voice_buttons(s)[0].click()
        s.find("Голосовое сообщение", timeout=30, via="atspi")
        at = vj.record_button(s).rect.center
        vj.press(s, at)
        vj.recording(s)
        dj.wait_until("the playback stopped by the recording",
                      lambda: not s.find_all("Голосовое сообщение", via="atspi"), 20)
        for step in range(1, 16):
            vj.move(s, (at[0] - 10 * step, at[1]))
        dj.check(s.gone("Влево — отмена", timeout=15, via="atspi"), "the recording went on after the slide")
        vj.release(s)
        dj.check(len(voice_buttons(s)) == 2, "a cancelled recording was sent")

        # The next start keeps 2×; leaving the room stops it.
        voice_buttons(s)[0].click()
        speed(s, "2×", timeout=30)
        mark = len(monitor.samples())
        dj.wait_until("sound at 2×", lambda: monitor.sounded(mark, 0.3), 20, 0.05)
        s.key("Escape")
        cp.row(s, "Борис", timeout=20)
        samples = monitor.ended(mark, timeout=15)
        heard = sum(1 for v in samples[mark:] if v) / 16000.0
        # Both messages at 2× would sound SECONDS s; leaving cut it short.
        dj.check(heard < SECONDS * 0.8, "%.1f s sounded after leaving the room" % heard)
    finally:
        if monitor:
            monitor.close()
        server.terminate()
        server.wait(5)


if __name__ == "__main__":
    dj.main(journey)
