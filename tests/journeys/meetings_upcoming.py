"""The coming meetings on the plans tab, on a clock that runs fifty times slower than
the real one so that minutes stay put: a meeting under way shows "Идёт · записать", one
starting in 10 minutes "Скоро · записать", one in 16 minutes only "Подготовка".
"Подготовка" opens the preparation brief with the dossier's note and the past meeting,
"Собираю, о чём поговорить…" until the scripted model's brief; opened again with the
model down, its line. The actions menu offers recording and deletion; "Отмена" keeps
the meeting, the destructive button removes its event file; with every meeting gone
the card says "На неделе встреч нет"."""

import datetime
import os
import threading

import calendar_seed as cs
import dunmar_journey as dj
import faketime
import plan_store as ps
from scripted_model import ScriptedModel

BRIEF = "1) Спросить Марину про смету.\n2) Макет <b>Олега</b>."
FAILED = "Облако не ответило — выше то, что Дунмар знает сам."


def slow_clock():
    """The program's clock starts at the real time and runs at 1/50 of its pace; the
    timers of the event loop keep the real pace."""
    return faketime.env(FAKETIME="+0 x0.02")


def rows_of(s, title):
    """The card's rows ("<time>, <day>, <title>[, <people>]") of that title."""
    return [e for e in s.find_all(role="list item", via="atspi") if title in e.name.split(", ")[2:3]]


def row(s, title):
    return dj.wait_until("the row of " + title, lambda: rows_of(s, title) or None, 10)[0]


def buttons_in(s, item, name):
    return [b for b in s.find_all(name, role="push button", via="atspi") if item.rect.contains(b.rect)]


def journey(s):
    now = datetime.datetime.now().astimezone().replace(microsecond=0)
    paths = cs.seed_calendar(s, [
        {"uid": "standup", "title": "Стендап", "start": now - datetime.timedelta(minutes=5), "minutes": 30},
        {"uid": "planning", "title": "Планёрка", "start": now + datetime.timedelta(minutes=10, seconds=20),
         "minutes": 30, "people": ["Марина"]},
        {"uid": "review", "title": "Обзор", "start": now + datetime.timedelta(minutes=16, seconds=40), "minutes": 30},
    ])
    cs.seed_people(s, [("Марина", ["Любит цифры"])])
    past = ps.planning()
    ps.seed(s, [past])
    model = ScriptedModel(BRIEF)
    model.use_in(s)
    model.hold = threading.Event()
    try:
        s.start(env=slow_clock(), timeout=20)
        dj.finish_first_run(s)
        s.find("Планы", role="push button", timeout=5).click()
        s.find("Встречи", role="heading", timeout=10)

        standup, planning, review = row(s, "Стендап"), row(s, "Планёрка"), row(s, "Обзор")
        dj.check(buttons_in(s, standup, "Идёт · записать"), "the meeting under way has no «Идёт · записать»")
        dj.check(buttons_in(s, planning, "Скоро · записать"), "the meeting in 10 minutes has no «Скоро · записать»")
        dj.check(not buttons_in(s, review, "Скоро · записать") and not buttons_in(s, review, "Идёт · записать"),
                 "the meeting in 16 minutes has a record chip")
        for r in (standup, planning, review):
            dj.check(len(buttons_in(s, r, "Подготовка")) == 1, "a row without «Подготовка»: %r" % r.name)
        s.screenshot("chips")

        # The brief: the local facts at once, the waiting line, then the model's brief.
        buttons_in(s, planning, "Подготовка")[0].click()
        s.find("Планёрка", role="heading", timeout=10)
        s.find("Марина, заметка: Любит цифры", timeout=5, via="atspi")
        s.find(contains="Прошлая встреча «" + past["title"] + "», ", timeout=5, via="atspi")
        s.find("Собираю, о чём поговорить…", timeout=5, via="atspi")
        dj.wait_until("the brief asked for", lambda: model.requests or None, 20)
        model.hold.set()
        s.find(BRIEF, timeout=20, via="atspi")  # as plain text, the markup left as it came
        dj.check(not s.find_all("Собираю, о чём поговорить…", via="atspi"), "the waiting line stayed")
        request = model.requests[-1]
        dj.check(request.get("max_tokens") == 700 and abs(request.get("temperature", 0) - 0.3) < 1e-6,
                 "the request's limits: %r, %r" % (request.get("max_tokens"), request.get("temperature")))
        messages = request["messages"]
        dj.check(messages[0]["content"].startswith("Ты — Дунмар, помощник по работе. Готовишь человека к встрече."),
                 "the system text: %r" % messages[0]["content"])
        dj.check(messages[-1]["content"].startswith("ВСТРЕЧА: Планёрка, "), "the user text: %r" % messages[-1]["content"])
        dj.check("ЗАМЕТКИ О ЛЮДЯХ:\nМарина: Любит цифры" in messages[-1]["content"],
                 "the dossier lines: %r" % messages[-1]["content"])
        s.screenshot("brief")
        s.key("Escape")
        dj.wait_until("the brief closed", lambda: not s.find_all("Планёрка", role="heading", via="atspi") or None, 10)

        # Opened again with the model down: a fresh request, then the line.
        model.status = 500
        asked = len(model.requests)
        buttons_in(s, row(s, "Планёрка"), "Подготовка")[0].click()
        s.find(FAILED, timeout=20, via="atspi")
        dj.check(len(model.requests) == asked + 1, "reopening did not ask again")
        s.find("Марина, заметка: Любит цифры", timeout=5, via="atspi")
        s.screenshot("brief failed")
        s.key("Escape")
        dj.wait_until("the brief closed", lambda: not s.find_all(FAILED, via="atspi") or None, 10)

        # The actions menu; "Отмена" keeps the meeting.
        planning = row(s, "Планёрка")
        menu = [b for b in s.find_all("Действия со встречей", via="atspi") if planning.rect.contains(b.rect)]
        dj.check(len(menu) == 1, "the row's actions: %r" % menu)
        menu[0].click()
        s.find("Записать совещание", role="menu item", timeout=5)
        s.find("Удалить встречу", role="menu item", timeout=5).click()
        s.find("Удалить «Планёрка»?", timeout=5, via="atspi")
        s.find("Встреча удалится из Календаря.", timeout=5, via="atspi")
        s.screenshot("confirm")
        s.find("Отмена", role="push button", timeout=5).click()
        dj.wait_until("the dialog closed", lambda: not s.find_all("Удалить «Планёрка»?", via="atspi") or None, 5)
        dj.check(os.path.exists(paths["planning"]), "cancelling removed the event file")
        row(s, "Планёрка")

        # The destructive button removes the file and the row.
        def delete(title):
            r = row(s, title)
            [b for b in s.find_all("Действия со встречей", via="atspi") if r.rect.contains(b.rect)][0].click()
            s.find("Удалить встречу", role="menu item", timeout=5).click()
            s.find("Удалить «%s»?" % title, timeout=5, via="atspi")
            s.find("Удалить встречу", role="push button", timeout=5).click()
            dj.wait_until("the row of %s gone" % title, lambda: not rows_of(s, title) or None, 10)

        delete("Планёрка")
        dj.wait_until("the event file gone", lambda: not os.path.exists(paths["planning"]) or None, 5)
        dj.check(os.path.exists(paths["review"]) and os.path.exists(paths["standup"]), "another event file went")
        delete("Стендап")
        delete("Обзор")
        s.find("На неделе встреч нет", timeout=10, via="atspi")
        dj.check(not cs.event_files(s), "event files left: %r" % cs.event_files(s))
        s.screenshot("empty")
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        model.hold.set()
        model.close()


dj.main(journey)
