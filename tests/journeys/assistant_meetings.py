"""Meetings through the assistant with no model: a suggestion chip is answered, two
typed meetings land as .ics files, a cancel that matches both asks first and cancels
only the ticked one, and a single cancel undone brings its .ics file back byte for byte."""

import json
import os

import dunmar_journey as dj


def seed(s):
    # A user past the first-run steps.
    os.makedirs(s.support_path("Preferences"), exist_ok=True)
    with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}}, f)


def events(s):
    return {path: text for path, text in s.calendars().items() if "BEGIN:VEVENT" in text}


def ask(s, request):
    s.find(name="Запрос помощнику", timeout=10, via="atspi").click()
    s.type_text(request)
    s.key("Return")


def lowest(s, name, role):
    """The newest reply's control of that name: the one lowest in the chat."""
    found = dj.wait_until("%r shown" % name, lambda: s.find_all(name, role=role, via="atspi"), 10)
    return max(found, key=lambda e: e.rect.y)


def settled(s, name, role):
    """The newest such control once the list has stopped moving it (a new reply scrolls the chat)."""
    return s.settled(name, role, pick=lambda: lowest(s, name, role))


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    code, output = s.run("dunmar://assistant")
    dj.check(code == 0, "opening the assistant ended with %d:\n%s" % (code, output))
    s.find(contains="Напишите или скажите", timeout=10)

    # A suggestion chip sends its request.
    s.find(name="Какие мои напоминания?", role="push button", timeout=10, via="atspi").click()
    s.wait_diag(r"^команда: ")
    s.screenshot("chip")

    # Two meetings with Oleg.
    ask(s, "встреча с Олегом завтра в 15")
    dj.wait_until("the first meeting's file", lambda: len(events(s)) == 1, 10)
    ask(s, "встреча с Олегом послезавтра в 11")
    dj.wait_until("the second meeting's file", lambda: len(events(s)) == 2, 10)

    # A cancel matching both asks, with nothing ticked, and cancels nothing yet.
    ask(s, "отмени встречу с Олегом")
    s.wait_diag(r"^команда: cancelMeeting")
    s.find(contains="Какую встречу отменить?", timeout=10, via="atspi")
    ticks = dj.wait_until("two meetings offered",
                          lambda: (lambda t: t if len(t) == 2 else None)(s.find_all(role="check box", contains="Олег", via="atspi")), 10)
    dj.check(not any(t.checked for t in ticks), "a meeting was ticked unasked")
    dj.check(len(events(s)) == 2, "a meeting went before the user chose")
    s.screenshot("asked")
    ticks[0].click()
    dj.wait_until("the first meeting ticked",
                  lambda: any(t.checked for t in s.find_all(role="check box", contains="Олег", via="atspi")), 5)
    settled(s, "Отменить выбранные", "push button").click()
    s.find(contains="Отменено встреч: 1", timeout=10, via="atspi")
    dj.wait_until("one meeting left", lambda: len(events(s)) == 1, 10)

    # The single one left is cancelled at once; the undo brings its very file back.
    (path, before), = events(s).items()
    ask(s, "отмени встречу с Олегом")
    s.find(contains="Отменена:", timeout=10, via="atspi")
    dj.wait_until("the meeting's file gone", lambda: not events(s), 10)
    settled(s, "Отменить", "push button").click()
    s.find(contains="Отменил", timeout=10, via="atspi")
    dj.wait_until("the meeting's file back", lambda: events(s).get(path) == before, 10)
    s.screenshot("restored")



dj.main(journey)
