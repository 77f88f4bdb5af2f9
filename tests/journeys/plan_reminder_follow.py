"""A plan task follows its reminder: "Этап в Напоминания" puts the first stage's two
tasks in the reminders; "Сделать макет" is ticked in the reminders tab; after the window
comes back from the background (an activation) the meeting's file holds the task done
and its plan shows "1 из 3"; the other task stays open."""

import json
import time

import dunmar_journey as dj
import plan_store as ps


def stored_tasks(s, m):
    with open(s.support_path("meetings", m["id"] + ".json"), encoding="utf-8") as f:
        return {t["title"]: t for stage in json.load(f)["stages"] for t in stage["tasks"]}


def reminder_texts(s):
    return [text for text in dj.file_texts(s.support_path("calendars", "*", "*.ics")).values()
            if "BEGIN:VTODO" in text]


def reminder_of(s, title):
    return next((text for text in reminder_texts(s) if "SUMMARY:" + title in text.replace("\n ", "")), None)


def journey(s):
    m = ps.planning()
    ps.seed(s, [m])
    prog = s.start(timeout=10)
    dj.finish_first_run(s)
    ps.open_plan(s, dj, m)
    s.find("Этап в Напоминания", role="push button", timeout=5).click()
    dj.wait_until("the stage's two reminders", lambda: len(reminder_texts(s)) == 2 or None, 10)
    dj.wait_until("the stage's tasks naming their reminders", lambda: all(
        stored_tasks(s, m)[title].get("reminderID") for title in ("Прислать смету", "Сделать макет")) or None, 5)

    # Ticked in the reminders tab, with the mouse.
    s.find("Напоминания", role="push button", timeout=5).click()
    if s.sees("Разрешить", timeout=2):
        s.find(contains="Разрешить", timeout=5).click()
    dj.control_in_row(s, "Сделать макет", ("Отметить", "Снять отметку")).click()
    dj.wait_until("the reminder completed", lambda: "STATUS:COMPLETED" in (reminder_of(s, "Сделать макет") or "")
                  or None, 5)
    dj.check(not stored_tasks(s, m)["Сделать макет"]["done"], "the plan task was done before an activation")

    # An activation back from the background refreshes when more than 5 s passed since
    # the one at the start.
    dj.wait_until("more than 5 s since the first activation",
                  lambda: time.monotonic() - prog.started - s.window_after > 6, 15)
    s.minimise()
    s.wait_diag(r"^в фоне$")
    s.restore()
    dj.wait_until("the plan task done", lambda: stored_tasks(s, m)["Сделать макет"]["done"] or None, 10)
    dj.check(not stored_tasks(s, m)["Прислать смету"]["done"], "the other task of the stage became done")
    ps.open_plan(s, dj, m)
    s.find("1 из 3", timeout=5)
    s.screenshot("followed")


dj.main(journey)
