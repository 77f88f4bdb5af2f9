"""A call missed while the window is minimised with the call history page on it: Борис
(the peer tool, a headless call member) rings Анна's program, which shows "Звонки"
and is minimised; nobody answers. Through the 45 s ring and after it, the sidebar's
"Звонки" reads "1" and "callLogSeen" stays where it was, although the page is the one
shown; the window shown again marks the call seen: the badge goes, the marker moves,
and "Пропущенный" from Борис leads "Сегодня"."""

import calls_history as ch
import dunmar_journey as dj
from sound_server import sound_server

CODE = "ZVONKI006"
TEAM = "Звонки"
RING = 45


def journey(s):
    backend = s.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    server, sound = sound_server(mic_sink="voice", bus=s.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        boris, room = ch.anna_and_boris(s, backend, sound, CODE, TEAM)
        ch.open_page(s)
        s.find("Звонков пока не было", timeout=15, via="atspi")
        seen = ch.seen_marker(s)

        s.minimise()
        s.wait_diag(r"^в фоне$", timeout=10)
        boris.call_start(room, 2)
        s.wait_diag(r"^звонок: входящий$", timeout=20)
        missed = dj.wait_until("the missed call in calls.json", lambda: [
            e for e in ch.history(s) if e["outcome"] == "missed" and not e["outgoing"]], RING + 60, 0.5)
        dj.check(missed[0]["room"] == room, "the missed call: %r" % missed[0])
        dj.wait_until("the sidebar badge 1", lambda: ch.sidebar_badge(s) == "1", 15)
        dj.wait_until("Борис's engine idle", lambda: boris.call_state()["phase"] in ("idle", "ended"), 30, 0.3)
        dj.check(ch.sidebar_badge(s) == "1", "the badge went while the window was minimised")
        dj.check(ch.seen_marker(s) == seen, "the call was marked seen while the window was minimised")
        s.screenshot("away")

        s.restore()
        dj.focus_window(s)
        dj.wait_until("the badge gone", lambda: ch.sidebar_badge(s) == "", 15)
        dj.wait_until("the seen marker moved", lambda: ch.seen_marker(s) not in (None, seen), 10)
        first = dj.wait_until("the history's rows", lambda: ch.rows(s), 15)[0]
        dj.check(first.name.startswith("Борис, Пропущенный, "), "the first row is %r" % first.name)
        s.find("Сегодня", role="heading", timeout=5, via="atspi")
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
