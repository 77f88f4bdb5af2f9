"""A seeded calendar folder and dossier for the coming-meetings journeys: one local
events calendar made the default, timed events written as iCalendar files, and people
written into the dossier file."""

import datetime
import glob
import json
import os
import uuid


def utc(t):
    return t.astimezone(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")


def local_calendar(s, name, title, kind):
    """The local calendar `name` of `kind` ("events" or "reminders"), made the default
    for its kind; returns its folder."""
    folder = s.support_path("calendars", name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "calendar.json"), "w") as f:
        json.dump({"title": title, "kind": kind, "type": "local"}, f)
    with open(s.support_path("calendars", "defaults.json"), "w") as f:
        json.dump({kind: name}, f)
    return folder


def calendar_folder(s):
    """The local events calendar "Работа", made the default; returns its folder."""
    return local_calendar(s, "work", "Работа", "events")


def timed(start, minutes):
    """The start and end lines of an event of `minutes` from `start` (aware)."""
    return ["DTSTART:" + utc(start), "DTEND:" + utc(start + datetime.timedelta(minutes=minutes))]


def write_event(folder, uid, lines, stamp=None):
    """One event's iCalendar file: its UID and stamp (now unless given), then `lines`;
    returns its path."""
    path = os.path.join(folder, uid + ".ics")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\r\n".join(["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//journey//EN", "BEGIN:VEVENT",
                              "UID:" + uid, "DTSTAMP:" + utc(stamp or datetime.datetime.now().astimezone())]
                             + lines + ["END:VEVENT", "END:VCALENDAR", ""]))
    return path


def seed_calendar(s, events):
    """Each event a dict of uid, title, start (aware), minutes and optional people;
    returns the paths of the files written, by uid."""
    folder = calendar_folder(s)
    paths = {}
    for e in events:
        lines = timed(e["start"], e.get("minutes", 60)) + ["SUMMARY:" + e["title"]]
        lines += ["ATTENDEE;CN=%s:mailto:p%d@example.org" % (name, i) for i, name in enumerate(e.get("people", []))]
        paths[e["uid"]] = write_event(folder, e["uid"], lines)
    return paths


def event_files(s):
    return glob.glob(s.support_path("calendars", "*", "*.ics"))


def unfolded(path):
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\r\n ", "").replace("\n ", "")
    # iCalendar escapes commas and semicolons in text values.
    return text.replace("\\,", ",").replace("\\;", ";")


def seed_people(s, people):
    """Each person a (name, notes) pair; the first is the newest."""
    records = [{"id": str(uuid.uuid4()).upper(), "name": name, "company": "", "role": "", "email": "",
                "metWhere": "", "notes": [{"id": str(uuid.uuid4()).upper(), "text": text, "date": 800000000}
                                          for text in notes],
                "createdAt": 800000000}
               for name, notes in people]
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump(records, f, ensure_ascii=False)


def people_names(s):
    with open(s.support_path("people.json"), encoding="utf-8") as f:
        return [p["name"] for p in json.load(f)]
