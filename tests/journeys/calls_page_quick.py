"""The call history page's quick-call card over real rooms: eight peers of Анна's team
(the peer tool) each open a direct room with her; five of them write in it, stored as
written 5 000, 4 000, 3 000, 2 000 and 1 000 s ago (Вера, Егор, Борис, Жанна, Глеб);
three never write (Дина, Зоя, Игорь). Борис makes three groups with her and writes in
each last of all. "Позвонить" of the card lists six rooms: Глеб, Жанна, Борис, Егор,
Вера, latest first, then one of the three silent rooms; no group. A row's phone
button (by keyboard) starts a voice call of its room, its video button (by mouse) a
video call."""

import chat_people as cp
import cloud_peer
import dunmar_journey as dj
import team_world as tw
from sound_server import sound_server

CODE = "ZVONKI005"
TEAM = "Звонки"
WRITERS = ["Вера", "Егор", "Борис", "Жанна", "Глеб"]  # oldest message first
SILENT = ["Дина", "Зоя", "Игорь"]
NICKS = {"Борис": "boris", "Вера": "vera", "Глеб": "gleb", "Дина": "dina", "Егор": "egor", "Жанна": "zhanna",
         "Зоя": "zoya", "Игорь": "igor"}
GROUPS = ["Продажи", "Склад", "Бухгалтерия"]


def quick_rows(s):
    """The quick-call card's rooms, top to bottom: each contact button with the phone and
    video buttons on its line."""
    seen = s.elements()
    names = set(NICKS) | set(GROUPS)
    contacts = sorted([e for e in seen if e.role == "push button" and e.name in names and e.rect.x > 700
                       and e.rect.w and e.rect.h], key=lambda e: e.rect.y)
    out = []
    for c in contacts:
        line = [e for e in seen if e.role == "push button" and e.rect.w and abs(e.rect.center[1] - c.rect.center[1]) < 8
                and e.rect.x > c.rect.x]
        out.append((c, next((e for e in line if e.name == "Позвонить"), None),
                    next((e for e in line if e.name == "Видеозвонок"), None)))
    return out


def journey(s):
    ages = [(n, age) for n, age in enumerate((5000, 4000, 3000, 2000, 1000), start=1)]
    backend = s.start_backend(lifetime=900, teams=[(CODE, 12, TEAM)], send_ages=ages)
    server, sound = sound_server(mic_sink="voice", bus=s.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        tw.start_member(s, backend, "Анна", 1, CODE, TEAM, timeout=20,
                        env=dict(sound, DUNMAR_CALL_LOOPBACK="1", DUNMAR_CAMERA="synthetic"))
        cp.take_nick(s, backend)
        peers, rooms = {}, {}
        for joined, name in enumerate(WRITERS + SILENT, start=2):
            peers[name] = cloud_peer.start_chat_peer(s, backend, name=name, nick=NICKS[name], team=CODE)
            dj.wait_until("%s in the team" % name, lambda: [
                r for r in backend.requests("joinTeam") if r["status"] == 200][joined - 1:], 20)
            rooms[name] = peers[name].open_room(cp.NICK)
        anna = next(x for x in rooms["Борис"].split(":")[1:] if x != peers["Борис"].account)
        for name in WRITERS:
            peers[name].send_plain(rooms[name], "Привет от %s" % name)
        for title in GROUPS:
            group = peers["Борис"].make_group(title, [anna, peers["Вера"].account])
            peers["Борис"].send_plain(group, "В группе %s" % title)

        s.find("Звонки", role="push button", timeout=10).click()
        s.find("Голос и видео в переписке Дунмара", timeout=15, via="atspi")
        expected = list(reversed(WRITERS))
        got = []

        def listed():
            got[:] = quick_rows(s)
            names = [c.name for c, _, _ in got]
            return len(names) == 6 and names[:5] == expected and names[5] in SILENT
        try:
            dj.wait_until("the six quick-call rooms", listed, 30, step=0.5)
        except dj.JourneyError:
            raise dj.JourneyError("the quick-call card lists %r" % [c.name for c, _, _ in got])
        dj.check(all(phone and video for _, phone, video in got), "a quick-call row lacks a button: %r" % got)
        s.screenshot("quick-calls")

        # Жанна's phone button by keyboard: a voice call of her room.
        def zhanna_phone(seen):
            row = [e for e in seen if e.role == "push button" and e.name == "Жанна" and e.rect.x > 700]
            return [e for e in seen if e.name == "Позвонить" and row
                    and abs(e.rect.center[1] - row[0].rect.center[1]) < 8 and e.rect.x > row[0].rect.x]
        s.tab_to(pick=zhanna_phone)
        s.key("space")
        placed = dj.wait_until("the voice call started", lambda: backend.requests("callStart"), 20)[0]
        dj.check(placed["body"].get("room") == rooms["Жанна"] and placed["body"].get("video") is False,
                 "the voice call started as %r" % placed["body"])
        s.find("Завершить", role="push button", timeout=15, via="atspi").at_rest().click()
        dj.wait_until("the call screen gone", lambda: not s.find_all("Завершить", role="push button", via="atspi")
                      and not s.find_all("Звонок завершён", via="atspi"), 30)

        # Вера's video button by mouse: a video call of her room.
        dj.wait_until("the quick-call rows back", lambda: len(quick_rows(s)) == 6, 15)
        vera = next(row for row in quick_rows(s) if row[0].name == "Вера")
        vera[2].click()
        placed = dj.wait_until("the video call started", lambda: backend.requests("callStart")[1:], 20)[0]
        dj.check(placed["body"].get("room") == rooms["Вера"] and placed["body"].get("video") is True,
                 "the video call started as %r" % placed["body"])
        s.find("Завершить", role="push button", timeout=15, via="atspi").at_rest().click()
        dj.wait_until("the call screen gone", lambda: not s.find_all("Завершить", role="push button", via="atspi")
                      and not s.find_all("Звонок завершён", via="atspi"), 30)
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
