"""The helper's step of the first run: "Попробуйте" asks for a double tap of right Super
here, in the window; the step clears "helperTutorialSeen", so that the next summon starts
the helper's hints again. Left Super chosen by mouse renames the key in the prompt; a
double tap of it turns the card to "Получилось!" and summons the helper, whose hints
start again."""

import dunmar_journey as dj
import helper_panel as hp


def journey(s):
    # A replayed first run would be the same; this is a new user who saw the hints before.
    s.seed_settings({"helperTutorialSeen": {"bool": True}})
    s.start(timeout=10)
    first = s.find(contains="Шаг 1 из ", timeout=dj.deadline(10))
    steps = int(first.name.split("Шаг 1 из ")[1].split()[0])
    dj.focus_window(s)
    s.key("Return")
    s.find(contains="Шаг 2 из %d" % steps, timeout=dj.deadline(5))
    s.key("Return")
    s.find(contains="Шаг 3 из %d" % steps, timeout=dj.deadline(5))
    s.find("Помощник всегда под рукой", timeout=dj.deadline(5))
    s.find("Попробуйте", timeout=dj.deadline(5), via="atspi")
    s.find("Дважды нажмите «Правый Super» — сейчас, прямо здесь", timeout=dj.deadline(5), via="atspi")
    dj.wait_until("the hints armed again", lambda: hp.preference(s, "helperTutorialSeen") is False, dj.deadline(5))
    s.screenshot("try-it")

    hp.chip(s, "Левый Super").click()
    hp.marked(s, "Левый Super")
    s.find("Дважды нажмите «Левый Super» — сейчас, прямо здесь", timeout=dj.deadline(5), via="atspi")
    dj.wait_until("the call key stored", lambda: hp.preference(s, "helperKey") == 55, dj.deadline(5))
    dj.check(s.find_all("Попробуйте", via="atspi"), "the card turned before any double tap")

    dj.focus_window(s)
    hp.double_tap(s, "Super_L")
    s.wait_diag(r"^настольный помощник: двойное нажатие \(слушает: false, виден: false\)", timeout=dj.deadline(5))
    s.find("Получилось!", timeout=dj.deadline(5), via="atspi")
    s.find(contains="Помощник справа внизу", timeout=dj.deadline(5), via="atspi")
    hp.panel_shown(s, True)
    # The flag cleared, the summon starts the hints from their start.
    s.find(contains="Стоп-стоп! Сначала я вас обучу", timeout=dj.deadline(5), via="atspi")
    dj.check(hp.preference(s, "helperTutorialSeen") is not True, "the summon marked the hints seen")
    s.screenshot("done")

    # Moving on is the flow's own: the step passes whether or not the card turned.
    s.find("Далее", role="push button").click()
    s.find(contains="Шаг 4 из %d" % steps, timeout=dj.deadline(5))
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")


dj.main(journey)
