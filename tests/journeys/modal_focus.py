"""While an alert is up only it takes the keyboard: a device-only user asks the inspector's
ask box a question, "Облачный ИИ выключен" comes up with "Понятно" focused, Tab stays on
it and Space is its own (the voice command sheet behind does not open); the focus goes
back to the ask box. A join link's question takes Tab round its own two buttons, Escape
cancels it and Return confirms it, and each time the focus goes back to the ask box. (The join link's team is on the test back end: the question names it.)"""

import time

import dunmar_journey as dj

JOIN = "dunmar://join?c=AB12CD"
JOINED = "Вы в команде «Склад»"


def focused(s, name):
    return any(e.focused for e in s.find_all(name=name, via="atspi"))


def wait_focused(s, name, what, timeout=10):
    dj.wait_until(what, lambda: focused(s, name) or None, timeout)


def no_sheet(s):
    """No sheet is up: the sheet host's close button is not shown (nor any cover's)."""
    return not s.find_all(name="Закрыть", role="push button", via="atspi")


def journey(s):
    backend = s.start_backend(lifetime=300, teams=[("AB12CD", 3, "Склад")])
    s.seed_settings({"onboarded": {"bool": True}, "cloudAIConsent": {"text": "device"},
                     "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    s.wait_diag(r"^запуск")
    dj.wait_until("registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    dj.focus_window(s)
    ask = "Спросите Дунмар…"

    # The alert: its one button has the keyboard; Tab stays, Space is its own.
    s.find(name=ask, timeout=10, via="atspi").click()
    s.type_text("почему небо голубое")
    s.key("Return")
    s.find("Облачный ИИ выключен", role="dialog", timeout=20, via="atspi")
    wait_focused(s, "Понятно", "«Понятно» focused")
    s.key("Tab")
    wait_focused(s, "Понятно", "«Понятно» focused after Tab")
    dj.check(not focused(s, "Сказать команду"), "Tab went past the alert to the voice button")
    s.screenshot("alert")
    s.key("space")
    dj.wait_until("the alert gone", lambda: not s.find_all(name="Облачный ИИ выключен", via="atspi"), 10)
    wait_focused(s, ask, "the focus back in the ask box")
    dj.check(no_sheet(s), "a key reached the window behind the alert: a sheet came up")

    # The link's question: Tab goes round its buttons, Escape cancels.
    since = time.monotonic()
    code, output = s.run(JOIN)
    dj.check(code == 0, "the link's start ended with %d:\n%s" % (code, output))
    s.find("Вступить в команду?", role="dialog", timeout=10, via="atspi")
    wait_focused(s, "Вступить", "«Вступить» focused")
    for expected in ("Отмена", "Вступить"):
        s.key("Tab")
        wait_focused(s, expected, "«%s» focused after Tab" % expected)
    dj.check(not focused(s, ask), "Tab went past the question")
    s.key("Escape")
    dj.wait_until("the question gone", lambda: not s.find_all(name="Вступить в команду?", via="atspi"), 10)
    wait_focused(s, ask, "the focus back in the ask box after Escape")
    # A confirmed join would reach the back end and say so.
    dj.check(not backend.requests("joinTeam") and not any(JOINED in n for n in s.notices_since(since)),
             "Escape confirmed the join")

    # Return confirms: the team is joined.
    code, output = s.run(JOIN)
    dj.check(code == 0, "the link's second start ended with %d:\n%s" % (code, output))
    s.find("Вступить в команду?", role="dialog", timeout=10, via="atspi")
    wait_focused(s, "Вступить", "«Вступить» focused again")
    s.key("Return")
    dj.check(s.notice(JOINED, timeout=15), "Return did not confirm the join")
    wait_focused(s, ask, "the focus back in the ask box after Return")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
