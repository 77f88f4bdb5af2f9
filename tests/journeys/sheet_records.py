"""Every sheet and cover that shows one record shows the one it was opened with: three
reminders typed in the reminders tab, three people, three cards of a board, three plans
(each opened by its link straight from the one before) and their three tasks' assignment
sheets are opened in turn, and each time the title is the one clicked. A reminder deleted
from its editor is the one opened, and the next editors open on their own records. The
sheet's close button and the editor's "Готово" do not overlap.

A walk of the accessibility tree is slow on a busy machine: each wait reads one walk and
asks all it needs of it."""

import json
import os
import time

import dunmar_journey as dj
import plan_store as ps

REMINDERS = [("позвонить в банк завтра в 10", "Позвонить в банк"),
             ("купить цветы в понедельник в 18", "Купить цветы"),
             ("оплатить счёт в пятницу в 12", "Оплатить счёт")]
PEOPLE = [(ps.new_id(), name) for name in ("Анна Петрова", "Олег Сидоров", "Ирина Козлова")]
BOARD = ps.new_id()
CARDS = [(ps.new_id(), title) for title in ("Заказать стеллажи", "Проверить накладные", "Нанять грузчика")]
PLANS = [ps.planning(title) for title in ("Планёрка по запуску", "Разбор бюджета", "Встреча с поставщиком")]
TASKS = ["Прислать смету", "Сделать макет", "Объявить клиентам"]  # each plan's, in screen order
EDITOR = "Что напомнить"  # the reminder editor's title field
CARD_TITLE = "Название"   # the card editor's title field


def seed(s):
    now = time.time() - ps.SINCE_2001
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump([{"id": pid, "name": name, "company": "", "role": "", "email": "", "metWhere": "", "notes": [],
                    "createdAt": now - 60 * (k + 1)} for k, (pid, name) in enumerate(PEOPLE)], f, ensure_ascii=False)
    board = {"id": BOARD, "name": "Склад", "color": 0x5FD4A4, "icon": "shippingbox",
             "columns": ["Надо", "В работе", "Готово"], "createdAt": now - 100,
             "cards": [{"id": cid, "title": title, "note": "", "column": 0, "tags": [], "createdAt": now - 90 + k}
                       for k, (cid, title) in enumerate(CARDS)]}
    with open(s.support_path("projects.json"), "w", encoding="utf-8") as f:
        json.dump([board], f, ensure_ascii=False)
    ps.seed(s, PLANS)
    s.seed_settings({"onboarded": {"bool": True}})


class Seen:
    """One walk of the accessibility tree."""

    def __init__(self, elements):
        self.elements = elements

    def all(self, name, role=None):
        return [e for e in self.elements
                if dj.normalised(e.name) == dj.normalised(name) and (role is None or e.role == role)]

    def one(self, name, role=None):
        found = self.all(name, role)
        return found[0] if found else None

    def holding(self, name, text):
        return any(e.text == text for e in self.all(name))


def wait_seen(s, what, check, timeout=30):
    """Walks the tree until check(seen) is true; returns that walk."""
    last = []

    def walk():
        seen = Seen(s.elements())
        last[:] = [seen]
        return seen if check(seen) else None
    try:
        return dj.wait_until(what, walk, timeout, step=0.1)
    except dj.JourneyError:
        shown = sorted({"%s [%s] %r" % (e.name, e.role, e.text) for e in last[0].elements}) if last else []
        raise dj.JourneyError("timed out waiting for %s; the window showed:\n  %s" % (what, "\n  ".join(shown)))


def overlaps(a, b):
    return a.x < b.x + b.w and b.x < a.x + a.w and a.y < b.y + b.h and b.y < a.y + a.h


def others_shown(seen, names, shown, role):
    return [n for n in names if n != shown and seen.all(n, role)]


def click_row(s, seen, title):
    row = seen.one(title, "list item")
    s.click(row.rect.x + 300, row.rect.y + row.rect.h - 30)


def reminder_titles(s):
    titles = []
    for text in dj.file_texts(s.support_path("calendars", "*", "*.ics")).values():
        titles += [line[len("SUMMARY:"):].strip() for line in text.splitlines() if line.startswith("SUMMARY:")]
    return sorted(titles)


def open_reminder(s, seen, title):
    click_row(s, seen, title)
    # The editor's controls reach the accessibility tree one by one: wait for its delete button too.
    return wait_seen(s, "the editor of «%s»" % title,
                     lambda w: w.holding(EDITOR, title) and w.one("Удалить", "push button"))


def close_reminder(s):
    s.key("Escape")
    return wait_seen(s, "the editor closed", lambda w: not w.all(EDITOR))


def reminders(s):
    code, output = s.run("dunmar://reminders")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    s.find(name="позвонить в ПЭК завтра в 10", timeout=30, via="atspi").click()
    for phrase, _ in REMINDERS:
        s.type_text(phrase)
        s.key("Return")
    titles = [t for _, t in REMINDERS]
    seen = wait_seen(s, "the three reminders' rows", lambda w: all(w.one(t, "list item") for t in titles))
    dj.wait_until("three reminders in the calendar files", lambda: reminder_titles(s) == sorted(titles) or None, 10)

    for k, title in enumerate(titles):
        shown = open_reminder(s, seen, title)
        if k == 0:
            # The close button keeps its corner: "Готово" lies beside it.
            done, close = shown.one("Готово", "push button"), shown.one("Закрыть", "push button")
            dj.check(done and close, "no «Готово» or close button: %r, %r" % (done, close))
            dj.check(not overlaps(done.rect, close.rect),
                     "«Готово» %r and the close button %r overlap" % (done.rect, close.rect))
            s.screenshot("reminder-corner")
        seen = close_reminder(s)

    # "Удалить" deletes the reminder the editor was opened with.
    shown = open_reminder(s, seen, "Купить цветы")
    shown.one("Удалить", "push button").click()
    wait_seen(s, "the deletion asked to be sure", lambda w: w.one("Точно?", "push button")).one(
        "Точно?", "push button").click()
    seen = wait_seen(s, "the editor closed by the deletion",
                     lambda w: not w.all(EDITOR) and not w.one("Купить цветы", "list item"))
    dj.wait_until("«Купить цветы» gone from the calendar files",
                  lambda: reminder_titles(s) == ["Оплатить счёт", "Позвонить в банк"] or None, 10)
    # After a deletion the editor opens on the record clicked, not blank.
    for title in ("Оплатить счёт", "Позвонить в банк"):
        open_reminder(s, seen, title)
        seen = close_reminder(s)


def people(s):
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the team link ended with %d:\n%s" % (code, output))
    names = [name for _, name in PEOPLE]
    seen = wait_seen(s, "the people strip", lambda w: all(w.one(n, "push button") for n in names))
    places = {n: seen.one(n, "push button").rect.center for n in names}
    for name in names:
        s.click(*places[name])
        card = wait_seen(s, "the card of %s" % name, lambda w: w.one(name, "label"))
        others = others_shown(card, names, name, "label")
        dj.check(not others, "the card of %s also names %r" % (name, others))
        s.key("Escape")
        seen = wait_seen(s, "the card of %s closed" % name, lambda w: not w.one(name, "label"))
    return seen


def cards(s, seen_projects):
    seen_projects.one("Проекты", "push button").click()
    home = wait_seen(s, "the projects home", lambda w: any(e.name.startswith("Склад, ") for e in w.elements))
    next(e for e in home.elements if e.name.startswith("Склад, ")).click()
    titles = [t for _, t in CARDS]
    board = wait_seen(s, "the board's cards", lambda w: all(w.one(t, "push button") for t in titles))
    places = {t: board.one(t, "push button").rect.center for t in titles}
    for title in titles:
        s.click(*places[title])
        wait_seen(s, "the card editor of «%s»" % title, lambda w: w.holding(CARD_TITLE, title))
        s.key("Escape")
        wait_seen(s, "the card editor closed", lambda w: not w.all(CARD_TITLE))


def plans_and_assignments(s):
    titles = [m["title"] for m in PLANS]
    for m in PLANS:
        code, output = s.run("dunmar://plan/" + m["id"])
        dj.check(code == 0, "the plan's link ended with %d:\n%s" % (code, output))
        screen = wait_seen(s, "the plan screen of «%s»" % m["title"], lambda w: w.one(m["title"], "heading"))
        others = others_shown(screen, titles, m["title"], "heading")
        dj.check(not others, "the plan screen of «%s» also shows %r" % (m["title"], others))

    # The last plan's tasks, each in the assignment sheet in turn.
    screen = wait_seen(s, "the rows' assign buttons", lambda w: len(w.all("Поручить", "push button")) == len(TASKS))
    places = [b.rect.center for b in sorted(screen.all("Поручить", "push button"), key=lambda b: b.rect.y)]
    for place, title in zip(places, TASKS):
        s.click(*place)
        sheet = wait_seen(s, "the assignment sheet of «%s»" % title,
                          lambda w: w.one("Только записать", "push button") and w.one(title, "label"))
        others = others_shown(sheet, TASKS, title, "label")
        dj.check(not others, "the assignment sheet of «%s» also names %r" % (title, others))
        s.key("Escape")
        wait_seen(s, "the assignment sheet closed", lambda w: not w.one("Только записать", "push button"))


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    dj.focus_window(s)
    reminders(s)
    cards(s, people(s))
    plans_and_assignments(s)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
