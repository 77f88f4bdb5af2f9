"""The developer console from the sidebar: with no computer it says "Не подключён" and
offers the setup; a quick command reached by Tab fills the task field on Return and sends
nothing; a hostile back end's 10 000 jobs become cards while the window keeps answering
the keyboard and the wheel. The tasks tab's entry opens the console over the tasks, and
Escape closes it."""

import dunmar_journey as dj

QUICK = "Найди все TODO в проекте и сгруппируй"
FIELD = "Задача компьютеру"


def field_text(s):
    return [e.text for e in s.find_all(FIELD, via="atspi")]


def journey(s):
    backend = s.start_backend(lifetime=600)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.focus_window(s)
    s.find("Разработчик", role="push button", timeout=15).click()
    s.find("Не подключён", timeout=10, via="atspi")
    s.find("Подключить компьютер", role="push button", timeout=5, via="atspi")
    dj.wait_until("the console's first poll", lambda: backend.requests("agentStatus"), 20)
    s.screenshot("no-computer")

    # A quick command by keyboard: it fills the field and nothing goes out.
    s.tab_to(QUICK, role="push button")
    s.key("Return")
    dj.wait_until("the field holds the quick command", lambda: QUICK in field_text(s), 5)
    dj.check(not backend.requests("agentSend"), "a quick command was sent")

    # 10 000 jobs from a hostile back end: cards, and a window that still answers.
    backend.set_faults({"agentHostile": "manyJobs"})
    first = s.find("Задача 0", timeout=30, via="atspi")
    s.screenshot("ten-thousand")
    s.key("ctrl+a")
    s.key("BackSpace")
    s.type_text("ok")
    dj.wait_until("typed letters in the field", lambda: "ok" in field_text(s), 3)
    top = first.rect.y
    s.scroll(first.rect.center[0], first.rect.center[1], 3)
    dj.wait_until("the cards moved under the wheel",
                  lambda: all(e.rect.y < top for e in s.find_all("Задача 0", via="atspi")), 5)
    dj.wait_until("polls go on", lambda: len(backend.requests("agentStatus")) >= 4, 30)
    s.type_text("!")
    dj.wait_until("typed letters in the field after more polls", lambda: "ok!" in field_text(s), 3)
    backend.set_faults({})

    # From the tasks: the entry below the list opens the console as a cover.
    s.find("Задачи", role="push button", timeout=5).click()
    sidebar = s.find("Разработчик", role="push button", via="atspi").rect.x
    entry = dj.wait_until("the tasks tab's entry", lambda: next(
        (e for e in s.find_all("Разработчик", role="push button", via="atspi") if e.rect.x > sidebar + 100), None), 10)
    entry.click()
    s.find("Подключить компьютер", role="push button", timeout=10, via="atspi")
    s.screenshot("cover")
    s.key("Escape")
    dj.wait_until("the cover closed", lambda: s.gone("Подключить компьютер", via="atspi"), 10)


dj.main(journey)
