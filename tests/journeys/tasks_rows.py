"""Tasks in the real window: two tasks handed to the program (the tab itself adds none)
are ticked, reopened from the archive, expanded and deleted, with the mouse and with
the keyboard. Each step is checked in tasks.json."""

import json
import os
import time
import uuid

import dunmar_journey as dj

SINCE_2001 = 978307200


def seed(s):
    now = time.time() - SINCE_2001
    tasks = [
        {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
         "due": "Без срока", "priority": priority, "done": False, "createdAt": now - age,
         "isFresh": False, "dueSuggested": False}
        for title, priority, age in (("Позвонить Ивану", 1, 10), ("Купить кофе", 3, 20))
    ]
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump(tasks, f, ensure_ascii=False)


def task(s, title):
    for t in s.tasks_json() or []:
        if t["title"] == title:
            return t
    return None


def wait_task(s, what, title, check):
    return dj.wait_until(what, lambda: (lambda t: t if check(t) else None)(task(s, title)), 5)


def check_of(s, title):
    """The check circle in the row showing `title`."""
    return dj.control_in_row(s, title, ("Отметить сделанным", "Снять отметку"))


def row_has_keyboard(s, title):
    """True when the focused element lies within the task's row."""
    seen = s.elements()
    rows = s.find_all(contains=title, role="list item", among=seen)

    def inside(e, r):
        x, y = e.rect.center
        return r.rect.x <= x <= r.rect.x + r.rect.w and r.rect.y <= y <= r.rect.y + r.rect.h
    return any(e.focused and inside(e, r) for r in rows for e in seen)


def journey(s):
    seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    code, output = s.run("dunmar://tasks")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    dj.row_of(s, "Позвонить Ивану")
    dj.row_of(s, "Купить кофе")
    s.screenshot("tasks")

    # Tick with the mouse, reopen from the archive.
    check_of(s, "Позвонить Ивану").click()
    wait_task(s, "the task ticked", "Позвонить Ивану", lambda t: t and t["done"])
    s.find(contains="Архив", role="push button", timeout=5, via="atspi").click()
    dj.row_of(s, "Позвонить Ивану")
    s.screenshot("archive")
    check_of(s, "Позвонить Ивану").click()
    wait_task(s, "the task unticked", "Позвонить Ивану", lambda t: t and not t["done"])

    # The keyboard: a click on the title opens the details and takes the focus;
    # Space ticks and the focus follows the task into the archive and back;
    # Return opens and folds the details, Delete deletes.
    s.at_rest("the rows", lambda: s.find_all(role="list item", via="atspi"))  # the reopened task moved back
    s.find(contains="Купить кофе", timeout=5, via="ocr").click()
    s.screenshot("details")
    dj.check(s.sees("Подробностей нет", timeout=3), "the row did not open its details")
    s.key("space")
    wait_task(s, "ticked from the keyboard", "Купить кофе", lambda t: t and t["done"])
    s.key("space")
    wait_task(s, "unticked from the keyboard", "Купить кофе", lambda t: t and not t["done"])
    # The file is written before the row is back in the list with the keyboard.
    dj.wait_until("the unticked row with the keyboard", lambda: row_has_keyboard(s, "Купить кофе"), 10)
    s.key("Return")
    dj.check(s.sees("Подробностей нет", timeout=3), "Return did not open the details")
    s.key("Return")
    dj.check(s.gone("Подробностей нет"), "Return did not fold the details")
    s.key("Delete")
    dj.wait_until("the task deleted", lambda: task(s, "Купить кофе") is None and task(s, "Позвонить Ивану"), 5)

    # The row menu deletes with the mouse.
    row = dj.row_of(s, "Позвонить Ивану").at_rest()
    s.click(row.rect.x + 300, row.rect.y + row.rect.h - 30, button=3)
    s.find(contains="Удалить", timeout=3).click()
    dj.wait_until("the last task deleted", lambda: s.tasks_json() == [], 5)
    dj.check(s.sees("Задач пока нет", timeout=5), "the empty card did not show")
    s.screenshot("empty")


dj.main(journey)
