"""The floating helper from any window: typing summons nothing and reaches no log line;
a double tap of right Super shows its panel with the greeting that names the talk key; a request typed in the panel's field runs
through the assistant, its task lands in tasks.json and the panel shows the answer; a
second double tap hides the panel."""

import json
import os

import dunmar_journey as dj

GREETING = "Я тут. Держите правый Alt и говорите — или напишите мне ✎"
REQUEST = "Поставь задачу позвонить Борису завтра"


def seed(s):
    # A user past the first-run steps who has seen the helper's tour.
    os.makedirs(s.support_path("Preferences"), exist_ok=True)
    with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}, "helperTutorialSeen": {"bool": True}}, f)


def double_tap(s):
    # Two taps well inside the double-tap window, each a press and a release.
    s.key("Super_R")
    s.key("Super_R")


def task(s):
    return next((t for t in s.tasks_json() or [] if "борис" in t["title"].lower()), None)


def windows(s):
    """The program's windows on screen: the main window, and the panel while it shows."""
    return [w for w in s.windows() if w["pid"] == s.program.pid]


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^настольный помощник: готов, клавиша 54, доступ есть", timeout=dj.deadline(10))
    dj.check(not s.sees(GREETING, timeout=0.5, via="atspi"), "the panel showed before any summon")

    # Typing in the window is no summon, and what was typed reaches no log line.
    s.find(name="Спросите Дунмар…", timeout=10, via="atspi").click()
    s.type_text("тайна 42 Super")
    s.key("ctrl+a")
    s.key("BackSpace")
    s.key("Escape")

    double_tap(s)
    s.wait_diag(r"^настольный помощник: двойное нажатие \(слушает: false, виден: false\)", timeout=dj.deadline(5))
    # The keys typed before reached the bridge first, in order: none of them summoned,
    # and none is in the log.
    dj.check(s.diag_log().count("двойное нажатие") == 1, "typing summoned the helper")
    dj.check("тайна" not in s.diag_log(), "the typed text reached diag.log")
    s.find(GREETING, timeout=dj.deadline(5), via="atspi")
    s.screenshot("greeting")

    # The panel takes the keyboard only once its field is clicked.
    s.find("Написать помощнику", role="push button", timeout=5, via="atspi").click()
    s.find("Напишите: «напомни в 10 позвонить»", timeout=5, via="atspi").click()
    s.type_text(REQUEST)
    s.key("Return")
    s.wait_diag(r"^команда: task", timeout=dj.deadline(10))
    found = dj.wait_until("the task in tasks.json", lambda: task(s), dj.deadline(10))
    s.find(contains="Срок:", timeout=dj.deadline(5), via="atspi")
    s.screenshot("answer")
    dj.check(len(windows(s)) == 2, "the panel is not a window of its own: %r" % windows(s))

    double_tap(s)
    s.wait_diag(r"^настольный помощник: двойное нажатие \(слушает: false, виден: true\)", timeout=dj.deadline(5))
    dj.wait_until("the panel hidden", lambda: len(windows(s)) == 1, dj.deadline(5))


dj.main(journey)
