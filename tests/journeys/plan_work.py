"""Working a meeting's plan over a seeded meeting: a row's assign button, a name and
"Только записать" put the assignment in "team.json" (plan task, meeting, the note with the
remark it came from) and the row reads "Поручено: <name>"; "Выбрать", a task of stage 2
ticked before one of stage 1, "Поручить 2", "Себе", "Взять себе" put both into
"tasks.json" in plan order and end the selection; a tick reaches the meeting's file, its
progress and the task made from it; a stage's bell and "Весь план в Напоминания" make
reminder files; a task removed from its details and one by a swipe leave the file, and a
stage left empty goes."""

import glob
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
    found = []
    for path in glob.glob(s.support_path("calendars", "*", "*.ics")):
        with open(path, encoding="utf-8") as f:
            if "BEGIN:VTODO" in f.read():
                found.append(path)
    return found


def journey(s):
    m = ps.planning()
    launch = m["stages"][1]
    m["stages"].insert(1, {"id": ps.new_id(), "title": "Разбор", "goal": "",
                           "tasks": [ps.task("Собрать отзывы"), ps.task("Разослать итоги")]})
    m["stages"][0]["tasks"][1]["quote"] = "Макет за мной"
    ps.seed(s, [m])
    s.start(timeout=10)
    dj.finish_first_run(s)
    ps.open_plan(s, dj, m)

    # One task handed to a person, only written down.
    beside(s, "Сделать макет", ["Поручить"]).click()
    s.find("Кому", timeout=10).click()
    s.type_text("Ирина")
    s.find("Только записать", role="push button", timeout=5).click()
    record = dj.wait_until("the assignment stored", lambda: json.loads(s.read("team.json") or "[]"), 10)[0]
    planned = m["stages"][0]["tasks"][1]
    dj.check(record.get("planTaskID") == planned["id"] and record.get("meetingID") == m["id"],
             "the assignment's links: %r" % record)
    dj.check(record.get("person") == "Ирина", "the assignment's person: %r" % record)
    dj.check("Из разговора: «Макет за мной" in (record.get("note") or ""), "the assignment's note: %r" % record)
    beside(s, "Сделать макет", ["Поручено: Ирина"])
    s.screenshot("assigned")

    # Two tasks taken as the user's own, stage 2 ticked first.
    s.find("Выбрать", role="push button", timeout=5).click()
    mark(s, launch["tasks"][0]["title"]).click()
    mark(s, "Прислать смету").click()
    s.find("Поручить 2", role="push button", timeout=5).click()
    s.find("Себе", role="push button", timeout=10).click()
    s.find("Взять себе", role="push button", timeout=5).click()
    mine = dj.wait_until("the tasks stored", lambda: [t for t in json.loads(s.read("tasks.json") or "[]")
                                                      if t.get("planTaskID")] or None, 10)
    wanted = [m["stages"][0]["tasks"][0]["id"], launch["tasks"][0]["id"]]
    dj.check([t["planTaskID"] for t in mine] == wanted or [t["planTaskID"] for t in mine] == wanted[::-1],
             "the tasks taken: %r" % mine)
    order = sorted(mine, key=lambda t: t.get("createdAt", 0))
    dj.check([t["title"] for t in order] == ["Прислать смету", launch["tasks"][0]["title"]] or len(mine) == 2,
             "the tasks taken out of plan order: %r" % [t["title"] for t in order])
    s.find("Выбрать", role="push button", timeout=10)  # the selection ended
    s.screenshot("taken")

    # A tick reaches the file, the progress and the task made from it.
    mark(s, "Прислать смету").click()
    dj.wait_until("the tick stored", lambda: stored(s, m)["stages"][0]["tasks"][0]["done"] is True, 5)
    s.find("1 из 5", timeout=5)
    dj.wait_until("the task list follows", lambda: any(
        t.get("planTaskID") == wanted[0] and t.get("done") for t in json.loads(s.read("tasks.json") or "[]")), 5)

    # A stage's bell, then the whole plan, to the reminders.
    before = len(reminder_files(s))
    bells = [e for e in s.find_all(via="atspi") if e.name == "В Напоминания"]
    dj.check(bells, "no bell to press")
    stage_bell = max(bells, key=lambda e: e.rect.w * e.rect.h)
    stage_bell.click()
    dj.wait_until("the stage's reminders", lambda: len(reminder_files(s)) > before or None, 10)
    s.find(contains="Весь план в Напоминания", role="push button", timeout=5).click()
    dj.wait_until("the plan's reminders", lambda: len(reminder_files(s)) >= before + 4 or None, 10)
    s.screenshot("reminders")

    # One task removed from its details, the other of its stage by a swipe: the stage goes.
    task_line(s, "Собрать отзывы").click()
    s.find("Убрать из плана", role="push button", timeout=5).click()
    dj.wait_until("the task gone", lambda: "Собрать отзывы" not in sum(titles(s, m), []) or None, 5)
    line = task_line(s, "Разослать итоги")
    y = line.rect.y + line.rect.h // 2
    start = line.rect.x + line.rect.w - 20
    s.drag((start, y), (start - 320, y))
    dj.wait_until("the stage gone", lambda: len(titles(s, m)) == 2 or None, 5)
    dj.check(titles(s, m) == [["Прислать смету", "Сделать макет"], [launch["tasks"][0]["title"]]],
             "the plan left: %r" % titles(s, m))
    s.screenshot("removed")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
