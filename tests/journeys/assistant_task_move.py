"""A move typed into the desktop inspector's ask box with no model: «Перенеси звонок в
банк на понедельник» moves the task «Позвонить в банк» (its words, «звонок» the kin of
«позвонить») to Monday with its reminder, and adds no task."""

import datetime
import json
import os
import time
import uuid

import dunmar_journey as dj

SINCE_2001 = 978307200


def midnight(day):
    return time.mktime(day.timetuple()) - SINCE_2001


def seed(s):
    now = time.time() - SINCE_2001
    today = datetime.date.today()
    tasks = [
        {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
         "due": "Сегодня", "dueDate": midnight(today), "priority": 2, "done": False, "createdAt": now - age,
         "isFresh": False, "dueSuggested": False}
        for title, age in (("Позвонить в банк", 10), ("Купить молоко", 20))
    ]
    os.makedirs(s.support_path("Preferences"), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump(tasks, f, ensure_ascii=False)
    # A user past the first-run steps.
    with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}}, f)


def task(s, title):
    return next((t for t in s.tasks_json() or [] if t["title"] == title), None)


def reminder_text(s, reminder_id):
    return next((text for path, text in s.calendars().items() if reminder_id.lower() in path.lower()), None)


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    s.find("Сегодня", role="label", timeout=10)
    # The mirror gives each task its reminder.
    bank = dj.wait_until("the bank task's reminder", lambda: (task(s, "Позвонить в банк") or {}).get("reminderID"), 20)
    today = datetime.date.today()
    dj.wait_until("the reminder due today",
                  lambda: today.strftime("%Y%m%d") in (reminder_text(s, bank) or ""), 20)
    milk_before = task(s, "Купить молоко")

    field = s.find(name="Спросите Дунмар…", timeout=10, via="atspi")
    field.click()
    s.type_text("Перенеси звонок в банк на понедельник")
    s.key("Return")
    s.wait_diag(r"^команда: moveTask")
    s.find(contains="Перенесена: Позвонить в банк", timeout=10, via="atspi")

    # Monday ahead: today's weekday counts a week later.
    ahead = (0 - today.weekday()) % 7 or 7
    monday = today + datetime.timedelta(days=ahead)
    def due_day(t):
        return datetime.datetime.fromtimestamp(t["dueDate"] + SINCE_2001).date() if t and "dueDate" in t else None

    try:
        moved = dj.wait_until("the task due on Monday %s" % monday,
                              lambda: (lambda t: t if due_day(t) == monday else None)(task(s, "Позвонить в банк")), 10)
    except dj.JourneyError:
        raise dj.JourneyError("the task is due %s: %r" % (due_day(task(s, "Позвонить в банк")), task(s, "Позвонить в банк")))
    dj.check(moved["reminderID"] == bank, "the task took another reminder: %r" % moved)
    dj.wait_until("the reminder due on Monday",
                  lambda: monday.strftime("%Y%m%d") in (reminder_text(s, bank) or ""), 10)
    titles = [t["title"] for t in s.tasks_json()]
    dj.check(sorted(titles) == ["Купить молоко", "Позвонить в банк"], "the tasks are now %r" % titles)
    dj.check(task(s, "Купить молоко")["dueDate"] == milk_before["dueDate"], "the milk moved too")
    s.screenshot("moved")


dj.main(journey)
