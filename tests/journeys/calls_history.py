"""A seeded call history for the call history page's journeys, on a clock started
(faketime, at a fixed offset for every process of the journey) on Thursday 18 March
2027 at 12:00 in Europe/Moscow, plus the looks those journeys share: the page, its
rows, section titles, the sidebar badge and the files the program writes.

The history, newest first (Moscow time): 09:05 Борис incoming missed (his direct
room); 08:40 Вера incoming missed; 08:10 Борис incoming missed; 07:00 Вера outgoing
video answered, 65 s; yesterday 18:00 Глеб outgoing missed; yesterday 17:00 the group
"Продажи", 2 peers, incoming answered 3 600 s, recorded, its meeting ready; 12 March
10:00 Глеб incoming declined; 11 March 10:00 Вера incoming missed; 4 March 10:00
Борис incoming answered 120 s; 30 December 2026 10:00 Вера incoming answered 245 s.
The seen marker stands at 17 March 12:00."""

import datetime
import json
import os
import time
import faketime
import uuid
from zoneinfo import ZoneInfo

import chat_people as cp
import cloud_peer
import dunmar_journey as dj
import team_world as tw

ZONE = ZoneInfo("Europe/Moscow")
NOON = datetime.datetime(2027, 3, 18, 12, 0, tzinfo=ZONE)
SINCE_2001 = 978307200

ME = "acc-anna"
BORIS = "acc-boris"
VERA = "acc-vera"
GLEB = "acc-gleb"
BORIS_ROOM = "dm:%s:%s" % tuple(sorted((ME, BORIS)))
SALES_ROOM = "grp-prodazhi"
SALES_MEETING = str(uuid.uuid4()).upper()

# The ids of the entries, by their place in the history (0 the newest).
IDS = [str(uuid.uuid4()).upper() for _ in range(10)]


def at(month, day, hour, minute, year=2027):
    return datetime.datetime(year, month, day, hour, minute, tzinfo=ZONE)


def entry(i, peers, name, started, outcome, outgoing=False, video=False, group=False, room=None,
          duration=0, recorded=False, meeting=None):
    e = {"id": IDS[i], "peers": peers, "name": name}
    if room:
        e["room"] = room
    e.update({"outgoing": outgoing, "video": video, "group": group, "startedAt": started.timestamp()})
    if outcome == "answered":
        e["connectedAt"] = started.timestamp() + 5
    e.update({"duration": duration, "outcome": outcome, "recorded": recorded})
    if meeting:
        e["recordedMeetingID"] = meeting
    return e


def entries(boris=BORIS, boris_room=BORIS_ROOM):
    """The history, with Борис's account and direct room as given."""
    BORIS, BORIS_ROOM = boris, boris_room
    return [
        entry(0, [BORIS], "Борис", at(3, 18, 9, 5), "missed", room=BORIS_ROOM),
        entry(1, [VERA], "Вера", at(3, 18, 8, 40), "missed"),
        entry(2, [BORIS], "Борис", at(3, 18, 8, 10), "missed", room=BORIS_ROOM),
        entry(3, [VERA], "Вера", at(3, 18, 7, 0), "answered", outgoing=True, video=True, duration=65),
        entry(4, [GLEB], "Глеб", at(3, 17, 18, 0), "missed", outgoing=True),
        entry(5, [BORIS, VERA], "Продажи", at(3, 17, 17, 0), "answered", group=True, room=SALES_ROOM,
              duration=3600, recorded=True, meeting=SALES_MEETING),
        entry(6, [GLEB], "Глеб", at(3, 12, 10, 0), "declined"),
        entry(7, [VERA], "Вера", at(3, 11, 10, 0), "missed"),
        entry(8, [BORIS], "Борис", at(3, 4, 10, 0), "answered", duration=120),
        entry(9, [VERA], "Вера", at(12, 30, 10, 0, year=2026), "answered", duration=245),
    ]


def sales_meeting():
    """The analysed meeting the "Продажи" call became."""
    started = at(3, 17, 17, 0).timestamp() - SINCE_2001
    return {"id": SALES_MEETING, "title": "Звонок: Продажи", "createdAt": started + 5, "duration": 3600,
            "status": "ready", "source": "call", "contact": "Продажи",
            "speakers": [{"id": 0, "name": "Я", "color": 0}, {"id": 1, "name": "Борис", "color": 1}],
            "turns": [{"id": 0, "speaker": 0, "start": 0, "end": 30, "text": "Обсудим план продаж."},
                      {"id": 1, "speaker": 1, "start": 30, "end": 60, "text": "Отчёт пришлю в пятницу."}],
            "summary": "Обсудили план продаж на квартал.", "decisions": ["План на квартал принят"],
            "questions": [], "stages": []}


def seed(s, history=True, seen=at(3, 17, 12, 0), mascot=None, boris=BORIS, boris_room=BORIS_ROOM):
    """Lays out the program's home: onboarded, the history and its meeting (unless
    history is False; Борис's account and room as given), the seen marker, and the
    mascot style when given."""
    values = {"onboarded": {"bool": True}, "trainAsked": {"bool": True}}
    if seen is not None:
        values["callLogSeen"] = {"real": seen.timestamp()}
    if mascot is not None:
        values["mascotStyle"] = {"text": mascot}
    s.seed_settings(values)
    if not history:
        return
    os.makedirs(s.support_path("meetings"), exist_ok=True)
    with open(s.support_path("calls.json"), "w", encoding="utf-8") as f:
        json.dump(entries(boris, boris_room), f, ensure_ascii=False)
    with open(s.support_path("meetings", SALES_MEETING + ".json"), "w", encoding="utf-8") as f:
        json.dump(sales_meeting(), f, ensure_ascii=False)


def clock_env(moment=NOON):
    """The environment that starts a process's clock at `moment` now, and every later
    process of the journey on the same clock (one offset from the real time)."""
    offset = int(round(moment.timestamp() - time.time()))
    return faketime.env(zone="Europe/Moscow", FAKETIME="%+d" % offset)


def fake_now(env):
    """The moment the program's clock reads now, for a clock made by clock_env()."""
    return datetime.datetime.fromtimestamp(time.time() + int(env["FAKETIME"]), ZONE)


def start(s, moment=NOON, env=None, timeout=20):
    clock = clock_env(moment)
    s.start(env=dict(clock, **(env or {})), timeout=timeout)
    s.wait_diag(r"^запуск", timeout=20)
    return clock


def history(s):
    text = s.read("calls.json")
    return json.loads(text) if text else []


def seen_marker(s):
    """The stored seen marker in seconds since 1970, or None."""
    value = cp.settings(s).get("callLogSeen")
    return value.get("real", value.get("int")) if isinstance(value, dict) else None


def sidebar_entry(s, title, seen=None):
    seen = s.elements() if seen is None else seen
    return next((e for e in seen if e.name == title and e.role == "push button" and e.rect.x < 240
                 and e.rect.w and e.rect.h), None)


def sidebar_badge(s, title="Звонки"):
    """The count on a sidebar entry, or "" without one."""
    seen = s.elements()
    found = sidebar_entry(s, title, seen)
    dj.check(found is not None, "no sidebar entry «%s»" % title)
    return next((e.name for e in seen if e.name.isdigit() and e.rect.w and found.rect.contains(e.rect)), "")


def open_page(s):
    """Chooses "Звонки" in the sidebar by mouse; the page's subtitle shows."""
    dj.wait_until("the sidebar's «Звонки»", lambda: sidebar_entry(s, "Звонки"), 20).click()
    s.find("Голос и видео в переписке Дунмара", timeout=15, via="atspi")


def headings(s):
    """The page's section titles, top to bottom, as the tree names them."""
    titles = {"Сегодня", "Вчера"}
    found = [e for e in s.elements() if e.role == "heading" and e.rect.w and e.rect.h
             and (e.name in titles or e.name[:1].isdigit() or ", " in e.name)]
    return [e.name for e in sorted(found, key=lambda e: e.rect.y)]


def rows(s, seen=None):
    """The history rows shown, top to bottom, by their accessible names."""
    seen = s.elements() if seen is None else seen
    found = [e for e in seen if e.role == "push button" and e.rect.w and e.rect.h and e.rect.x >= 240
             and any(e.name.startswith(n + ", ") for n in ("Борис", "Вера", "Глеб", "Продажи"))]
    return sorted(found, key=lambda e: e.rect.y)


def row(s, start, timeout=10):
    """The history row whose name starts with `start`, once shown."""
    return dj.wait_until("the history row %r" % start,
                         lambda: next((e for e in rows(s) if e.name.startswith(start)), None), timeout)


def labels(s, text):
    return [e for e in s.elements() if e.name == text and e.rect.w and e.rect.h]


def red_pixels(s, rect):
    """How many pixels inside rect are of the page's alert and danger reds: bright, red
    well above both other channels (the text's subpixel fringes are darker)."""
    data = s.display.pixels(rect)
    return sum(1 for i in range(0, len(data), 4) if data[i + 2] >= 200 and data[i + 2] - max(data[i], data[i + 1]) > 60)


def text_column(row):
    """The part of a history row right of its avatar (44 points from 12 in) and left of
    its analysis chip's place."""
    r = row.rect
    return dj.Rect(r.x + 64, r.y, r.w - 64 - 90, r.h)


def anna_and_boris(s, backend, sound, code, team):
    """Анна in the team with her nick, and Борис as a chat peer of his own that can
    call her; returns Борис and their direct room."""
    tw.start_member(s, backend, "Анна", 1, code, team, timeout=20, env=dict(sound, DUNMAR_CALL_LOOPBACK="1"))
    cp.take_nick(s, backend)
    boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris", team=code, call_tone=550)
    dj.wait_until("Борис in the team", lambda: [
        r for r in backend.requests("joinTeam") if r["status"] == 200][1:], 20)
    return boris, boris.open_room(cp.NICK)
