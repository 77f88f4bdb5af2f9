"""Working a meeting's plan over a seeded meeting: a tick reaches the meeting's file, its
progress and the task of the task list made from it; a stage's bell and "Весь план в Напоминания" make
reminder files, due at the default remind hour (9:00) of a task's due day; a task removed from its details and one by a swipe leave the file, and a
stage left empty goes."""

import json
import time

import dunmar_journey as dj
import plan_store as ps


def stored(s, m):
    with open(s.support_path("meetings", m["id"] + ".json"), encoding="utf-8") as f:
        return json.load(f)


def titles(s, m):
    return [[t["title"] for t in stage["tasks"]] for stage in stored(s, m)["stages"]]


def task_line(s, title):
    """The task's text button (its title, then its line)."""
    return s.find(contains=title + ", ", role="push button", timeout=5, via="atspi")


def beside(s, title, names):
    """A control named one of `names` on the task's line."""
    line = task_line(s, title)
    top, bottom = line.rect.y - 10, line.rect.y + line.rect.h + 10

    def found():
        for e in s.find_all(via="atspi"):
            if e.name in names and top <= e.rect.y + e.rect.h // 2 <= bottom:
                return e
        return None
    return dj.wait_until("%s beside %s" % ("/".join(names), title), found, 5)


def mark(s, title):
    return beside(s, title, [title])


def reminder_files(s):
    return [path for path, text in dj.file_texts(s.support_path("calendars", "*", "*.ics")).items()
            if "BEGIN:VTODO" in text]


def due_lines(s, title):
    """The DUE lines of the reminder file of the task with that title."""
    for path in reminder_files(s):
        with open(path, encoding="utf-8") as f:
            lines = f.read().replace("\n ", "").splitlines()
        if "SUMMARY:" + title in lines:
            return [line for line in lines if line.startswith("DUE")]
    return None


def journey(s):
    m = ps.planning()
    launch = m["stages"][1]
    m["stages"].insert(1, {"id": ps.new_id(), "title": "Разбор", "goal": "",
                           "tasks": [ps.task("Собрать отзывы"), ps.task("Разослать итоги")]})
    ps.seed(s, [m])
    # A task of the task list made from the plan's first task.
    made = {"id": ps.new_id(), "title": "Прислать смету", "source": "manual", "sourceLabel": "План",
            "due": "Без срока", "priority": 2, "done": False, "createdAt": m["createdAt"], "isFresh": False,
            "dueSuggested": False, "planTaskID": m["stages"][0]["tasks"][0]["id"], "meetingID": m["id"]}
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump([made], f, ensure_ascii=False)
    s.start(timeout=10)
    dj.finish_first_run(s)
    ps.open_plan(s, dj, m)

    # A tick reaches the file, the progress and the task made from it.
    mark(s, "Прислать смету").click()
    dj.wait_until("the tick stored", lambda: stored(s, m)["stages"][0]["tasks"][0]["done"] is True, 5)
    s.find("1 из 5", timeout=5)
    dj.wait_until("the task list follows", lambda: any(
        t["id"] == made["id"] and t.get("done") for t in json.loads(s.read("tasks.json") or "[]")), 5)

    # A stage's bell, then the whole plan, to the reminders.
    before = len(reminder_files(s))
    s.find("Этап в Напоминания", role="push button", timeout=5).click()
    dj.wait_until("the stage's reminders", lambda: len(reminder_files(s)) > before or None, 10)
    s.scroll_until_shown(contains="Весь план в Напоминания", role="push button", at=(700, 600)).click()
    dj.wait_until("the plan's reminders", lambda: len(reminder_files(s)) >= before + 4 or None, 10)
    s.find(contains="Убрать план из Напоминаний", role="push button", timeout=5)
    due = due_lines(s, launch["tasks"][0]["title"])
    dj.check(due is not None and len(due) == 1 and "T090000" in due[0], "the dated task's reminder: %r" % (due,))
    dj.check(due_lines(s, "Собрать отзывы") == [], "an undated task's reminder has a due date")
    s.screenshot("reminders")

    # One task removed from its details, the other of its stage by a swipe: the stage goes.
    s.scroll_until_shown(contains="Собрать отзывы, ", role="push button", at=(700, 400), notches=-3).click()
    s.find("Убрать из плана", role="push button", timeout=5).click()
    dj.wait_until("the task gone", lambda: "Собрать отзывы" not in sum(titles(s, m), []) or None, 5)
    line = task_line(s, "Разослать итоги")
    y = line.rect.y + line.rect.h // 2
    start = line.rect.x + line.rect.w - 40
    s.drag((start, y), (start - int(line.rect.w * 0.7), y))
    dj.wait_until("the stage gone", lambda: len(titles(s, m)) == 2 or None, 5)
    dj.check(titles(s, m) == [["Прислать смету", "Сделать макет"], [launch["tasks"][0]["title"]]],
             "the plan left: %r" % titles(s, m))
    s.screenshot("removed")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
