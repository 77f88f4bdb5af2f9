"""The assignments tab over forty seeded assignments in four sections: the rows below the
first screen come as the list is wheeled, each row it shows is the one of its place (rows
are made once and reused as the list moves), the last one is ticked into the archive by a
click, and wheeling back shows the first rows again as they were."""

import json
import os
import time

import dunmar_journey as dj

from plan_store import SINCE_2001, new_id

COUNT = 40
PEOPLE = ["Анна", "Борис", "Вера", "Глеб"]


def title(i):
    return "Поручение %02d" % i


def seed(s):
    """Newest first, as the store keeps them; no due days, so the sections come in the
    order their people first appear and each lists its oldest first."""
    now = time.time() - SINCE_2001
    records = [{"id": new_id(), "title": title(i), "person": PEOPLE[i % 4],
                "createdAt": now - 60 * i, "done": False} for i in range(COUNT)]
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("team.json"), "w", encoding="utf-8") as f:
        json.dump(records, f, ensure_ascii=False)


# The tab's open rows in order: Анна's 36, 32 … 0, then Борис's 37 … 1, Вера's, Глеб's.
ORDER = [title(i) for p in range(4) for i in range(COUNT - 4 + p, -1, -4)]


def shown_rows(s):
    """The rows whole in the window, top down."""
    rows = [e for e in s.find_all(contains="Поручение ", role="list item", via="atspi")
            if 0 <= e.rect.y and e.rect.y + e.rect.h <= 800]
    return sorted(rows, key=lambda e: e.rect.y)


def rows_at_rest(s, least):
    """The names of the rows in the window once the list has come to rest with at least
    `least` of them laid out (a wheel's flick goes on a moment after the row sought
    shows), or of those it shows when it does not."""
    def enough():
        rows = shown_rows(s)
        return rows if len(rows) >= least else []
    try:
        rows = s.at_rest("%d rows in the window" % least, enough)
    except dj.JourneyError:
        rows = shown_rows(s)
    return [e.name for e in rows]


def check_in_order(s, what, least=2):
    """The rows in the window are a run of the tab's order, without gaps or repeats."""
    names = rows_at_rest(s, least)
    dj.check(len(names) >= least, "%s: only %r in the window" % (what, names))
    start = ORDER.index(names[0]) if names[0] in ORDER else -1
    dj.check(start >= 0 and ORDER[start:start + len(names)] == names,
             "%s: the rows in the window are out of order: %r" % (what, names))


def record(s, name):
    text = s.read("team.json")
    return next((d for d in json.loads(text) if d["title"] == name), None) if text else None


def journey(s):
    seed(s)
    s.seed_settings({"onboarded": {"bool": True}})
    s.start(timeout=10)
    dj.focus_window(s)
    s.find("Поручения", role="push button", timeout=10).click()
    dj.row_of(s, ORDER[0])
    # A few rows into the list, past the composer and the board.
    s.scroll_until_shown(name=ORDER[3], role="list item", at=(540, 600), window_bottom=800)
    check_in_order(s, "near the top")

    # Wheeled to the end, through all four sections.
    last = s.scroll_until_shown(name=ORDER[-1], role="list item", at=(540, 600), window_bottom=800, timeout=120)
    check_in_order(s, "at the end")
    s.screenshot("end")

    # The last row ticked by a click: it leaves for the archive.
    dj.control_in_row(s, ORDER[-1], ("Отметить сделанным",)).click()
    dj.wait_until("the last one done in team.json", lambda: (record(s, ORDER[-1]) or {}).get("done") is True, 5)
    dj.check(s.find(contains="Архив · 1", role="push button", timeout=5, via="atspi") is not None,
             "no archive after the tick")
    dj.check(all(not d["done"] for d in json.loads(s.read("team.json")) if d["title"] != ORDER[-1]),
             "the tick reached another assignment")

    # Wheeled back to the top, the first row is as it was.
    s.scroll_until_shown(name=ORDER[0], role="list item", at=(540, 600), notches=-10, timeout=120)
    check_in_order(s, "back at the top", least=1)
    first = rows_at_rest(s, 1)[:1]
    dj.check(first == [ORDER[0]], "back at the top the first row is %r" % first)
    s.screenshot("top")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
