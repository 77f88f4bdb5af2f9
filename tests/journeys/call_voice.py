"""A voice call between two programs in one team, each with its own sound server, on
the test back end, the media over loopback. Анна clicks "Позвонить" on Борис's row:
she shows "Вызов…" and hears the ringback, he shows "Входящий звонок" and it rings.
He answers: both go through "Соединение…" to a running "00:0x"; espeak-ng speech
played into one side's microphone comes out of the other side's speaker, both ways.
The security card shows the same four symbols on both; "Понятно" closes it (by
keyboard on her side). Her "Микрофон" mutes: he shows "Микрофон собеседника
выключен" and hears nothing; the bus action "call-mute" unmutes. "Свернуть звонок"
leaves the pill with its duration in a strip at the top that pushes the sidebar down;
Escape hangs nothing up; the pill brings the screen back. He clicks "Завершить": she
shows "Звонок завершён", then the call layer goes; each history holds one answered
call with its duration."""

import os
import re
import subprocess
import time

import call_people as calls
import chat_people as cp
import dunmar_journey as dj
import team_world as tw
from call_people import World, history, status
from sound_server import MONITOR_RATE, aligned_correlation, envelope, read_wav

CODE = "ZVONOK001"
TEAM = "Связь"
DURATION = re.compile(r"^(\d\d):(\d\d)$")
SPOKEN = "Проверка связи, раз, два, три, четыре, пять"
# The pill's strip: 8 from the top, 36 high, and 6 below it before the content.
STRIP = 8 + 36 + 6
# A 20 ms block louder than this is sound (full scale 1.0); the speech peaks near 0.3.
LOUD = 0.02
# The speech's envelope, found segment by segment in what the other side plays (gaps in a
# loaded machine's playout only shift the segments): the call's voice processing keeps
# speech near 0.9, noise reaches about 0.4.
HEARD = 0.6


def name_of(s, ref):
    """The current accessible name of one element, by its reference (None once gone)."""
    a11y = s.accessibility()
    answer = a11y.ask([(ref[0], ref[1], "org.freedesktop.DBus.Properties", "Get",
                        a11y.GLib.Variant("(ss)", (a11y.ACCESSIBLE, "Name")))])[0]
    return answer[0] if answer else None


def seconds_of(text):
    found = DURATION.match(text or "")
    return int(found.group(1)) * 60 + int(found.group(2)) if found else None


def follow_status(sides, timeout=20):
    """Reads each side's status element as fast as the program answers, until every one
    shows a duration; returns each side's texts in the order they showed."""
    seen = [[name_of(s, ref)] for s, ref in sides]

    def all_running():
        for (s, ref), texts in zip(sides, seen):
            now = name_of(s, ref)
            if now is not None and now != texts[-1]:
                texts.append(now)
        return all(seconds_of(texts[-1]) is not None for texts in seen)
    dj.wait_until("both calls running", all_running, timeout, step=0.002)
    return seen


def code_symbols(s):
    """The four symbols of the open security card, left to right."""
    card = s.find("Сквозное шифрование", role="dialog", timeout=10, via="atspi")

    def four():
        seen = s.elements()
        tiles = [e for e in cp.inside(card, seen) if e.role == "label" and e.name and len(e.name) <= 4
                 and not any(c.isalnum() for c in e.name)]
        tiles.sort(key=lambda e: e.rect.x)
        return [e.name for e in tiles] if len(tiles) == 4 else None
    return dj.wait_until("the four symbols on the card", four, 15)


def heard(world, mark, speech, timeout=20):
    """How well the speech's envelope matches what the speaker played after `mark`, and
    how many seconds after `mark` it began there."""
    rate, samples = speech
    length = len(samples) / rate
    dj.wait_until("%.1f s on the speaker's monitor" % (length + 3),
                  lambda: len(world.monitor.samples()) - mark >= MONITOR_RATE * (length + 3), length + 30, 0.1)
    played = [v / 32768.0 for v in world.monitor.samples()[mark:mark + int(MONITOR_RATE * (length + 3))]]
    ref, rec = envelope(rate, samples), envelope(MONITOR_RATE, played)
    loud = next((i for i, v in enumerate(rec) if v > LOUD), None)
    return aligned_correlation(ref, rec), (None if loud is None else loud / 50.0), max(rec)


def quiet(world, seconds):
    """True once the speaker's last `seconds` held nothing over LOUD."""
    samples = world.monitor.samples()
    n = int(MONITOR_RATE * seconds)
    if len(samples) < n:
        return False
    tail = [v / 32768.0 for v in samples[-n:]]
    return max(envelope(MONITOR_RATE, tail)) < LOUD


def sidebar_top(s):
    """Where the sidebar's "Сообщения" sits, once it has stopped moving."""
    return s.settled("Сообщения", "push button", pick=lambda: dj.wait_until("the sidebar's «Сообщения»", lambda: next(
        (e for e in s.find_all("Сообщения", role="push button", via="atspi") if e.rect.x < 240), None), 10)).rect.y


def journey(a):
    backend = a.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    b = a.peer("b")
    anna, boris = World(a, "a"), World(b, "b")
    try:
        spoken = os.path.join(a.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-w", spoken, SPOKEN], check=True, capture_output=True)
        speech = read_wav(spoken)

        # Both in one team; Борис takes a nickname, and Анна writes to him by it.
        tw.start_member(a, backend, "Анна", 1, CODE, TEAM, env=dict(anna.env, DUNMAR_CALL_LOOPBACK="1"))
        tw.start_member(b, backend, "Борис", 2, CODE, TEAM, timeout=20, env=dict(boris.env, DUNMAR_CALL_LOOPBACK="1"))
        calls.direct_room(a, b, backend)
        a.wait_diag(r"^звонок: только loopback$", timeout=5)

        # "Позвонить" on his row: she calls, it rings on both sides.
        cp.open_list(a)
        row = cp.row(a, "Борис").at_rest()
        sidebar = sidebar_top(a)
        call = calls.row_button(a, row, "Позвонить")
        anna_mark, boris_mark = anna.mark(), boris.mark()
        call.click()
        calling = status(a, ("Вызов…",))
        ringing = status(b, ("Входящий звонок",))
        b.find("Анна", role="heading", timeout=5, via="atspi")
        a.find("Борис", role="heading", timeout=5, via="atspi")
        dj.wait_until("the ringback on her speaker", lambda: anna.monitor.sounded(anna_mark, 0.3), 15, 0.1)
        dj.wait_until("the ringtone on his speaker", lambda: boris.monitor.sounded(boris_mark, 0.3), 15, 0.1)
        a.screenshot("calling")
        b.screenshot("ringing")

        # He answers: both connect, then count. The signals between them take 0.6 s
        # each way meanwhile, so "Соединение…" stays long enough to be read on a loaded machine.
        backend.set_faults({"signalDelayMs": 600})
        accept = b.find("Принять", role="push button", timeout=5, via="atspi").at_rest()
        dj.check(b.find_all("Отклонить", role="push button", via="atspi"), "no «Отклонить» beside «Принять»")
        accept.click()
        answered_at = time.monotonic()
        texts = follow_status([(a, calling.ref), (b, ringing.ref)])
        for side, shown in zip(("her", "his"), texts):
            running = [t for t in shown if seconds_of(t) is not None]
            dj.check("Соединение…" in shown and shown.index("Соединение…") < shown.index(running[0]),
                     "%s screen did not show «Соединение…» before the duration: %r" % (side, shown))
            dj.check(seconds_of(running[0]) < 10, "%s duration began at %r" % (side, running[0]))
        backend.set_faults({})
        status(a, re.compile(r"^00:0[1-9]$"), 10)
        status(b, re.compile(r"^00:0[1-9]$"), 10)
        a.screenshot("connected")

        # Speech into her microphone comes out of his speaker, and the other way.
        for speaker, listener, who in ((anna, boris, "her speech on his speaker"),
                                       (boris, anna, "his speech on her speaker")):
            dj.wait_until("quiet on the listener's speaker", lambda: quiet(listener, 1.0), 20, 0.1)
            mark = listener.mark()
            speaker.say(spoken)
            match, began, _ = heard(listener, mark, speech)
            print("%s: envelope match %.2f, began after %s s" % (who, match, began), flush=True)
            dj.check(match > HEARD, "%s: the envelope matches %.2f" % (who, match))
            dj.check(began is not None and began < dj.deadline(1.0), "%s began %s s after the speech" % (who, began))

        # The security card: the same four symbols on both; "Понятно" closes it.
        a.find("Сквозное шифрование", role="push button", timeout=5, via="atspi").click()
        b.find("Сквозное шифрование", role="push button", timeout=5, via="atspi").click()
        hers, his = code_symbols(a), code_symbols(b)
        dj.check(hers == his, "the codes differ: %r and %r" % (hers, his))
        a.screenshot("code")
        a.tab_to("Понятно", role="push button")
        a.key("space")
        b.find("Понятно", role="push button", timeout=5, via="atspi").click()
        for s in (a, b):
            dj.wait_until("the card closed", lambda: not s.find_all("Сквозное шифрование", role="dialog",
                                                                     via="atspi"), 10)

        # She mutes: he is told and hears nothing; the bus action unmutes.
        a.find("Микрофон", role="push button", timeout=5, via="atspi").click()
        b.find("Микрофон собеседника выключен", timeout=10, via="atspi")
        dj.wait_until("quiet on his speaker", lambda: quiet(boris, 1.0), 20, 0.1)
        mark = boris.mark()
        anna.say(spoken)
        _, began, loudest = heard(boris, mark, speech)
        dj.check(began is None, "muted, he heard her (%.3f at %s s)" % (loudest, began))
        b.screenshot("peer-muted")
        code, output = a.run("--call-mute")
        dj.check(code == 0, "the bus action ended with %d:\n%s" % (code, output))
        dj.check(b.gone("Микрофон собеседника выключен", timeout=10, via="atspi"), "his screen still says muted")

        # Minimised: the pill with its duration in the strip, the sidebar moved down by it.
        minimise = a.find("Свернуть звонок", role="push button", timeout=5, via="atspi").at_rest()
        minimise.click()
        pill = a.settled("Вернуться к звонку", "push button", timeout=10)
        top = a.window["rect"].y
        dj.check(pill.rect.y >= top and pill.rect.y + pill.rect.h <= top + STRIP,
                 "the pill %r is not in the strip below %d" % (pill.rect, top))
        timer = status(a, DURATION, 5)
        dj.check(pill.rect.contains(timer.rect), "the pill's duration %r is outside it %r" % (timer.rect, pill.rect))
        dj.wait_until("the sidebar moved down by the strip", lambda: sidebar_top(a) - sidebar == STRIP, 10)
        a.screenshot("pill")
        # Escape does not hang up: the pill keeps counting.
        before = seconds_of(timer.name)
        a.key("Escape")
        dj.wait_until("the pill counting past %d" % before, lambda: (lambda t: t is not None and t > before + 1)(
            seconds_of(status(a, DURATION, 5).name)), 10)
        dj.check(a.find_all("Вернуться к звонку", role="push button", via="atspi"), "Escape closed the pill")
        pill.click()
        a.find("Завершить", role="push button", timeout=10, via="atspi")
        dj.wait_until("the pill gone", lambda: not a.find_all("Вернуться к звонку", via="atspi"), 10)
        # Nor on the full screen.
        before = seconds_of(status(a, DURATION, 5).name)
        a.key("Escape")
        dj.wait_until("the screen counting past %d" % before, lambda: (lambda t: t is not None and t > before + 1)(
            seconds_of(status(a, DURATION, 5).name)), 10)
        dj.check(a.find_all("Завершить", role="push button", via="atspi"), "Escape closed the call screen")

        # He hangs up: she is told, then the layer goes; one answered entry each.
        last = seconds_of(status(a, DURATION, 5).name)
        b.find("Завершить", role="push button", timeout=5, via="atspi").at_rest().click()
        hung_up_at = time.monotonic()
        status(a, ("Звонок завершён",), 10)
        a.screenshot("ended")
        dj.wait_until("her call layer gone", lambda: not a.find_all("Завершить", role="push button", via="atspi")
                      and not a.find_all("Звонок завершён", via="atspi"), 10)
        dj.wait_until("his call layer gone", lambda: not b.find_all("Завершить", role="push button", via="atspi"), 10)
        talk = hung_up_at - answered_at
        for s, peer, outgoing in ((a, "Борис", True), (b, "Анна", False)):
            entries = dj.wait_until("one call in %s's history" % peer, lambda: (lambda h: h if len(h) == 1 else None)(
                history(s)), 10)
            entry = entries[0]
            dj.check(entry["outcome"] == "answered" and entry["outgoing"] == outgoing and entry["name"] == peer,
                     "the entry %r" % entry)
            dj.check(last <= entry["duration"] <= talk + 1, "the duration %r is not within %d..%.1f s"
                     % (entry["duration"], last, talk + 1))
        dj.check(a.stop() == 0, "her program did not end cleanly")
        dj.check(b.stop() == 0, "his program did not end cleanly")
    finally:
        anna.close()
        boris.close()


dj.main(journey)
