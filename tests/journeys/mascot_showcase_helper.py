"""The helper's scenarios of the showcase page, with the helper plug-in loaded, for a
user who has not seen the helper's tour. The row "Помощник по двойному нажатию — запись,
разбор, готово" by mouse: the banner with that title, and the helper's panel comes up
and plays its states in order, "Слушаю…", the recording "Записываю заметку · 0:03" to
"0:06" with "Нажмите на меня или дважды правый Super — закончить", "Разбираю заметку…",
"Заметка готова — она в «Задачах»" and "Ещё что-нибудь?"; the banner goes when they end.
The row "Помощник по двойному нажатию — обучение" by Tab and Return: the panel starts the
tour ("Стоп-стоп! Сначала я вас обучу — пара минут…", then step 1), "helperTutorialSeen"
still unset; the double tap of right Super that skips the tour, as its first line says,
ends it with "Всё, вы готовы! Держите правый Alt и говорите — я рядом" and "helperTutorialSeen"
true, and the banner goes when the scenario's time is up."""

import time

import dunmar_journey as dj
import helper_panel as hp
import showcase_page as sp

STATES_ROW = "Помощник по двойному нажатию — запись, разбор, готово"
LESSONS_ROW = "Помощник по двойному нажатию — обучение"
HINT = "Нажмите на меня или дважды правый Super — закончить"
# The panel's lines in the order the states play them.
STATES = ["Слушаю…", "Записываю заметку · 0:0", "Разбираю заметку…", "Заметка готова — она в «Задачах»",
          "Ещё что-нибудь?"]
INTRO = ("Стоп-стоп! Сначала я вас обучу — пара минут. Всё понарошку: ничего не запишу и не "
         "поставлю. Пропустить — дважды правый Super")
STEP_1 = "Шаг 1 из 6 · Зажмите правый Alt и скажите что-нибудь"
FINISHED = "Всё, вы готовы! Держите правый Alt и говорите — я рядом"


def states_seen(s, timeout):
    """The panel's lines of the states as they come, each once in the order first seen,
    until the last one has shown; the recording lines whole, for their counter and hint."""
    order, recording = [], []
    end = time.monotonic() + dj.deadline(timeout)
    while STATES[-1] not in order:
        dj.check(time.monotonic() < end, "the states did not play to their end: %r" % order)
        names = [e.name for e in s.find_all(via="atspi") if e.rect.w and e.rect.h]
        for state in STATES:
            lines = [n for n in names if n.startswith(state)]
            if lines and state not in order:
                order.append(state)
            if state == STATES[1]:
                recording += [n for n in lines if n not in recording]
        time.sleep(0.05)
    return order, recording


def journey(s):
    hp.seed(s, trainAsked={"bool": True}, helperTutorialSeen={"bool": False}, **sp.OWNER_STATE)
    s.start(timeout=20)
    s.wait_diag(r"^настольный помощник: готов, клавиша 54, доступ есть", timeout=20)
    dj.focus_window(s)
    dj.check(len(hp.windows(s)) == 1, "the panel shows before any scenario")

    # The states, by mouse.
    sp.open_showcase(s)
    s.scroll_until_shown(STATES_ROW, role="push button", at=sp.page_area(s)).click()
    s.find("Демо · " + STATES_ROW, timeout=15, via="atspi")
    hp.panel_shown(s, True, 10)
    order, recording = states_seen(s, 40)
    print("states seen: %r; recording lines %r" % (order, recording))
    # Each state shows for at least a second: a loaded reading may miss the shortest
    # ones' text, never their order.
    dj.check(order == [t for t in STATES if t in order], "the states came as %r" % order)
    dj.check(STATES[1] in order and STATES[2] in order and STATES[3] in order,
             "recording, processing and done did not all show: %r" % order)
    dj.check(all(line.endswith(HINT) and line.split("\n")[0][-4:] in ("0:03", "0:04", "0:05", "0:06")
                 for line in recording), "the recording read %r" % recording)
    s.screenshot("states")
    dj.check(s.gone("Демо · " + STATES_ROW, timeout=20, via="atspi"), "the banner stayed after the scenario")
    dj.check(hp.preference(s, "helperTutorialSeen") is False, "the states marked the tour seen")

    # The lessons, by keyboard; the tour's own way out by the double tap.
    sp.open_showcase(s)
    s.tab_to(LESSONS_ROW, role="push button", limit=80)
    s.key("Return")
    s.find("Демо · " + LESSONS_ROW, timeout=15, via="atspi")
    s.find(INTRO, timeout=15, via="atspi")
    s.screenshot("intro")
    s.find(contains=STEP_1, timeout=20, via="atspi")
    dj.check(hp.preference(s, "helperTutorialSeen") is False, "the tour was marked seen before it ended")
    hp.double_tap(s, "Super_R")
    s.find(FINISHED, timeout=15, via="atspi")
    dj.wait_until("helperTutorialSeen written", lambda: hp.preference(s, "helperTutorialSeen") is True, 10)
    s.screenshot("finished")
    dj.check(s.gone("Демо · " + LESSONS_ROW, timeout=60, via="atspi"), "the banner stayed after the scenario")
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
