"""Thirty boards in the projects home of the real window, more than it shows: the wheel
scrolls down to the last board, which a click opens; back on the list the keyboard walks
from the first row to a board far down, scrolling it into view, and Space opens it; the
menu key there offers the row's menu."""

import json
import os
import time

import dunmar_journey as dj

SINCE_2001 = 978307200
COUNT = 30


def seed(s):
    now = time.time() - SINCE_2001
    boards = [{"id": "7C000001-0000-4000-8000-%012d" % i, "name": "Доска %d" % i, "color": 0x6FB4F5,
               "icon": "folder", "columns": ["Надо", "В работе", "Готово"], "createdAt": now - 100 + i, "cards": []}
              for i in range(1, COUNT + 1)]
    os.makedirs(os.path.dirname(s.support_path("projects.json")), exist_ok=True)
    with open(s.support_path("projects.json"), "w", encoding="utf-8") as f:
        json.dump(boards, f, ensure_ascii=False)


def row(i):
    return "Доска %d, " % i


def in_view(s, top, e):
    """Whole between the list's top (where "Новый проект" first stood) and the window's bottom."""
    window = s.window["rect"]
    return e.rect.y >= top and e.rect.y + e.rect.h <= window.y + window.h


def journey(s):
    seed(s)
    s.start(timeout=20)
    dj.finish_first_run(s)
    s.find("Проекты", role="push button", timeout=20).click()
    first = s.find(contains=row(1), role="push button", timeout=20)
    top = s.find("Новый проект", role="push button", timeout=10).rect.y
    window = s.window["rect"]

    # The wheel over the list brings the last board into view; a click opens it.
    at = (first.rect.center[0], first.rect.y + 200)
    last = s.scroll_until_shown(contains=row(COUNT), role="push button", at=at, notches=3, timeout=60,
                                window_top=top, window_bottom=window.y + window.h)
    s.screenshot("last board")
    last.click()
    s.find("Доска %d" % COUNT, role="heading", timeout=15)
    s.find("Проекты", role="push button", timeout=10).click()
    s.find(contains=row(COUNT), role="push button", timeout=15)

    # The keyboard: Tab into the first row, Down to board 24, each scrolled into view.
    s.tab_to(contains=row(1), role="push button", limit=60)
    for i in range(2, 25):
        s.key("Down")
        shown = dj.wait_until("board %d focused" % i, lambda: [e for e in s.find_all(contains=row(i), role="push button")
                                                              if e.focused], 15)
        dj.check(in_view(s, top, shown[0]), "board %d has the keyboard out of sight: %r" % (i, shown[0].rect))
    s.screenshot("keyboard")
    s.key("Menu")
    s.find("В архив", timeout=10)
    s.key("Escape")
    dj.wait_until("the menu closed", lambda: not s.find_all("В архив"), 10)
    dj.wait_until("board 24 focused again", lambda: [e for e in s.find_all(contains=row(24), role="push button")
                                                     if e.focused], 10)
    s.key("space")
    s.find("Доска 24", role="heading", timeout=15)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


if __name__ == "__main__":
    dj.main(journey)
