"""Calls nobody takes, between two real programs of one team on the test back end, each
with its own home, bus, display and sound server: Анна (A) and Борис (B), whose direct
room B makes from Анна's nickname.

Missed: B's window is minimised; A clicks "Позвонить" on Борис's row: A shows "Вызов…"
and plays the ringback; B's notification server gets the ring ("Анна", "Звонок"). B's
window comes back ringing ("Входящий звонок", the ringtone heard on B's sound server).
After the 45 s ring A shows "Нет ответа" and B the notice "Пропущенный звонок: Анна";
the tap on the ring's notification, with B's window minimised, opens B's messenger on
the room.
Declined: A calls again by keyboard (Tab, Space); B clicks "Отклонить": A shows "Отклонён".
Blocked: B blocks Анна from the room's menu, its window minimised again; A calls: B never
rings (no call screen, no sound, no notification, its diagnostics line), A gets
"Нет ответа". The histories: A three outgoing calls (missed, declined, missed), B two
incoming ones (missed, declined)."""

import json
import time

import chat_people as cp
import dunmar_journey as dj
import team_world as tw
from notification_server import Notifications
from sound_server import Monitor, sound_server

CODE = "ZVONOK001"
TEAM = "Звонки"
RING = 45


def start_member(s, backend, name, joined, sound):
    """The program against the back end with its own sound server, registered, signed
    and in the team."""
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=dict(backend.program_env(), **sound), timeout=20)
    dj.wait_until("%s registered" % name,
                  lambda: len([r for r in backend.requests("register") if r["status"] == 200]) >= joined, 30)
    tw.sign_and_join(s, backend, name, joined, CODE, TEAM)


def history(s):
    text = s.read("calls.json")
    return json.loads(text) if text else []


def call_button(a):
    """The "Позвонить" of Борис's row in A's chat list."""
    row = cp.row(a, "Борис")
    return dj.wait_until("«Позвонить» on Борис's row", lambda: next(
        (e for e in a.find_all("Позвонить", role="push button", via="atspi") if e.rect.w and cp.beside(row, e)),
        None), 10)


def status(s, text, timeout=10):
    """The call screen's status line reading `text`. A call's last status shows only
    1.6 s: it is waited for on the line itself (`turns_to`)."""
    return s.find(text, timeout=timeout, via="atspi")


def layer_gone(s, text):
    dj.check(s.gone(text, timeout=15, via="atspi"), "%r stayed on the call screen" % text)


def heard(monitor, mark, seconds, timeout):
    try:
        return bool(dj.wait_until("sound on the monitor", lambda: monitor.sounded(mark, seconds), timeout, 0.1))
    except dj.JourneyError:
        return False


def journey(a):
    backend = a.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    a_server, a_sound = sound_server()
    b = a.peer("b")
    b_server, b_sound = sound_server(bus=b.env["DBUS_SESSION_BUS_ADDRESS"])
    a_monitor = Monitor(a_sound, a.root + "/a-monitor.raw")
    b_monitor = Monitor(b_sound, b.root + "/b-monitor.raw")
    try:
        start_member(a, backend, "Анна", 1, a_sound)
        cp.take_nick(a, backend)
        notifications = Notifications(b)
        # B comes back to the foreground often: past its second return the
        # training question would cover the room.
        b.seed_settings({"trainAsked": {"bool": True}})
        start_member(b, backend, "Борис", 2, b_sound)
        # A ring reaches B only over its realtime channel, which opens a few seconds after it registered.
        dj.wait_until("B's realtime channel open", lambda: backend.realtime_open(cp.account(b)), 20)

        # B writes to Анна by her nickname: the direct room.
        code, output = b.run("dunmar://u?n=" + cp.NICK)
        dj.check(code == 0, "the link ended with %d:\n%s" % (code, output))
        b.find("@" + cp.NICK, timeout=20, via="atspi")
        b.find("Написать", role="push button", timeout=10).click()
        dj.wait_until("the direct room made", lambda: [r for r in backend.requests("nickChat") if r["status"] == 200], 15)
        b.find("Личная переписка", timeout=20, via="atspi")
        b.key("Escape")
        dj.wait_until("B's room closed", lambda: not b.find_all("Личная переписка", via="atspi"), 10)

        # 1. Missed. B's window goes to the background first.
        b.minimise()
        b.wait_diag(r"^в фоне$", timeout=10)
        cp.open_list(a)
        a_mark, b_mark = len(a_monitor.samples()), len(b_monitor.samples())
        rang = time.monotonic()
        call_button(a).click()
        calling = status(a, "Вызов…")
        a.screenshot("calling")
        dj.check(heard(a_monitor, a_mark, 1.0, 15), "A's sound server played no ringback")
        shown = notifications.wait("Анна", timeout=20)
        dj.check(shown["body"] == "Звонок" and "default" in shown["actions"], "the ring's notification: %r" % shown)
        b.wait_diag(r"^звонок: входящий$", timeout=5)
        b.restore()
        status(b, "Входящий звонок")
        b.find("Принять", role="push button", timeout=5, via="atspi")
        b.find("Отклонить", role="push button", timeout=5, via="atspi")
        b.screenshot("ringing")
        dj.check(heard(b_monitor, b_mark, 1.0, 15), "B's sound server played no ringtone")

        dj.check(calling.turns_to("Нет ответа", RING + 30), "A's call status never read «Нет ответа»")
        waited = time.monotonic() - rang
        dj.check(waited >= RING - 1, "A gave up after %.1f s" % waited)
        dj.check(b.notice("Пропущенный звонок: Анна", timeout=15, since=rang), "B showed no missed-call notice")
        layer_gone(a, "Нет ответа")
        a.wait_diag(r"^звонок: конец — Нет ответа$", timeout=5)
        missed = dj.wait_until("B's missed call in its history", lambda: history(b), 10)
        dj.check(len(missed) == 1 and missed[0]["outcome"] == "missed" and not missed[0]["outgoing"]
                 and missed[0]["name"] == "Анна" and missed[0]["duration"] == 0, "B's history: %r" % missed)
        room = missed[0]["room"]
        dj.check(room.startswith("dm:"), "the missed call's room is %r" % room)

        # The ring's notification, tapped, opens the messenger on the room.
        dj.check(b.gone("Пропущенный звонок", timeout=15, via="atspi"), "B's call screen stayed")
        b.find("Задачи", role="push button", timeout=10).click()
        dj.wait_until("B's messenger left", lambda: not b.find_all("Поиск чата", via="atspi"), 10)
        b.minimise()
        b.wait_diag(r"^в фоне", timeout=10, count=2)
        notifications.click(shown)
        b.find("Личная переписка", timeout=20, via="atspi")
        b.find("Анна", role="push button", timeout=10)
        b.screenshot("room-from-notification")
        b.restore()
        dj.check(len(history(b)) == 1, "the tap added to B's history: %r" % history(b))

        # 2. Declined: A calls by keyboard, B declines by mouse.
        a.tab_to("Позвонить", role="push button")
        a.key("space")
        calling = status(a, "Вызов…")
        status(b, "Входящий звонок", timeout=15)
        b.find("Отклонить", role="push button", timeout=5, via="atspi").click()
        dj.check(calling.turns_to("Отклонён", 15), "A's call status never read «Отклонён»")
        a.screenshot("declined")
        layer_gone(a, "Отклонён")
        layer_gone(b, "Отклонён")
        a.wait_diag(r"^звонок: конец — Отклонён$", timeout=5)

        # 3. Blocked: from the room's menu, after the question.
        b.find("Личная переписка", timeout=10, via="atspi")
        b.find("Ещё", role="push button", timeout=10).click()
        b.find("Заблокировать", timeout=5, via="atspi").click()
        b.find("Заблокировать «Анна»?", timeout=10)
        b.find_all("Заблокировать", role="push button", via="atspi")[-1].click()
        dj.wait_until("Анна blocked on the back end", lambda: [
            r for r in backend.requests("block") if r["status"] == 200 and r["body"].get("on") is True], 10)
        b.minimise()
        b.wait_diag(r"^в фоне$", timeout=10, count=2)
        rings = len(notifications.shown())
        b_mark = len(b_monitor.samples())
        rang = time.monotonic()
        call_button(a).click()
        calling = status(a, "Вызов…")
        b.wait_diag(r"^звонок: вызов от заблокированного собеседника пропущен$", timeout=15)
        dj.check(calling.turns_to("Нет ответа", RING + 30), "A's call status never read «Нет ответа»")
        waited = time.monotonic() - rang
        dj.check(waited >= RING - 1, "A gave up after %.1f s" % waited)
        a.screenshot("blocked-no-answer")
        dj.check(len(notifications.shown()) == rings, "B was notified: %r" % notifications.shown()[rings:])
        dj.check(not b_monitor.sounded(b_mark, 0.2), "B's sound server played during the blocked call")
        b.restore()
        dj.check(not b.sees("Входящий звонок", timeout=2, via="atspi"), "B shows a ring")
        rang_on_b = [t for _, t in b.diag_lines() if t == "звонок: входящий"]
        dj.check(len(rang_on_b) == 2, "B rang %d times" % len(rang_on_b))
        layer_gone(a, "Нет ответа")

        # The histories, newest first.
        ours = history(a)
        dj.check([(e["outcome"], e["outgoing"], e["name"], e.get("reason")) for e in ours] ==
                 [("missed", True, "Борис", "Нет ответа"), ("declined", True, "Борис", "Отклонён"),
                  ("missed", True, "Борис", "Нет ответа")], "A's history: %r" % ours)
        theirs = history(b)
        dj.check([(e["outcome"], e["outgoing"], e["name"]) for e in theirs] ==
                 [("declined", False, "Анна"), ("missed", False, "Анна")], "B's history: %r" % theirs)
        dj.check(all(e["duration"] == 0 and "connectedAt" not in e for e in ours + theirs),
                 "a call that never connected has a duration")
        dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")
    finally:
        for monitor in (a_monitor, b_monitor):
            monitor.close()
        for server in (a_server, b_server):
            server.terminate()
            server.wait(10)


dj.main(journey)
