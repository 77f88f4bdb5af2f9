"""A real missed call and the call history's marks: Борис (the peer tool, a headless
call member) rings Анна's program while it shows "Сообщения"; nobody answers. After
the 45 s ring the sidebar's "Звонки" reads "1" and the chat list's "Звонки" chip has
its dot, and "callLogSeen" has not moved. Choosing the chip by mouse clears both,
writes the seen marker, and the embedded history shows "Пропущенный" from Борис at the
top of "Сегодня"."""

import time

import calls_history as ch
import chat_people as cp
import dunmar_journey as dj
from sound_server import sound_server

CODE = "ZVONKI004"
TEAM = "Звонки"
RING = 45


def chip(s):
    """The chat list's "Звонки" chip (the sidebar has an entry of that name too)."""
    return dj.wait_until("the chip «Звонки»", lambda: next(
        (e for e in s.elements() if e.name == "Звонки" and e.rect.x >= 240 and e.rect.w and e.rect.h), None), 10)


def red_pixels(s, element):
    """How many pixels of the element are of the dot's red."""
    element = element.at_rest()
    data = s.display.pixels(element.rect)
    count = 0
    for i in range(0, len(data), 4):
        b, g, r = data[i], data[i + 1], data[i + 2]
        if r - max(g, b) > 60:
            count += 1
    return count


def journey(s):
    backend = s.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    server, sound = sound_server(mic_sink="voice", bus=s.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        boris, room = ch.anna_and_boris(s, backend, sound, CODE, TEAM)
        cp.open_list(s)
        cp.row(s, "Борис")
        dj.check(ch.sidebar_badge(s) == "", "a badge before any call")
        quiet = red_pixels(s, chip(s))
        seen = ch.seen_marker(s)

        # Борис rings; nobody answers.
        rang = time.monotonic()
        boris.call_start(room, 2)
        s.find("Входящий звонок", timeout=20, via="atspi")
        s.screenshot("ringing")
        missed = dj.wait_until("the missed call in calls.json", lambda: [
            e for e in ch.history(s) if e["outcome"] == "missed" and not e["outgoing"]], RING + 60, 0.5)
        dj.check(time.monotonic() - rang >= RING - 1, "the ring ended after %.1f s" % (time.monotonic() - rang))
        dj.check(missed[0]["name"] == "Борис" and missed[0]["room"] == room, "the missed call: %r" % missed[0])
        dj.wait_until("the call screen gone", lambda: not s.find_all("Входящий звонок", via="atspi")
                      and not s.find_all("Пропущенный звонок", via="atspi"), 30)

        # The badge and the chip's dot, the marker where it was.
        dj.wait_until("the sidebar badge 1", lambda: ch.sidebar_badge(s) == "1", 15)
        dotted = dj.wait_until("the chip's dot", lambda: (lambda n: n if n > quiet else None)(red_pixels(s, chip(s))), 10)
        dj.check(ch.seen_marker(s) == seen, "the seen marker moved while the calls were not shown")
        s.screenshot("badge-and-dot")

        # The chip by mouse: both clear, the call at the top of "Сегодня".
        chip(s).click()
        s.find("Сегодня", role="heading", timeout=15, via="atspi")
        first = dj.wait_until("the history's rows", lambda: ch.rows(s), 10)[0]
        dj.check(first.name.startswith("Борис, Пропущенный, "), "the first row is %r" % first.name)
        dj.wait_until("the badge gone", lambda: ch.sidebar_badge(s) == "", 10)
        dj.wait_until("the seen marker moved", lambda: ch.seen_marker(s) not in (None, seen), 10)
        s.screenshot("seen")
        # The chat list's own "Все" stands above the history's filter of that name.
        s.find("Все", timeout=5, via="atspi")
        min((e for e in s.find_all("Все", via="atspi") if e.rect.x >= 240 and e.rect.w), key=lambda e: e.rect.y).click()
        dj.wait_until("the dot gone", lambda: red_pixels(s, chip(s)) <= quiet, 10)
        dj.check(dotted > quiet, "no dot was seen")
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
