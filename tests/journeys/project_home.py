"""The projects home and the card editor in the real window, over a projects file with
one damaged card: the rest shows and the original is set aside; a column chip opens the
board; the editor writes title and note per keystroke, opens only web links (through a
recording xdg-open) and deletes a card with its file; the row menu archives the board,
and a restart keeps it all."""

import glob
import json
import os
import time

import dunmar_journey as dj

SINCE_2001 = 978307200
BOARD = "6F0E1B2C-3D4E-4F50-8A6B-7C8D9E0F1A2B"
KEEP = "0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D"
DONE = "1B2C3D4E-5F6A-4B7C-9D8E-9F0A1B2C3D4E"
ATTACHMENT = "2C3D4E5F-6A7B-4C8D-AE9F-0A1B2C3D4E5F"


def seed(s):
    now = time.time() - SINCE_2001
    board = {
        "id": BOARD, "name": "Склад", "color": 0x5FD4A4, "icon": "shippingbox",
        "columns": ["Надо", "В работе", "Готово"], "createdAt": now - 100,
        "cards": [
            {"id": KEEP, "title": "Заказать стеллажи", "note": "", "column": 0, "tags": [], "createdAt": now - 90},
            {"id": "3D4E5F6A-7B8C-4D9E-8F0A-1B2C3D4E5F6A", "title": "Без заметки", "column": 1, "tags": [],
             "createdAt": now - 80},
            {"id": DONE, "title": "Проверить накладные", "note": "", "column": 2, "tags": [], "createdAt": now - 70,
             "doneAt": now - 60,
             "attachments": [{"id": ATTACHMENT, "kind": "file", "name": "накладная.txt",
                              "file": ATTACHMENT + "-накладная.txt", "createdAt": now - 60}]},
        ],
    }
    os.makedirs(s.support_path("attachments"), exist_ok=True)
    with open(s.support_path("projects.json"), "w", encoding="utf-8") as f:
        json.dump([board], f, ensure_ascii=False)
    with open(s.support_path("attachments", ATTACHMENT + "-накладная.txt"), "w", encoding="utf-8") as f:
        f.write("накладная\n")


def board_on_disk(s):
    text = s.read("projects.json")
    return json.loads(text)[0] if text else None


def card(s, card_id):
    return next((c for c in board_on_disk(s)["cards"] if c["id"] == card_id), None)


def journey(s):
    seed(s)
    env = dj.fake_opener(s)
    s.start(timeout=10, env=env)
    dj.finish_first_run(s)

    # The damaged card is left out, logged, and the original is set aside.
    s.find("Проекты", role="push button", timeout=5).click()
    s.find(contains="1 открыто · 1 готово", timeout=5)
    dj.check(glob.glob(s.support_path("projects.json.unreadable-*")), "no set-aside copy of the projects file")
    s.wait_diag(r"проекты: projects\.json, доска 0, карточка 1 — ")
    dj.check(len(board_on_disk(s)["cards"]) == 2, "the file still holds the damaged card")
    s.screenshot("home")

    # A column chip opens the board at that column; Escape goes back, and a
    # tap on the row opens it at the first column.
    s.find("Готово 1", role="push button", timeout=5).click()
    s.find("Новая карточка в «Готово»", timeout=5)
    s.key("Escape")
    s.find("Склад, 1 открыто · 1 готово", role="push button", timeout=5).click()
    s.find("Новая карточка", timeout=5)
    s.find("Заказать стеллажи", role="push button", timeout=5).click()

    # The editor: the title and the note reach the file keystroke by keystroke.
    s.find("Удалить карточку", role="push button", timeout=15, via="atspi")  # the editor is up
    dj.wait_until("the title field focused", lambda: [e for e in s.find_all(contains="Заказать стеллажи", via="atspi")
                                                      if e.focused and e.role == "text"], 5)
    s.key("End")
    s.type_text(" 2")
    dj.wait_until("the title on disk", lambda: card(s, KEEP)["title"] == "Заказать стеллажи 2", 5)
    s.find("Заметка", timeout=15, via="atspi").click()
    s.type_text("see https://example.org/x and file:///etc/passwd")
    dj.wait_until("the note on disk", lambda: card(s, KEEP)["note"].endswith("file:///etc/passwd"), 5)
    link = s.find("example.org", timeout=5, via="atspi")
    dj.check(not s.find_all(contains="passwd", role="link", via="atspi"), "a file link was offered")
    link.click()
    dj.wait_until("the link opened", lambda: dj.opened(s) == ["https://example.org/x"], 5)
    s.screenshot("editor")
    s.key("Escape")
    dj.wait_until("the editor closed", lambda: not s.find_all("Удалить карточку", role="push button", via="atspi"), 5)

    # Deleting a card removes it and its file and leaves a tombstone.
    s.find("Проверить накладные, готово", role="push button", timeout=5).click()
    s.find("Удалить карточку", role="push button", timeout=5).click()
    dj.wait_until("the card deleted", lambda: card(s, DONE) is None, 5)
    dj.check(DONE in board_on_disk(s).get("deleted", {}), "no tombstone for the deleted card")
    dj.check(not os.path.exists(s.support_path("attachments", ATTACHMENT + "-накладная.txt")),
             "the deleted card's file is still there")

    # Back to the home with the back entry; the row menu archives the board.
    s.find("Проекты", role="push button", timeout=5).click()
    s.find(contains="1 открыто · 0 готово", timeout=5).click(button=3)
    s.find("В архив", timeout=5).click()
    s.find("Доски проектов", timeout=5)
    # The store writes its file on its own time after the change.
    dj.wait_until("the board archived on disk", lambda: board_on_disk(s).get("archived") is True, 5)
    dj.check(s.stop() == 0, "the program did not quit cleanly")

    # After a restart the archived board stays out of the home and in the file.
    s.start(timeout=10, env=env)
    s.find("Проекты", role="push button", timeout=10).click()
    s.find("Доски проектов", timeout=5)
    board = board_on_disk(s)
    dj.check([c["title"] for c in board["cards"]] == ["Заказать стеллажи 2"], "cards after restart: %r" % board["cards"])
    dj.check(s.stop() == 0, "the program did not quit cleanly after the restart")


if __name__ == "__main__":
    dj.main(journey)
