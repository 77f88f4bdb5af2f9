"""The plans tab and a meeting's plan screen over a seeded meetings folder: the cards in
their order (pinned first, then newest first) with their lines; the call's header, progress
and speakers; the summary and the transcript with its mark; the recorded-only card; back to
the plans by the button and by Escape; a speaker named with blanks around the name is
stored trimmed and shown in the transcript and on the owner line; a tick reaches the file
and the progress."""

import json
import os
import time

import dunmar_journey as dj

from plan_store import SINCE_2001, new_id, write_wav


def task(title, done=False, owner=None, priority=2):
    t = {"id": new_id(), "title": title, "priority": priority, "done": done, "sent": False}
    if owner is not None:
        t["owner"] = owner
    return t


def meeting(title, created, status="ready", **extra):
    m = {"id": new_id(), "title": title, "createdAt": created, "duration": 12 * 60 + 5, "status": status,
         "speakers": [], "turns": [], "summary": "", "decisions": [], "questions": [], "stages": []}
    m.update(extra)
    return m


def seed(s):
    now = time.time() - SINCE_2001
    old = meeting("Старая планёрка", now - 40 * 86400, pinned=True,
                  summary="Старые договорённости.", turns=[{"id": 0, "speaker": 0, "start": 0, "end": 5, "text": "Давно."}])
    # An hour ago, but never before today's midnight: the card reads "Сегодня".
    t = time.localtime()
    midnight = time.mktime((t.tm_year, t.tm_mon, t.tm_mday, 0, 0, 0, 0, 0, -1)) - SINCE_2001
    call = meeting("Звонок с Мариной", max(now - 3600, midnight + 1), source="call",
                   speakers=[{"id": 0, "name": "Я", "color": 0}, {"id": 1, "name": "Голос 2", "color": 1}],
                   turns=[{"id": 0, "speaker": 0, "start": 0, "end": 30, "text": "Начнём. Бюджет согласуем завтра."},
                          {"id": 1, "speaker": 1, "start": 30, "end": 40, "text": "Договор пришлю в пятницу.",
                           "marked": True}],
                   summary="Обсудили договор и бюджет.", decisions=["Договор в пятницу"],
                   questions=["Кто проверит бюджет?"],
                   stages=[{"id": new_id(), "title": "Договор", "goal": "", "tasks": [task("Прислать договор", True)]},
                           {"id": new_id(), "title": "Бюджет", "goal": "Уложиться в квартал",
                            "tasks": [task("Согласовать бюджет", owner=1, priority=1), task("Позвонить юристу")]}])
    recorded = meeting("Без разбора", now - 2 * 86400, status="recorded", duration=65)
    failed = meeting("Сорвалось", now - 3 * 86400, status="failed", failure="В записи не нашлось речи")
    folder = s.support_path("meetings")
    os.makedirs(folder, exist_ok=True)
    for m in (old, call, recorded, failed):
        with open(os.path.join(folder, m["id"] + ".json"), "w", encoding="utf-8") as f:
            json.dump(m, f, ensure_ascii=False)
        write_wav(os.path.join(folder, m["id"] + ".wav"), 2)
    return old, call, recorded, failed


def stored(s, m):
    with open(s.support_path("meetings", m["id"] + ".json"), encoding="utf-8") as f:
        return json.load(f)


def cards_at_rest(s, meetings):
    """The meetings' cards, from one reading of the tree, once the page has come to rest."""
    def shown():
        seen = s.elements()
        cards = [next(iter(s.find_all(contains=m["title"] + ", ", role="push button", among=seen)), None)
                 for m in meetings]
        return cards if all(cards) else []
    return s.at_rest("the cards of %s" % ", ".join(m["title"] for m in meetings), shown)


def journey(s):
    old, call, recorded, failed = seed(s)
    s.start(timeout=10)
    dj.finish_first_run(s)
    s.find("Планы", role="push button", timeout=5).click()

    # The cards: pinned first, then newest first.
    # The last card lies below the coming meetings' block: seen once scrolled to.
    s.find(contains=old["title"] + ", ", role="push button", timeout=10, via="atspi")
    bottom = s.window["rect"].y + s.window["rect"].h
    s.scroll_until_shown(contains=failed["title"] + ", ", role="push button", at=(500, 600), window_bottom=bottom)
    last = cards_at_rest(s, (recorded, failed))
    dj.check(last[0].rect.y < last[1].rect.y, "cards out of order: %r" % [(c.name, c.rect.y) for c in last])
    s.scroll(500, 400, -20)
    cards = cards_at_rest(s, (old, call, recorded)) + last[1:]
    ys = [c.rect.y for c in cards[:3]]
    dj.check(ys == sorted(ys), "cards out of order: %r" % [(c.name, c.rect.y) for c in cards])
    dj.check("Звонок · 12 мин, Сегодня, 1/3" in cards[1].name, "the call's card reads %r" % cards[1].name)
    dj.check("Запись цела — разбор можно повторить" in cards[2].name, "the recorded card reads %r" % cards[2].name)
    dj.check("В записи не нашлось речи" in cards[3].name, "the failed card reads %r" % cards[3].name)
    s.screenshot("plans")

    # The call's plan screen.
    cards[1].click()
    s.find("Звонок · Сегодня · 12 мин", timeout=10)
    s.find("1 из 3", timeout=5)
    s.find("Я 75%", role="push button", timeout=5)
    s.find("Голос 2 25%", role="push button", timeout=5)
    s.find(contains="ЭТАП 2 · 0 ИЗ 2 · СРОЧНО", timeout=5)
    s.screenshot("plan")
    summary = s.find_all("Выжимка", role="push button")
    if summary:
        summary[0].click()
        s.find("Обсудили договор и бюджет.", timeout=5)
    s.find("Расшифровка", role="push button", timeout=5).click()
    s.find("отметка", timeout=5)
    s.find(contains="Договор пришлю в пятницу.", timeout=5)
    s.screenshot("transcript")

    # A speaker named with blanks: stored trimmed, shown everywhere.
    s.find("Голос 2 25%", role="push button", timeout=5).click()
    s.find("Имя голоса", timeout=5)
    s.key("ctrl+a")
    s.type_text("  Марина")
    s.find("Готово", role="push button", timeout=5).click()
    dj.wait_until("the name stored", lambda: stored(s, call)["speakers"][1]["name"] == "Марина", 5)
    s.find("Марина 25%", role="push button", timeout=5)
    s.find(contains="Марина 0:30: Договор пришлю", timeout=5)
    s.find("План", role="push button", timeout=5).click()
    s.find(contains="Марина · без срока", timeout=5)

    # A tick reaches the file and the progress.
    s.find("Позвонить юристу", role="push button", timeout=5).click()  # its done mark
    dj.wait_until("the tick stored", lambda: stored(s, call)["stages"][1]["tasks"][1]["done"] is True, 5)
    s.find("2 из 3", timeout=5)

    # Back by the button.
    s.find("Планы", role="push button", timeout=5).click()
    card = s.scroll_until_shown(contains=recorded["title"] + ", ", role="push button", at=(550, 500), window_bottom=bottom)

    # The recorded-only card, and Escape goes back.
    card.click()
    s.find("Запись сохранена · 1 мин", timeout=10)
    s.find("Разбора ещё не было — сделаю план, выжимку и задачи", timeout=5)
    s.find("Послушать", role="push button", timeout=5)
    s.screenshot("recorded")
    s.key("Escape")
    s.find(contains=recorded["title"] + ", ", role="push button", timeout=10)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
