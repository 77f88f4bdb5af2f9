"""What the briefing journeys put on disk before the program starts: tasks with due
moments and timed calendar meetings, all moments in UTC."""

import datetime
import json
import os

import calendar_seed
import faketime
import plan_store

SINCE_2001 = 978307200


def stamp(moment):
    return moment.timestamp() - SINCE_2001


def seed_tasks(s, tasks):
    """tasks: (title, priority 1 urgent … 3 later, due moment or None)."""
    os.makedirs(s.support_path(), exist_ok=True)
    created = datetime.datetime(2026, 12, 1, 9, 0, tzinfo=datetime.timezone.utc)
    rows = []
    for title, priority, due in tasks:
        row = {"id": plan_store.new_id(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
               "due": "Без срока", "priority": priority, "done": False, "createdAt": stamp(created),
               "isFresh": False, "dueSuggested": False}
        if due is not None:
            row["dueDate"] = stamp(due)
        rows.append(row)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump(rows, f, ensure_ascii=False)


def seed_meetings(s, meetings):
    """meetings: (uid, title, start, minutes)."""
    folder = calendar_seed.calendar_folder(s)
    for uid, title, start, minutes in meetings:
        calendar_seed.write_event(folder, uid, calendar_seed.timed(start, minutes) + ["SUMMARY:" + title], stamp=start)


def faketime_env(start):
    """The program's clock started at `start` (UTC) and running on, in UTC."""
    return faketime.env(zone="UTC", FAKETIME=start.strftime("@%Y-%m-%d %H:%M:%S"))
