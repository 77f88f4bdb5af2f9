"""A meeting recorded from the Today pane's row menu («Записать совещание»): the event's
attendees the people list lacks join it before the recording starts, the recording
sheet opens, folded away the sidebar's "Идёт запись" brings it back, and the stored
meeting takes the event's title; the user's own recognition
server (scripted on 127.0.0.1) hears it, in the journey's own sound server."""

import datetime
import json
import os

import dunmar_journey as dj
from sound_server import Recogniser, sound_server

SPOKEN = "Начнём планёрку. Иван готовит смету к пятнице."


def seed_calendar(s):
    folder = s.support_path("calendars", "work")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "calendar.json"), "w") as f:
        json.dump({"title": "Работа", "kind": "events", "type": "local"}, f)
    now = datetime.datetime.now(datetime.timezone.utc)
    stamp = lambda t: t.strftime("%Y%m%dT%H%M%SZ")
    with open(os.path.join(folder, "planning.ics"), "w", encoding="utf-8") as f:
        f.write("\r\n".join([
            "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//journey//EN", "BEGIN:VEVENT",
            "UID:planning-1", "DTSTAMP:" + stamp(now), "DTSTART:" + stamp(now - datetime.timedelta(minutes=5)),
            "DTEND:" + stamp(now + datetime.timedelta(minutes=55)), "SUMMARY:Планёрка отдела",
            "ATTENDEE;CN=Иван Петров:mailto:ivan@example.org",
            "ATTENDEE;CN=Ольга Смирнова:mailto:olga@example.org",
            "END:VEVENT", "END:VCALENDAR", ""]))


def people_names(s):
    text = s.read("people.json")
    return [p["name"] for p in json.loads(text)] if text else []


def ready_meeting(s):
    for text in dj.file_texts(s.support_path("meetings", "*.json")).values():
        record = json.loads(text)
        if record.get("status") == "ready":
            return record
    return None


def journey(s):
    server, env = sound_server()
    recogniser = Recogniser(SPOKEN)
    try:
        s.seed_settings({"onboarded": {"bool": True}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})
        seed_calendar(s)
        s.start(env=env, timeout=15)
        # The today pane's row: the plans tab lists the same meeting among its coming ones.
        rows = s.at_rest("the meeting's rows", lambda: s.find_all(contains="Планёрка отдела", role="list item",
                                                                  via="atspi"), 15)
        row = max(rows, key=lambda e: e.rect.x)
        s.screenshot("today")
        row.click(button=3)
        # The row's menu item; the plans tab's record button has the same words.
        s.find("Записать совещание", role="menu item", timeout=5, via="atspi").click()
        s.wait_diag(r"^запись началась: meeting$", timeout=15)
        names = dj.wait_until("the attendees in people.json",
                              lambda: (lambda n: n if len(n) == 2 else None)(people_names(s)), 10)
        dj.check(names == ["Ольга Смирнова", "Иван Петров"], "people: %r" % names)
        s.find("Закончить", role="push button", timeout=15, via="atspi")
        s.screenshot("recording")
        # Folded away, the sidebar's "Идёт запись" brings the recording back.
        s.find("Свернуть", role="push button", timeout=5, via="atspi").click()
        dj.wait_until("the sheet folded", lambda: not s.find_all("Закончить", role="push button", via="atspi"), 10)
        s.find("Идёт запись", role="push button", timeout=5, via="atspi").click()
        s.find("Закончить", role="push button", timeout=10, via="atspi").click()  # where the sheet came to rest
        s.find("План готов", timeout=60, via="atspi")
        record = dj.wait_until("the ready meeting", lambda: ready_meeting(s), 10)
        dj.check(record["title"] == "Планёрка отдела", "title %r" % record["title"])
        dj.check(len(people_names(s)) == 2, "people changed while recording: %r" % people_names(s))
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        recogniser.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
