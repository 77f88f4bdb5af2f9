"""The team of a board without a back end: the board's "Команда" button opens the members
sheet (the invitation and the true note on where shared boards live), "Пригласить людей"
fails with its notice and leaves the board local, Escape closes the sheet. A board link
handed over by a second start is named by the back end before it asks: without one it says
"Облако не подключено", asks nothing and stores nothing."""

import json
import time

import dunmar_journey as dj

NOTE = ("Карточки, голосовые и файлы доски хранятся на сервере Дунмара и видны всем участникам; "
        "сквозного шифрования у общих досок нет.")


def boards(s):
    text = s.read("projects.json")
    return json.loads(text) if text else []


def journey(s):
    s.start(timeout=10)
    dj.finish_first_run(s)

    s.find("Проекты", role="push button", timeout=15).click()
    s.find("Новый проект", role="push button", timeout=15).click()
    s.find("Название проекта", timeout=15).click()
    s.type_text("Ремонт склада")
    s.find("Свой", role="push button", timeout=15).click()
    s.find("Создать", role="push button").click()
    dj.wait_until("the board on disk", lambda: boards(s)[0] if boards(s) else None, 15)

    # The members sheet by mouse, once the board has come to rest.
    s.settled("Участники проекта", "push button", timeout=15).click()
    s.find("Команда проекта", timeout=15)
    s.find(NOTE, timeout=15)
    s.screenshot("members-local")
    s.find("Пригласить людей", role="push button", timeout=15).click()
    dj.check(s.notice("Нет связи с облаком", timeout=15), "no notice of the failed exchange")
    dj.check("shareCode" not in boards(s)[0], "the board was shared without a back end")
    s.find("Пригласить людей", role="push button", timeout=15)  # available again
    s.key("Escape")
    dj.wait_until("the sheet closed", lambda: not s.find_all(name="Команда проекта"), 15)

    # And by keyboard: the button keeps the focus after the sheet closes.
    s.key("Return")
    s.find("Команда проекта", timeout=15)
    s.key("Escape")
    dj.wait_until("the sheet closed again", lambda: not s.find_all(name="Команда проекта"), 15)

    # A board link asks the back end first: without one, it says so and asks nothing.
    for link in ("https://dunmar.app/p/ABCDEFGHJKLM", "dunmar://board?c=ABCDEFGHJKLM"):
        since = time.monotonic()
        code, output = s.run(link)
        dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
        dj.check(s.notice("Облако не подключено", timeout=15, since=since), "no notice that there is no cloud")
        dj.check(not s.find_all(name="Вступить в общий проект?"), "the board was asked about without a back end")
    dj.check(len(boards(s)) == 1, "a board was stored: %r" % boards(s))
    dj.check(not any("ABCDEFGHJKLM" in line for line in s.diag_lines()), "the code reached the log")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
