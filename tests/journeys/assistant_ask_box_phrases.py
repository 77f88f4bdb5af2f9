"""Phrases typed into the desktop inspector's ask box: a meeting with Олег is made, then
«перенеси встречу с Олегом на пятницу» leaves exactly one meeting, on the coming Friday
at its old time, and the box's «Отменить» brings the old meeting's very file back;
«каждый понедельник отчёт» makes one weekly reminder (RRULE on Mondays), no task."""

import datetime
import json
import os
import re

import dunmar_journey as dj


def seed(s):
    # A user past the first-run steps.
    os.makedirs(s.support_path("Preferences"), exist_ok=True)
    with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}}, f)


def files_with(s, kind):
    return {path: text for path, text in s.calendars().items() if "BEGIN:" + kind in text}


def start_of(text):
    """The local day and time of an event's DTSTART, as written."""
    m = re.search(r"^DTSTART[^:\r\n]*:(\d{8})T(\d{4})", text, re.M)
    return (datetime.datetime.strptime(m.group(1), "%Y%m%d").date(), m.group(2)) if m else None


def ask(s, request):
    s.find(name="Спросите Дунмар…", timeout=10, via="atspi").click()
    s.type_text(request)
    s.key("Return")


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    s.find("Сегодня", role="label", timeout=10)

    # "На пятницу" is the coming Friday, a week on when today is one.
    today = datetime.date.today()
    friday = today + datetime.timedelta(days=(4 - today.weekday()) % 7 or 7)
    made_on = "послезавтра" if today + datetime.timedelta(days=1) == friday else "завтра"
    ask(s, "встреча с Олегом %s в 15" % made_on)
    dj.wait_until("the meeting's file", lambda: len(files_with(s, "VEVENT")) == 1, 10)
    (old_path, old_text), = files_with(s, "VEVENT").items()
    dj.check(start_of(old_text)[1] == "1500", "the meeting is not at 15:00: %r" % (start_of(old_text),))
    dj.check(start_of(old_text)[0] != friday, "the meeting was made on the Friday it moves to")

    ask(s, "перенеси встречу с Олегом на пятницу")
    s.wait_diag(r"^команда: moveMeeting")
    s.find(contains="Перенесена: Встреча с Олегом", timeout=10, via="atspi")
    moved = dj.wait_until("the old file gone", lambda: (lambda f: f if old_path not in f else None)(files_with(s, "VEVENT")), 10)
    dj.check(len(moved) == 1, "not exactly one meeting after the move: %r" % list(moved))
    (_, moved_text), = moved.items()
    dj.check(start_of(moved_text) == (friday, "1500"),
             "the meeting is not on Friday %s at 15:00: %r" % (friday, start_of(moved_text),))
    dj.check("SUMMARY:Встреча с Олегом" in moved_text, "the moved meeting lost its title:\n%s" % moved_text)
    s.screenshot("moved")

    s.find(name="Отменить", role="push button", timeout=10, via="atspi").click()
    s.find(contains="Отменил", timeout=10, via="atspi")
    dj.wait_until("the old meeting's very file back", lambda: files_with(s, "VEVENT") == {old_path: old_text}, 10)
    s.screenshot("undone")

    ask(s, "каждый понедельник отчёт")
    s.wait_diag(r"^команда: reminder")
    todo = dj.wait_until("the reminder's file", lambda: files_with(s, "VTODO"), 10)
    dj.check(len(todo) == 1, "not one reminder: %r" % list(todo))
    (_, todo_text), = todo.items()
    dj.check("SUMMARY:Отчёт" in todo_text, "the reminder's title:\n%s" % todo_text)
    dj.check(re.search(r"^RRULE:FREQ=WEEKLY(;INTERVAL=1)?;BYDAY=MO\r?$", todo_text, re.M),
             "the reminder does not repeat on Mondays:\n%s" % todo_text)
    dj.check(not any(t["title"] == "Отчёт" for t in s.tasks_json() or []), "a one-off task was made as well")
    s.screenshot("repeating")


dj.main(journey)
