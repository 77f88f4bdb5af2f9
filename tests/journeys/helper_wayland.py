"""The helper where global keys cannot be had (a Wayland session: the program on sway
with --desktop wayland, or on X with the session type standing in): the start says so
and marks the trust asked once; the key page's card reads "Сейчас клавиша работает
только в окне Дунмара" and names the desktop command; the page lists the three commands
for the desktop's keyboard settings, each copied by its button, by mouse and by
keyboard; a double tap of right Super in the program's window still summons the
helper, "dunmar --summon-helper" from outside shows the panel and, a second time,
hides it, and "dunmar --start-talking" makes it listen."""

import dunmar_journey as dj
import helper_panel as hp

WAYLAND = {"XDG_SESSION_TYPE": "wayland"}
COMMANDS = ("dunmar --summon-helper", "dunmar --start-talking", "dunmar --stop-talking")


def journey(s):
    hp.seed(s)
    s.start(env=WAYLAND, timeout=10)
    s.wait_diag(r"^настольный помощник: готов, клавиша 54, доступ нет", timeout=dj.deadline(10))
    dj.wait_until("the trust asked once", lambda: hp.preference(s, "helperTrustAsked") is True, dj.deadline(5))
    dj.focus_window(s)
    hp.open_key_page(s)
    s.find("Сейчас клавиша работает только в окне Дунмара", timeout=dj.deadline(5), via="atspi")
    s.find("Назначьте сочетание клавиш в настройках рабочего стола на команду dunmar --summon-helper",
           timeout=dj.deadline(5), via="atspi")
    dj.check(not s.find_all("Разрешить", role="push button", via="atspi"), "the card offers to ask for trust")
    s.screenshot("untrusted")

    # The commands for the desktop's own keyboard settings, copied by their buttons.
    for command in COMMANDS:
        s.find(command, timeout=dj.deadline(5), via="atspi")
    back = s.find("Дунмар", role="push button", timeout=dj.deadline(5)).rect
    s.scroll_until_shown("Скопировать dunmar --summon-helper", role="push button", at=(back.x + 500, back.y + 400),
                         window_bottom=s.window["rect"].y + s.window["rect"].h).at_rest().click()
    dj.wait_until("the summon command on the clipboard", lambda: s.clipboard() == COMMANDS[0], dj.deadline(5))
    s.find("Скопировано dunmar --summon-helper", role="push button", timeout=dj.deadline(5), via="atspi")
    dj.focus_window(s)
    s.tab_to("Скопировать dunmar --stop-talking", role="push button")
    s.key("Return")
    dj.wait_until("the release command on the clipboard", lambda: s.clipboard() == COMMANDS[2], dj.deadline(5))
    s.find("Скопировано dunmar --stop-talking", role="push button", timeout=dj.deadline(5), via="atspi")
    dj.check(s.find_all("Скопировать dunmar --summon-helper", role="push button", via="atspi"),
             "the first command's button still says it was copied")
    s.screenshot("copied")

    # In the program's own window the keys still count.
    dj.focus_window(s)
    hp.double_tap(s, "Super_R")
    s.wait_diag(r"^настольный помощник: двойное нажатие \(слушает: false, виден: false\)", timeout=dj.deadline(5))
    hp.panel_shown(s, True)
    hp.double_tap(s, "Super_R")
    hp.panel_shown(s, False)

    # The desktop's shortcut: the command hands the summon to the running program.
    code, output = s.run("--summon-helper", env=WAYLAND, timeout=dj.deadline(15))
    dj.check(code == 0, "dunmar --summon-helper ended with %r: %s" % (code, output))
    hp.panel_shown(s, True)
    s.find(contains="Я тут. Держите правый Alt", timeout=dj.deadline(5), via="atspi")
    s.screenshot("summoned")
    code, output = s.run("--summon-helper", env=WAYLAND, timeout=dj.deadline(15))
    dj.check(code == 0, "dunmar --summon-helper ended with %r: %s" % (code, output))
    hp.panel_shown(s, False)
    dj.check(hp.summons(s) == 4, "not four summons: %d" % hp.summons(s))

    # The talk key's press from the desktop: the helper listens (and, with no speech
    # model here, says it cannot hear); the release ends it.
    code, output = s.run("--start-talking", env=WAYLAND, timeout=dj.deadline(15))
    dj.check(code == 0, "dunmar --start-talking ended with %r: %s" % (code, output))
    s.wait_diag(r"^настольный помощник: не слушает", timeout=dj.deadline(5))
    hp.panel_shown(s, True)
    code, output = s.run("--stop-talking", env=WAYLAND, timeout=dj.deadline(15))
    dj.check(code == 0, "dunmar --stop-talking ended with %r: %s" % (code, output))
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")


dj.main(journey)
