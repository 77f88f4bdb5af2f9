"""The voice command sheet with no speech model on the machine: opened from the
sidebar's voice button and from the ask box's microphone, it says "Нажмите и скажите"
and that the speech model is missing, with the offer of its download; Escape and a drag
close it; "Написать", by mouse and by keyboard, closes it and opens the assistant page
0.45 s later."""

import json
import os
import time

import dunmar_journey as dj

MISSING = "Модель речи не скача"  # "не скачана", or "не скачалась: …" once a download failed


def seed(s):
    # A user past the first-run steps.
    os.makedirs(s.support_path("Preferences"), exist_ok=True)
    with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}}, f)


def sidebar_voice(s):
    """The sidebar's voice button ("Сказать …"), not the ask box's microphone."""
    def found():
        return next((e for e in s.find_all(role="push button", via="atspi")
                     if e.name.startswith("Сказать") and e.name != "Сказать команду"), None)
    return dj.wait_until("the sidebar's voice button", found, 10)


def open_from_sidebar(s):
    sidebar_voice(s).click()
    shows_sheet(s)


def shows_sheet(s):
    s.find("Нажмите и скажите", timeout=10, via="atspi")
    s.find(contains=MISSING, timeout=5, via="atspi")
    s.find(contains="Скачать модель речи", role="push button", timeout=5, via="atspi")


def closed(s, what):
    dj.wait_until(what, lambda: not s.find_all("Нажмите и скажите", via="atspi"), 5)


def assistant_opens_late(s, pressed):
    """The assistant page shows, and not before 0.45 s after the press."""
    field = s.find(name="Запрос помощнику", timeout=10, via="atspi")
    seen = time.monotonic() - pressed
    dj.check(seen >= 0.4, "the assistant page was there %.2f s after the press" % seen)
    return field


def tab_to(s, name, limit=30):
    s.tab_to(name, role="push button", limit=limit)


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    s.find("Сегодня", role="label", timeout=10)

    # The sidebar's voice button: no speech model, so the sheet says so.
    open_from_sidebar(s)
    dj.check(not s.find_all("Слушаю", via="atspi"), "the sheet listens without a speech model")
    dj.check(not s.find_all("Скажите, например", via="atspi"), "the examples stand where the message belongs")
    for action in ("Совещание", "Заметка", "Написать"):
        s.find(action, role="push button", timeout=5, via="atspi")
    s.screenshot("unavailable")

    # Escape closes it.
    s.key("Escape")
    closed(s, "the sheet closed by Escape")

    # The ask box's microphone opens it too; the mark asks again and says so again.
    s.find("Сказать команду", role="push button", timeout=5, via="atspi").click()
    shows_sheet(s)
    s.find("Сказать ещё", role="push button", timeout=5, via="atspi").click()
    shows_sheet(s)

    # A drag down closes it.
    title = s.find("Нажмите и скажите", timeout=5, via="atspi")
    x = title.rect.x + title.rect.w // 2
    y = title.rect.y + title.rect.h // 2
    s.drag((x, y), (x, y + 420))
    closed(s, "the sheet closed by a drag")

    # "Написать" by mouse: the sheet closes, the assistant page follows.
    open_from_sidebar(s)
    s.find("Написать", role="push button", timeout=5, via="atspi").click()
    pressed = time.monotonic()
    closed(s, "the sheet closed by Написать")
    assistant_opens_late(s, pressed)
    s.screenshot("assistant")

    # And by keyboard: Tab to "Написать", Space.
    s.find("Задачи", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the assistant page gone", lambda: not s.find_all(name="Запрос помощнику", via="atspi"), 5)
    open_from_sidebar(s)
    tab_to(s, "Написать")
    s.key("space")
    pressed = time.monotonic()
    closed(s, "the sheet closed by Написать from the keyboard")
    assistant_opens_late(s, pressed)
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
