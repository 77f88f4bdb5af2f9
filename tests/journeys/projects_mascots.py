"""Every board's mascot in the real window at 23:30: the rows of the projects home show
the props of each board's kind, told by their colours (the mascot has no accessible
parts): a megaphone for «Разработка сайта» with the icon "megaphone", a calculator for
«Отчётность за квартал», a monitor for «dev-сервер», the figure alone for «Devices». The
rows never nap; the open board's header naps in its nightcap, and a board whose cards
all stand in the last column stays proud and awake."""

import datetime
import json
import os

import dunmar_journey as dj
import moving_clock

SINCE_2001 = 978307200
NIGHT = datetime.datetime(2026, 12, 16, 23, 30, tzinfo=datetime.timezone.utc)
COLUMNS = ["Надо", "В работе", "Готово"]
BOARDS = [
    ("7A000001-0000-4000-8000-000000000001", "Разработка сайта", "megaphone"),
    ("7A000001-0000-4000-8000-000000000002", "Отчётность за квартал", "folder"),
    ("7A000001-0000-4000-8000-000000000003", "dev-сервер", "folder"),
    ("7A000001-0000-4000-8000-000000000004", "Devices", "folder"),
    ("7A000001-0000-4000-8000-000000000005", "Готовый релиз", "folder"),
]


def seed(s, now):
    boards = []
    for i, (board_id, name, icon) in enumerate(BOARDS):
        cards = []
        if name == "Готовый релиз":
            # Both cards in the last column: the board is done.
            cards = [{"id": "7B000001-0000-4000-8000-00000000000%d" % k, "title": "Шаг %d" % k, "note": "",
                      "column": 2, "tags": [], "createdAt": now - 50, "doneAt": now - 40} for k in (1, 2)]
        boards.append({"id": board_id, "name": name, "color": 0x6FB4F5, "icon": icon, "columns": COLUMNS,
                       "createdAt": now - 100 + i, "cards": cards})
    os.makedirs(os.path.dirname(s.support_path("projects.json")), exist_ok=True)
    with open(s.support_path("projects.json"), "w", encoding="utf-8") as f:
        json.dump(boards, f, ensure_ascii=False)


def count(s, rect, test):
    data = s.display.pixels(rect)
    return sum(1 for i in range(0, len(data), 4) if test(data[i + 2], data[i + 1], data[i]))


# The props' colours: the megaphone's horn, the calculator's green display, the
# monitor's black screen.
def horn(r, g, b):
    return r >= 200 and 120 <= g <= 225 and b <= 150


def display(r, g, b):
    return r >= 105 and g >= r + 30 and g >= b + 15


def screen(r, g, b):
    return max(r, g, b) <= 20


def row_props(s, name):
    """The props' part of a row's mascot: right of the title, left of the figure (whose
    dark body is as black as the monitor's screen)."""
    row = s.find(contains=name + ",", role="push button", timeout=10, via="atspi")
    right = row.rect.x + row.rect.w - 30
    area = dj.Rect(right - 86, row.rect.y + 6, 36, 50)
    return {"horn": count(s, area, horn), "display": count(s, area, display), "screen": count(s, area, screen)}


# Each kind by its props' colours (a finance board's coins share the horn's gold,
# a development board's code rows the chart's yellow): enough of its own and
# little of the others'.
KINDS = {
    "Разработка сайта": lambda c: c["horn"] >= 50 and c["display"] < 10 and c["screen"] < 20,
    "Отчётность за квартал": lambda c: c["display"] >= 25 and c["screen"] < 20,
    "dev-сервер": lambda c: c["screen"] >= 100 and c["display"] < 10 and c["horn"] < 30,
    "Devices": lambda c: max(c.values()) < 10,
}


def header_cap(s, name):
    """The violet of the nightcap over the header mascot's head (right of the title)."""
    title = s.find(name, role="heading", timeout=10, via="atspi")
    x, y = title.rect.x + title.rect.w + 10, title.rect.center[1] - 19
    area = dj.Rect(x + 46, y - 8, 24, 16)
    return count(s, area, lambda r, g, b: b >= 150 and b - g >= 40 and b - r >= 10)


def open_board(s, name):
    s.find(contains=name + ",", role="push button", timeout=10, via="atspi").click()
    s.find(name, role="heading", timeout=10, via="atspi")


def back(s):
    s.find("Проекты", role="push button", timeout=5, via="atspi").click()
    s.find(contains="Devices,", role="push button", timeout=10, via="atspi")


def journey(s):
    clock = moving_clock.MovingClock(s, NIGHT)
    seed(s, NIGHT.timestamp() - SINCE_2001)
    s.start(env=clock.env(), timeout=20)
    dj.finish_first_run(s)
    s.find("Проекты", role="push button", timeout=20, via="atspi").click()

    # The rows: the props of each kind; the rows never nap, even at night.
    for name, shows in KINDS.items():
        seen = {}
        dj.wait_until("the props of «%s»" % name, lambda: shows(seen.update(row_props(s, name)) or seen), 10)
    s.screenshot("rows")

    # The open board's header: «Devices» naps in its nightcap at 23:30.
    open_board(s, "Devices")
    dj.wait_until("the nightcap over the header mascot", lambda: header_cap(s, "Devices") >= 20, 10)
    s.screenshot("napping")
    back(s)

    # A board with every card in the last column stays proud: no nap, no nightcap.
    open_board(s, "Готовый релиз")
    dj.wait_until("the proud header drawn", lambda: s.find_all("Готовый релиз", role="heading", via="atspi"), 5)
    caps = header_cap(s, "Готовый релиз")
    dj.check(caps < 5, "the proud board's mascot wears a nightcap (%d pixels)" % caps)
    s.screenshot("proud")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


if __name__ == "__main__":
    dj.main(journey)
