"""Project boards in the real window: a board from the "Продажи" template, a card
added, dragged to another column with the mouse, moved by the keyboard, given a due
date and a file. Each step is checked in projects.json and the attachments folder."""

import json
import os
import time

import dunmar_journey as dj

SINCE_2001 = 978307200


def boards(s):
    text = s.read("projects.json")
    return json.loads(text) if text else []


def card_of(s, title):
    for board in boards(s):
        for card in board["cards"]:
            if card["title"] == title:
                return card
    return None


def wait_card(s, what, title, check, timeout=5):
    return dj.wait_until(what, lambda: (lambda c: c if c and check(c) else None)(card_of(s, title)), timeout)


def press_and_move(s, start, end, steps=30):
    """Presses at start and moves to end in small steps, as a hand does."""
    d = s.display
    d.move(*start)
    time.sleep(0.1)
    d.xtest.fake_input(d.d, d.X.ButtonPress, 1)
    d.d.sync()
    time.sleep(0.2)
    for i in range(1, steps + 1):
        d.move(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
        time.sleep(0.03)


def hold_near(s, point, strip, name, timeout=15):
    """Small moves around a point (a drag held near the strip's edge scrolls it) until the
    column `name` shows in the strip; returns it, or None if it never does."""
    moves = [0]

    def in_strip():
        for _ in range(5):
            s.display.move(point[0] + (moves[0] % 2) * 2, point[1])
            moves[0] += 1
            time.sleep(0.03)
        target = next(iter(s.find_all(name, via="atspi")), None)
        return target if target and strip.rect.x < target.rect.center[0] < strip.rect.x + strip.rect.w else None
    try:
        return dj.wait_until("the column %r in the strip" % name, in_strip, timeout)
    except dj.JourneyError:
        return None


def release(s):
    d = s.display
    time.sleep(0.2)
    d.xtest.fake_input(d.d, d.X.ButtonRelease, 1)
    d.d.sync()


def journey(s):
    s.start(timeout=10)
    dj.finish_first_run(s)

    # The sidebar's "Проекты" shows the home with its empty card.
    s.find("Проекты", role="push button", timeout=5).click()
    s.find("Доски проектов", timeout=5)
    s.screenshot("home-empty")

    # A board from the "Продажи" template.
    s.find("Новый проект", role="push button", timeout=5).click()
    s.find("Создать", role="push button", timeout=5)
    s.find("Название проекта", timeout=5).click()
    s.type_text("Ромашка")
    s.find("Продажи", role="push button", timeout=5).click()
    s.screenshot("new-project")
    s.find("Создать", role="push button").click()
    board = dj.wait_until("the board on disk", lambda: boards(s)[0] if boards(s) else None, 5)
    dj.check(board["name"] == "Ромашка", "the board is named %r" % board["name"])
    dj.check(board["columns"] == ["Лид", "Переговоры", "Счёт", "Оплачено"], "columns %r" % board["columns"])
    dj.check([c["title"] for c in board["cards"]] == ["Позвонить клиенту", "Отправить предложение"],
             "cards %r" % board["cards"])
    s.find("Оплачено", timeout=5)  # the board opened
    s.screenshot("board")

    # A card by the add field and Return.
    s.find(contains="Новая карточка", timeout=5).click()
    s.type_text("Invoice 42")
    s.key("Return")
    wait_card(s, "the new card on disk", "Invoice 42", lambda c: c["column"] == 0)

    # A drag with the mouse past the right edge of the strip, which scrolls to
    # the last column, and a drop on "Оплачено": the card is done there.
    tile = s.find("Позвонить клиенту", role="push button", timeout=5).at_rest()
    strip = s.find("Колонки", timeout=5, via="atspi")
    edge = (strip.rect.x + strip.rect.w - 30, tile.rect.center[1] + 60)
    press_and_move(s, tile.rect.center, edge)
    target = hold_near(s, edge, strip, "Оплачено")
    if target is not None:
        press_point = (target.rect.center[0], edge[1])
        for i in range(1, 11):
            s.display.move(edge[0] + (press_point[0] - edge[0]) * i / 10, edge[1])
            time.sleep(0.03)
    release(s)
    s.screenshot("after-drag")
    done = wait_card(s, "the dragged card in the last column", "Позвонить клиенту",
                     lambda c: c["column"] == 3 and "doneAt" in c)
    dj.check(done["doneAt"] > time.time() - SINCE_2001 - 120, "doneAt is not now: %r" % done["doneAt"])
    s.find("Позвонить клиенту, готово", timeout=5)

    # The keyboard: Down from the add field reaches the first card of its
    # column; Ctrl+Right moves it a column on, twice, the focus following it.
    s.find(contains="Новая карточка", timeout=5).click()
    s.key("Down")
    s.key("ctrl+Right")
    wait_card(s, "moved by the keyboard", "Invoice 42", lambda c: c["column"] == 1)
    s.key("ctrl+Right")
    wait_card(s, "moved again by the keyboard", "Invoice 42", lambda c: c["column"] == 2)
    s.screenshot("after-keys")

    # The editor: a due date, a day later, and a file from the home folder.
    s.find("Invoice 42", role="push button", timeout=5).click()
    s.find("Поставить срок", role="push button", timeout=5).click()
    first = wait_card(s, "a due date", "Invoice 42", lambda c: "due" in c)["due"]
    tomorrow = time.time() - SINCE_2001 + 86400
    dj.check(abs(first - tomorrow) < 300, "the due date is not this time tomorrow: %r" % first)
    s.find("На день позже", role="push button", timeout=5).click()
    wait_card(s, "the due date a day later", "Invoice 42", lambda c: abs(c.get("due", 0) - first - 86400) < 2)
    s.screenshot("due")

    with open(os.path.join(s.user_home, "Смета.txt"), "w", encoding="utf-8") as f:
        f.write("Смета: 120 000 ₽\n")
    s.find("Приложить файл", role="push button", timeout=5).click()
    entry = s.find(contains="Смета.txt", timeout=10)
    s.screenshot("picker")
    s.choose_file("Смета.txt", entry)
    card = wait_card(s, "the file attached", "Invoice 42", lambda c: len(c.get("attachments", [])) == 1, 10)
    attachment = card["attachments"][0]
    dj.check(attachment["kind"] == "file" and attachment["name"] == "Смета.txt", "attachment %r" % attachment)
    copy = s.read("attachments", attachment["file"])
    dj.check(copy == "Смета: 120 000 ₽\n", "the attachment's copy reads %r" % copy)
    s.find("Открыть Смета.txt", role="push button", timeout=5)
    s.screenshot("attached")

    s.find("Отправить", role="push button", timeout=5).click()
    s.find(contains="Сохранено в «Счёт»", timeout=5)
    dj.check(s.stop() == 0, "the program did not quit cleanly")

    # The file as the program left it: the board whole, cards in their columns.
    board = boards(s)[0]
    columns = {c["title"]: c["column"] for c in board["cards"]}
    dj.check(columns == {"Invoice 42": 2, "Позвонить клиенту": 3, "Отправить предложение": 0},
             "columns on disk: %r" % columns)


dj.main(journey)
