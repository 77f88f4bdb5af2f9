"""The helper's keys in the settings: the page "Вызов помощника" marks right Super and
right Alt; left Super chosen by mouse is stored, and then a double tap of right Super
summons nothing while one of left Super does, and hides the panel again. Right Alt
chosen as call key from the keyboard leaves the talk row without it and marks right
Shift, which then makes the helper start listening while held, without the stored talk key
being written; right Super chosen by Return marks right Alt again, and "Позвать
помощника сейчас" by Return makes the helper listen."""

import dunmar_journey as dj
import helper_panel as hp


def journey(s):
    hp.seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^настольный помощник: готов, клавиша 54, доступ есть", timeout=dj.deadline(10))
    dj.focus_window(s)
    hp.open_key_page(s)
    hp.marked(s, "Правый Super")
    hp.marked(s, "Правый Alt")
    s.find("Нажатия видны во всех приложениях", timeout=dj.deadline(5), via="atspi")
    dj.check(not s.find_all(contains="dunmar --summon-helper", via="atspi"), "the trusted card names the command")
    s.screenshot("key-page")

    # Left Super by mouse: stored, and the helper answers to it alone.
    hp.chip(s, "Левый Super").click()
    hp.marked(s, "Левый Super")
    dj.wait_until("the call key stored", lambda: hp.preference(s, "helperKey") == 55, dj.deadline(5))
    hp.double_tap(s, "Super_R")
    hp.double_tap(s, "Super_L")
    s.wait_diag(r"^настольный помощник: двойное нажатие \(слушает: false, виден: false\)", timeout=dj.deadline(5))
    hp.panel_shown(s, True)
    s.find(contains="Я тут. Держите правый Alt", timeout=dj.deadline(5), via="atspi")
    # The right key's taps came first and summoned nothing.
    dj.check(hp.summons(s) == 1, "right Super summoned the helper")
    hp.double_tap(s, "Super_L")
    s.wait_diag(r"^настольный помощник: двойное нажатие \(слушает: false, виден: true\)", timeout=dj.deadline(5))
    hp.panel_shown(s, False)

    # Right Alt as call key, from the keyboard: the talk row leaves it out and marks
    # right Shift; the stored talk key is not written.
    dj.focus_window(s)
    s.tab_to("Правый Alt", role="push button")
    s.key("space")
    dj.wait_until("the call key stored", lambda: hp.preference(s, "helperKey") == 61, dj.deadline(5))
    hp.marked(s, "Правый Shift")
    dj.wait_until("right Alt in the call row only",
                  lambda: len(s.find_all("Правый Alt", role="push button", via="atspi")) == 1, dj.deadline(5))
    dj.check(hp.preference(s, "helperTalkKey") is None, "the talk key was written")
    s.screenshot("talk-moved")
    # Right Shift held: the helper listens (and, with no speech model here, says it
    # cannot hear).
    hp.hold(s, "Shift_R", lambda: s.wait_diag(r"^настольный помощник: не слушает", timeout=dj.deadline(5)))
    hp.panel_shown(s, True)

    # Right Super by Return: right Alt is the talk key again. (The window kept the
    # keyboard: the panel takes it only when its field is clicked.)
    s.tab_to("Правый Super", role="push button")
    s.key("Return")
    dj.wait_until("the call key stored", lambda: hp.preference(s, "helperKey") == 54, dj.deadline(5))
    hp.marked(s, "Правый Alt")
    dj.wait_until("right Alt in both rows",
                  lambda: len(s.find_all("Правый Alt", role="push button", via="atspi")) == 2, dj.deadline(5))

    # "Позвать помощника сейчас" from the keyboard: the helper listens at once.
    s.tab_to("Позвать помощника сейчас", role="push button")
    s.key("Return")
    s.wait_diag(r"^настольный помощник: не слушает", timeout=dj.deadline(5), count=2)
    hp.panel_shown(s, True)
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")


dj.main(journey)
