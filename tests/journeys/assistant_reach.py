"""Typed requests to the assistant over a seeded home (three open assignments, one
overdue; two boards, one shared; five people; a meeting plan with a step due today):
the assignments and the boards are listed, a card lands on a board's first column
(the board shows it, projects.json holds it), a delegation opens the assignments tab
with its composer filled, a note starts recording on the journey's sound server, and
today's agenda names the plan's step and the overdue assignment."""

import json
import os
import time
import uuid

import dunmar_journey as dj
import plan_store
from sound_server import sound_server

SINCE_2001 = 978307200
DAY = 86400


def new_id():
    return str(uuid.uuid4()).upper()


def seed(s):
    now = time.time() - SINCE_2001
    os.makedirs(s.support_path(), exist_ok=True)

    def assignment(person, title, due_days=None, state=None, sent=False, done=False):
        d = {"id": new_id(), "title": title, "person": person, "createdAt": now - 600, "done": done}
        if due_days is not None:
            d["due"] = now + due_days * DAY
        if state:
            d["state"] = state
        if sent:
            d["sentAt"] = now - 500
        return d

    team = [assignment("Лена", "Смета на ремонт", due_days=-3, sent=True),
            assignment("Олег", "Макет сайта", state="working"),
            assignment("Ира", "Отчёт за март"),
            assignment("Гоша", "Счёт", sent=True, done=True)]
    with open(s.support_path("team.json"), "w", encoding="utf-8") as f:
        json.dump(team, f, ensure_ascii=False)

    def board(name, cards, share=None):
        b = {"id": new_id(), "name": name, "color": 0x5FD4A4, "icon": "shippingbox",
             "columns": ["Надо", "В работе", "Готово"], "createdAt": now - 100,
             "cards": [{"id": new_id(), "title": title, "note": "", "column": column, "tags": [],
                        "createdAt": now - 90} for title, column in cards]}
        if share:
            b["shareCode"] = share
        return b

    with open(s.support_path("projects.json"), "w", encoding="utf-8") as f:
        json.dump([board("Ремонт", [("Снять обои", 0), ("Выбрать цвет", 2)]),
                   board("Сайт", [], share="K7Q2M9")], f, ensure_ascii=False)

    people = [{"id": new_id(), "name": name, "company": company, "role": "", "email": "", "metWhere": "",
               "notes": [], "createdAt": 800000000}
              for name, company in (("Лена", "Ромашка"), ("Олег Петров", ""), ("Ира", ""), ("Гоша", ""),
                                    ("Дина", ""))]
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump(people, f, ensure_ascii=False)

    meeting = plan_store.planning()
    meeting["stages"][0]["tasks"].append(plan_store.task("Сверить смету с прорабом", due_days=0))
    plan_store.seed(s, [meeting])
    s.seed_settings({"onboarded": {"bool": True}})


def ask(s, request):
    s.find(name="Запрос помощнику", timeout=10, via="atspi").click()
    s.type_text(request)
    s.key("Return")


def answer(s, start, count=1):
    """The text of the count-th answer that begins with `start`."""
    def shown():
        found = [e for e in s.find_all(contains=start, via="atspi") if (e.text or e.name or "").startswith(start)]
        return found[count - 1] if len(found) >= count else None
    element = dj.wait_until("the answer %r" % start, shown, 10)
    return element.text or element.name


def board_on_disk(s, name):
    text = s.read("projects.json")
    return next((b for b in json.loads(text) if b["name"] == name), None) if text else None


def journey(s):
    server, env = sound_server()
    try:
        seed(s)
        s.start(timeout=10, env=env)
        s.wait_diag(r"^запуск")
        code, output = s.run("dunmar://assistant")
        dj.check(code == 0, "opening the assistant ended with %d:\n%s" % (code, output))
        s.find(contains="Напишите или скажите", timeout=10)

        # The open assignments, the overdue one marked.
        ask(s, "какие у меня поручения")
        s.wait_diag(r"^команда: list$")
        text = answer(s, "Поручения (3):")
        for line in ("• Лена: Смета на ремонт — отправлено, просрочено",
                     "• Олег: Макет сайта — в работе",
                     "• Ира: Отчёт за март — не отправлено"):
            dj.check(line in text.split("\n"), "no line %r in %r" % (line, text))
        dj.check("Счёт" not in text, "the done assignment is listed: %r" % text)
        s.screenshot("assignments")

        # The boards, the shared one marked.
        ask(s, "какие у меня проекты")
        s.wait_diag(r"^команда: list$", count=2)
        text = answer(s, "Проекты:")
        dj.check(text.split("\n")[1:] == ["• Ремонт — 1 открыто, 1 готово", "• Сайт — 0 открыто, 0 готово, общий"],
                 "the boards read %r" % text)

        # A card to the first column of «Ремонт».
        ask(s, "добавь в проект «Ремонт» карточку купить плитку")
        s.wait_diag(r"^команда: projectCard$")
        s.find(contains="В проекте «Ремонт», колонка «Надо»", timeout=10, via="atspi")
        card = dj.wait_until("the card in projects.json", lambda: next(
            (c for c in (board_on_disk(s, "Ремонт") or {}).get("cards", []) if "плитк" in c["title"].lower()), None), 10)
        dj.check(card["column"] == 0, "the card went to column %r" % card["column"])
        dj.check(board_on_disk(s, "Ремонт")["cards"][0]["id"] == card["id"], "the card is not at the top")
        s.screenshot("card")

        # Today: the plan's step and the overdue assignment.
        ask(s, "что у меня сегодня")
        s.wait_diag(r"^команда: agenda$")
        text = answer(s, "По планам совещаний:")
        dj.check("• Сверить смету с прорабом — «Планёрка по запуску»" in text.split("\n"), "the agenda reads %r" % text)
        dj.check("Просрочено у людей: Лена — Смета на ремонт" in text.split("\n"), "the agenda reads %r" % text)
        s.screenshot("agenda")

        # The board shows the card.
        s.find("Задачи", role="push button", timeout=5, via="atspi").click()
        s.find("Проекты", role="push button", timeout=10).click()
        s.find(contains="Ремонт, 2 открыто · 1 готово", role="push button", timeout=10).click()
        s.find(card["title"], role="push button", timeout=10)
        s.screenshot("board")

        # A delegation: the assignments tab with the composer filled.
        code, output = s.run("dunmar://assistant")
        dj.check(code == 0, "opening the assistant ended with %d:\n%s" % (code, output))
        ask(s, "поручи Лене подготовить смету к пятнице")
        s.wait_diag(r"^команда: delegate$")
        s.find(contains="Архив", role="push button", timeout=10, via="atspi")
        s.scroll_until_shown("Кому", at=(540, 400), notches=-3)
        dj.wait_until("the name in «Кому»", lambda: next((e for e in s.find_all("Кому", via="atspi")
                                                         if e.text == "Лена"), None), 10)
        # A slow machine's page may still be moving: the work's field in sight too.
        s.scroll_until_shown("Что сделать", at=(540, 400), notches=-3)
        dj.wait_until("the work in «Что сделать»", lambda: next((e for e in s.find_all("Что сделать", via="atspi")
                                                                if "смету" in (e.text or "")), None), 10)
        s.screenshot("composer")

        # A note: the voice flow records and its sheet is up.
        code, output = s.run("dunmar://assistant")
        dj.check(code == 0, "opening the assistant ended with %d:\n%s" % (code, output))
        ask(s, "запиши заметку")
        s.wait_diag(r"^команда: note$")
        s.wait_diag(r"^запись началась: note$", timeout=15)
        s.find("Закончить", role="push button", timeout=15, via="atspi")
        s.screenshot("note")
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
