"""The helper where global keys cannot be had (a Wayland session, stood in for by its
session type): the start says so and marks the trust asked once; the key page's card
reads "Сейчас клавиша работает только в окне Дунмара" and names the desktop command;
a double tap of right Super in the program's window still summons the helper, and
"dunmar --summon-helper" from outside shows the panel and, a second time, hides it."""

import dunmar_journey as dj
import helper_panel as hp

WAYLAND = {"XDG_SESSION_TYPE": "wayland"}


def journey(s):
    hp.seed(s)
    s.start(env=WAYLAND, timeout=10)
    s.wait_diag(r"^помощник Mac: готов, клавиша 54, доступ нет", timeout=dj.deadline(10))
    dj.wait_until("the trust asked once", lambda: hp.preference(s, "helperTrustAsked") is True, dj.deadline(5))
    dj.focus_window(s)
    hp.open_key_page(s)
    s.find("Сейчас клавиша работает только в окне Дунмара", timeout=dj.deadline(5), via="atspi")
    s.find("Назначьте сочетание клавиш в настройках рабочего стола на команду dunmar --summon-helper",
           timeout=dj.deadline(5), via="atspi")
    dj.check(not s.find_all("Разрешить", role="push button", via="atspi"), "the card offers to ask for trust")
    s.screenshot("untrusted")

    # In the program's own window the keys still count.
    dj.focus_window(s)
    hp.double_tap(s, "Super_R")
    s.wait_diag(r"^помощник Mac: двойное нажатие \(слушает: false, виден: false\)", timeout=dj.deadline(5))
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
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")


dj.main(journey)
