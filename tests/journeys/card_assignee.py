"""The card editor hands a card to a person of the team and picks its due day on the
month grid. A seeded home holds three earlier assignees and a board with one card: the
card is given to Вера and sent; the assignment shows in "Поручения" and in team.json,
linked by id from the card in projects.json. The due day is picked on the grid by mouse,
then moved by the keyboard (arrows, Page Down, Return), each checked in the file."""

import datetime
import json
import os
import time

import dunmar_journey as dj
import plan_store as ps

SINCE_2001 = ps.SINCE_2001
EPOCH = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
BOARD = ps.new_id()
CARD = ps.new_id()
TITLE = "Заказать стеллажи"
TEAM = ["Борис", "Вера", "Глеб"]
MONTHS = ["января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября",
          "октября", "ноября", "декабря"]


def seed(s):
    now = time.time() - SINCE_2001
    os.makedirs(s.support_path(), exist_ok=True)
    # Earlier assignments to the three, so the editor offers them.
    records = [{"id": ps.new_id(), "title": "Разобрать склад %d" % k, "person": name, "createdAt": now - 60 * (k + 1),
                "done": True, "doneAt": now - 30 * (k + 1)} for k, name in enumerate(TEAM)]
    with open(s.support_path("team.json"), "w", encoding="utf-8") as f:
        json.dump(records, f, ensure_ascii=False)
    board = {"id": BOARD, "name": "Склад", "color": 0x5FD4A4, "icon": "shippingbox",
             "columns": ["Надо", "В работе", "Готово"], "createdAt": now - 100,
             "cards": [{"id": CARD, "title": TITLE, "note": "", "column": 0, "tags": [], "createdAt": now - 90}]}
    with open(s.support_path("projects.json"), "w", encoding="utf-8") as f:
        json.dump([board], f, ensure_ascii=False)
    s.seed_settings({"onboarded": {"bool": True}})


def the_card(s):
    text = s.read("projects.json")
    boards = json.loads(text) if text else []
    return next((c for b in boards for c in b["cards"] if c["id"] == CARD), None)


def wait_card(s, what, check, timeout=5):
    return dj.wait_until(what, lambda: (lambda c: c if c and check(c) else None)(the_card(s)), timeout)


def team(s):
    text = s.read("team.json")
    return json.loads(text) if text else []


def local(stored):
    return (EPOCH + datetime.timedelta(seconds=stored)).astimezone()


def day_name(day):
    return "%d %s %d" % (day.day, MONTHS[day.month - 1], day.year)


def month_on(day):
    """The same day a month later, or the month's last when it has fewer days."""
    year, month = (day.year + 1, 1) if day.month == 12 else (day.year, day.month + 1)
    for d in range(day.day, 0, -1):
        try:
            return datetime.date(year, month, d)
        except ValueError:
            continue


def open_editor(s):
    s.find("Проекты", role="push button", timeout=10).click()
    s.find(contains="Склад, ", timeout=10, via="atspi").click()
    s.find(TITLE, role="push button", timeout=10).click()
    s.find("Название", timeout=10, via="atspi")


def journey(s):
    seed(s)
    s.start(timeout=10)
    open_editor(s)

    # The three are offered; Вера's chip names the card's assignee and the send button.
    for name in TEAM:
        s.find(name, role="push button", timeout=5, via="atspi")
    s.find("Вера", role="push button", via="atspi").click()
    wait_card(s, "the assignee on disk", lambda c: c.get("assignee") == "Вера")
    s.find("Поручить Вера", role="push button", timeout=5, via="atspi")
    s.find("Отправить · поручить Вера", role="push button", timeout=5, via="atspi")
    s.screenshot("assignee")

    # The due day: "Поставить срок" gives tomorrow; the grid opens on its month and a
    # click on a day of it moves the date there, the time of day kept.
    s.find("Поставить срок", role="push button", timeout=5).click()
    first = local(wait_card(s, "a due date", lambda c: "due" in c)["due"])
    s.find(contains="Срок: ", role="push button", timeout=5, via="atspi").click()
    target = first.date().replace(day=20 if first.day != 20 else 21)
    s.find(day_name(target), role="push button", timeout=5, via="atspi").click()
    picked = local(wait_card(s, "the day picked by mouse", lambda c: local(c["due"]).date() == target)["due"])
    dj.check(picked.time().replace(microsecond=0) == first.time().replace(microsecond=0),
             "the time of day changed: %s then %s" % (first, picked))
    dj.wait_until("the grid closed", lambda: not s.find_all(name=day_name(target), role="push button", via="atspi"), 5)
    s.screenshot("picked-by-mouse")

    # By keyboard: Return on the date opens the grid with the focus in it; two days on,
    # a month on, Return.
    s.find("Название", timeout=5, via="atspi").click()
    s.tab_to(contains="Срок: ", role="push button", limit=30)
    s.key("Return")
    s.find(day_name(target), role="push button", timeout=5, via="atspi")
    s.key("Right")
    s.key("Right")
    s.key("Next")
    s.screenshot("grid-keys")
    s.key("Return")
    expected = month_on(target + datetime.timedelta(days=2))
    wait_card(s, "the day picked by keyboard", lambda c: local(c["due"]).date() == expected)

    # Send hands the card over: the notice names Вера, the share sheet takes it out.
    s.find("Отправить · поручить Вера", role="push button", timeout=5, via="atspi").click()
    dj.check(s.notice("Отправлено: поручено Вера", timeout=10), "no notice after send")
    made = dj.wait_until("the assignment in team.json",
                         lambda: next((d for d in team(s) if d["title"] == TITLE), None), 10)
    card = wait_card(s, "the card linked to it", lambda c: "delegationID" in c)
    dj.check(card["delegationID"].upper() == made["id"].upper(), "card %r, assignment %r" % (card, made))
    dj.check(made["person"] == "Вера" and made.get("note") == "Проект «Склад»", "the assignment: %r" % made)
    dj.check(abs(made.get("due", 0) - card["due"]) < 1, "the assignment's due %r, the card's %r" % (made, card))
    s.find("Скопировать", role="push button", timeout=10, via="atspi").click()
    dj.check(s.notice("Отправлено: Вера", timeout=10), "no notice after the copy")

    # "Поручения" lists it.
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    dj.row_of(s, TITLE)
    s.screenshot("assignments")

    # The editor again: handed over, the send button only saves.
    open_editor(s)
    s.find("Поручено — статус в «Поручениях»", timeout=10, via="atspi")
    s.find("Отправить", role="push button", timeout=5, via="atspi")
    dj.check(not s.find_all(name="Поручить Вера", via="atspi"), "the hand-over button is still shown")
    s.screenshot("handed-over")
    dj.check(s.stop() == 0, "the program did not quit cleanly")
    dj.check(len([d for d in team(s) if d["title"] == TITLE]) == 1, "not one assignment: %r" % team(s))


dj.main(journey)
