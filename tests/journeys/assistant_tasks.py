"""Typed requests to the assistant with no model: a task with a day lands in tasks.json,
an agenda and a how-to question are answered, and a choice of two tasks is ticked by
mouse and by keyboard and confirmed, marking only the ticked task done."""

import datetime
import json
import os
import time
import uuid

import dunmar_journey as dj

SINCE_2001 = 978307200


def seed(s):
    now = time.time() - SINCE_2001
    tasks = [
        {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
         "due": "Без срока", "priority": 2, "done": False, "createdAt": now - age,
         "isFresh": False, "dueSuggested": False}
        for title, age in (("Купить хлеб", 10), ("Позвонить Ивану", 20))
    ]
    os.makedirs(s.support_path("Preferences"), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump(tasks, f, ensure_ascii=False)
    # A user past the first-run steps.
    with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}}, f)


def task(s, title):
    return next((t for t in s.tasks_json() or [] if t["title"] == title), None)


def ask(s, request):
    s.find(name="Запрос помощнику", timeout=10, via="atspi").click()
    s.type_text(request)
    s.key("Return")


def tab_to(s, name, role):
    """Presses Tab until the control named `name` has the keyboard focus."""
    s.tab_to(name, role=role)


def tick(s, title):
    return s.find(name=title, role="check box", timeout=10, via="atspi")


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    code, output = s.run("dunmar://assistant")
    dj.check(code == 0, "opening the assistant ended with %d:\n%s" % (code, output))
    s.find(contains="Напишите или скажите", timeout=10)

    # A task with a day.
    ask(s, "задача купить молоко завтра")
    s.wait_diag(r"^команда: task")
    made = dj.wait_until("the task in tasks.json", lambda: task(s, "Купить молоко"), 10)
    dj.check(made.get("dueDate") is not None, "the task has no day: %r" % made)
    tomorrow = datetime.date.today() + datetime.timedelta(days=1)
    due = datetime.datetime.fromtimestamp(made["dueDate"] + SINCE_2001).date()
    dj.check(due == tomorrow, "the task is due %s, not tomorrow %s" % (due, tomorrow))
    dj.check(not made["done"], "the new task is done already")
    s.screenshot("task-made")

    # The agenda of tomorrow names the task.
    ask(s, "что у меня завтра?")
    s.wait_diag(r"^команда: agenda")
    answer = s.find(contains="Дела:", timeout=10, via="atspi")
    dj.check("Купить молоко" in answer.text, "the agenda does not name the task: %r" % answer.text)

    # A how-to question no rule reads is answered from the built-in table.
    ask(s, "что ты умеешь")
    s.find(contains="Помощник понимает: «Напомни…», «Назначь встречу…»", timeout=10, via="atspi")
    s.screenshot("answers")

    # A choice of the two tasks about buying; the call is left out.
    ask(s, "отметь как сделанное купить")
    tick(s, "Купить молоко")
    tick(s, "Купить хлеб")
    dj.check(not s.find_all("Позвонить Ивану", role="check box", via="atspi"), "the call is offered too")
    s.settled("Отметить", "push button")

    # The mouse toggles the bread, Space toggles the milk.
    before = tick(s, "Купить хлеб").checked
    tick(s, "Купить хлеб").click()
    dj.wait_until("the bread's tick toggled by the mouse", lambda: tick(s, "Купить хлеб").checked != before, 5)
    before = tick(s, "Купить молоко").checked
    tab_to(s, "Купить молоко", "check box")
    s.key("space")
    dj.wait_until("the milk's tick toggled by Space", lambda: tick(s, "Купить молоко").checked != before, 5)
    # Leave the milk ticked and the bread not.
    if not tick(s, "Купить молоко").checked:
        s.key("space")
        dj.wait_until("the milk ticked", lambda: tick(s, "Купить молоко").checked, 5)
    if tick(s, "Купить хлеб").checked:
        tick(s, "Купить хлеб").click()
        dj.wait_until("the bread unticked", lambda: not tick(s, "Купить хлеб").checked, 5)
    s.screenshot("choice")

    # Nothing changes until the confirm; Return on it marks only the milk.
    dj.check(not task(s, "Купить молоко")["done"], "the milk was done before the confirm")
    tab_to(s, "Отметить", "push button")
    s.key("Return")
    s.find(contains="Сделано: 1", timeout=10, via="atspi")
    dj.wait_until("the milk done in tasks.json", lambda: task(s, "Купить молоко")["done"], 10)
    dj.check(not task(s, "Купить хлеб")["done"], "the unticked bread was marked done")
    dj.check(not task(s, "Позвонить Ивану")["done"], "the call was marked done")
    # The choice is spent: its confirm is gone.
    dj.wait_until("the confirm gone", lambda: not s.find_all("Отметить", role="push button", via="atspi"), 5)
    s.screenshot("confirmed")


dj.main(journey)
