"""The desktop inspector's ask box: a typed request goes to the assistant, the task it
asks for lands in tasks.json, and the box shows the reply's title and detail."""

import json
import os

import dunmar_journey as dj


def seed(s):
    # A user past the first-run steps.
    os.makedirs(s.support_path("Preferences"), exist_ok=True)
    with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}}, f)


def task(s, title):
    return next((t for t in s.tasks_json() or [] if t["title"] == title), None)


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    s.find("Сегодня", role="label", timeout=10)

    # Blanks send nothing.
    field = s.find(name="Спросите Дунмар…", timeout=10, via="atspi")
    field.click()
    s.type_text("   ")
    s.key("Return")
    dj.check(not s.sees("Думаю", timeout=1, via="atspi"), "blanks were sent")
    s.key("ctrl+a")
    s.key("BackSpace")

    s.type_text("задача купить молоко завтра")
    s.key("Return")
    s.wait_diag(r"^команда: task")
    dj.wait_until("the task in tasks.json", lambda: task(s, "Купить молоко"), 10)
    answer = s.find(contains="Срок:", timeout=10, via="atspi")
    # The title, then the detail on a line of its own (the text view reports a paragraph break).
    lines = answer.text.replace("\u2029", "\n").split("\n")
    dj.check(lines[0] == "Купить молоко" and lines[1].startswith("Срок: "),
             "the answer is not the reply's title and detail: %r" % answer.text)
    # A task due on a day shows no time of day.
    dj.check(":" not in lines[1][len("Срок: "):], "a day-only task shows a time: %r" % lines[1])
    s.screenshot("answered")


dj.main(journey)
