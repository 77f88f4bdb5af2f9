"""The call history page over the seeded history (calls_history.py) on Thursday 18
March 2027 at 12:00, Moscow time.

The sidebar's "Звонки" reads "3" (the three missed calls after the seen marker);
choosing it by mouse removes the badge and moves "callLogSeen" to the program's now.
The today card reads "Пропущено сегодня: 3", "Последний — Борис, 9:05" and offers
"Перезвонить". "Сводка звонков": 7 "звонков", "1 ч 1 мин" "в разговоре", 3
"пропущено", 1 "разобрано"; the day columns Пт to Чт read 1, 0, 0, 0, 0, 2 and 4
calls, their bars 8.5, 3, 3, 3, 3, 17 and 34 points high. The list: "Сегодня" (4
rows), "Вчера" (2), "пятница, 12 марта", "четверг, 11 марта", "четверг, 4 марта",
"30 декабря 2026", with each row's outcome and duration; the missed tile's value, the
dot over Thursday alone and the missed calls' rows in the alert colours. "Пропущенные" by mouse
leaves "Сегодня" (3) and "четверг, 11 марта" (1), not the outgoing unanswered call;
"С разбором" by keyboard leaves the "Продажи" row alone; "Все" by keyboard brings
every row back."""

import calls_history as ch
import dunmar_journey as dj

SECTIONS = [("Сегодня", ["Борис, Пропущенный", "Вера, Пропущенный", "Борис, Пропущенный", "Вера, Исходящий, 1:05"]),
            ("Вчера", ["Глеб, Без ответа", "Продажи, Входящий, 1:00:00"]),
            ("пятница, 12 марта", ["Глеб, Отклонён"]),
            ("четверг, 11 марта", ["Вера, Пропущенный"]),
            ("четверг, 4 марта", ["Борис, Входящий, 2:00"]),
            ("30 декабря 2026", ["Вера, Входящий, 4:05"])]
MISSED = [("Сегодня", ["Борис, Пропущенный", "Вера, Пропущенный", "Борис, Пропущенный"]),
          ("четверг, 11 марта", ["Вера, Пропущенный"])]
ANALYSED = [("Вчера", ["Продажи, Входящий, 1:00:00"])]
# The week from Friday 12 March to today: calls a day and their bars' heights in points.
DAYS = [("пт", 1, 8.5), ("сб", 0, 3), ("вс", 0, 3), ("пн", 0, 3), ("вт", 0, 3), ("ср", 2, 17), ("чт", 4, 34)]
# The weekday's line under a bar: 10.5-point text, the bar 5 points above it.
WEEKDAY = 15
ROW_TIMES = {"Сегодня": ["9:05", "8:40", "8:10", "7:00"], "Вчера": ["18:00", "17:00"]}


def reading(s):
    """(kind, name) of the section titles and rows shown, top to bottom."""
    seen = s.elements()
    titles = [e for e in seen if e.role == "heading" and e.rect.w and e.rect.h and e.rect.x >= 240
              and (e.name.casefold() in ("сегодня", "вчера") or any(c.isdigit() for c in e.name))]
    found = [("title", e.name, e.rect.y) for e in titles] + [("row", e.name, e.rect.y) for e in ch.rows(s, seen)]
    return [(kind, name) for kind, name, _ in sorted(found, key=lambda t: t[2])]


def merged(whole, part):
    """`whole` followed by what `part` adds past their overlap."""
    for n in range(min(len(whole), len(part)), 0, -1):
        if whole[-n:] == part[:n]:
            return whole + part[n:]
    return whole + part


def walk_list(s):
    """The whole list, from its top: the page wheeled down until it stops moving;
    returns [(title, [row names])] and wheels back to the top."""
    at = (s.window["rect"].x + 600, s.window["rect"].y + 500)
    whole, last, still = [], None, 0
    for _ in range(40):
        now = s.at_rest("the list", lambda: [e for e in ch.rows(s)] or s.find_all("Сводка звонков", via="atspi"))
        part = reading(s)
        whole = merged(whole, part)
        if part == last:
            still += 1
            if still >= 2:
                break
        else:
            still = 0
        last = part
        s.scroll(*at, 3)
    s.scroll(*at, -60)
    sections = []
    for kind, name in whole:
        if kind == "title":
            sections.append((name, []))
        elif sections:
            sections[-1][1].append(name)
    return sections


def matches(sections, expected):
    """True when the sections have the expected titles and rows (each row's name is the
    expected text followed by its time alone)."""
    # The kit's section captions are drawn (and named) in capitals.
    if [t.casefold() for t, _ in sections] != [t.casefold() for t, _ in expected]:
        return False
    return all(len(rows) == len(want) and all(r.startswith(w + ", ") and ", " not in r[len(w) + 2:]
                                              for r, w in zip(rows, want))
               for (_, rows), (_, want) in zip(sections, expected))


def shows(s, expected, what):
    got = []

    def right():
        got[:] = walk_list(s)
        return matches(got, expected)
    try:
        dj.wait_until(what, right, 20, step=0.3)
    except dj.JourneyError:
        raise dj.JourneyError("%s: the list shows %r" % (what, got))


def bar_heights(s, columns):
    """The height in pixels of each day column's bar: the longest run of one colour down
    the column's middle, other than the card's own, above the weekday's line (the
    column's last WEEKDAY pixels, whose strokes would count as runs too)."""
    out = []
    for c in columns:
        x = c.rect.center[0]
        data = s.display.pixels(dj.Rect(x, c.rect.y, 1, c.rect.h - WEEKDAY))
        colours = [data[i:i + 3] for i in range(0, len(data), 4)]
        card = s.display.pixels(dj.Rect(c.rect.x + 1, c.rect.y + 1, 1, 1))[:3]
        best = run = 0
        for i, colour in enumerate(colours):
            run = run + 1 if i and colour == colours[i - 1] and colour != card else (1 if colour != card else 0)
            best = max(best, run)
        out.append(best)
    return out


def journey(s):
    ch.seed(s)
    clock = ch.start(s)
    dj.wait_until("the sidebar badge 3", lambda: ch.sidebar_badge(s) == "3", 20)
    s.screenshot("badge")
    before = ch.seen_marker(s)
    dj.check(before == ch.at(3, 17, 12, 0).timestamp(), "the seeded seen marker reads %r" % before)

    ch.open_page(s)
    dj.wait_until("the badge gone", lambda: ch.sidebar_badge(s) == "", 10)
    moved = dj.wait_until("the seen marker moved", lambda: (lambda v: v if v and v > before else None)(
        ch.seen_marker(s)), 10)
    dj.check(ch.NOON.timestamp() <= moved <= ch.fake_now(clock).timestamp() + 1,
             "the seen marker moved to %r, not the program's now" % moved)

    # The today card.
    s.find("Пропущено сегодня: 3", timeout=10, via="atspi")
    s.find("Последний — Борис, 9:05", timeout=5, via="atspi")
    s.find("Перезвонить", role="push button", timeout=5, via="atspi")

    # The week's summary.
    # The card's captions are plain drawn text: OCR reads them.
    s.find(contains="Сводка звонков", timeout=10, via="ocr")
    s.find(contains="7 дней", timeout=10, via="ocr")
    for tile in ("7 звонков", "1 ч 1 мин в разговоре", "3 пропущено", "1 разобрано"):
        s.find(tile, timeout=5, via="atspi")
    names = ["%s: %d" % (day, count) for day, count, _ in DAYS]
    columns = dj.wait_until("the seven day columns", lambda: (lambda found: found if len(found) == 7 else None)(
        sorted([e for e in s.elements() if e.name in names and e.rect.w and e.rect.h], key=lambda e: e.rect.x)), 10)
    dj.check([e.name for e in columns] == names, "the day columns read %r" % [e.name for e in columns])
    heights = bar_heights(s, columns)
    for (day, _, points), got in zip(DAYS, heights):
        dj.check(abs(got - points) <= 1.5, "the %s bar is %d pixels high, not %s: %r" % (day, got, points, heights))
    s.screenshot("cards")
    # The alert colours: the missed tile's value and the dot over Thursday alone.
    tiles = {e.name: e for e in s.elements() if e.name in ("7 звонков", "3 пропущено") and e.rect.w}
    dj.check(ch.red_pixels(s, tiles["3 пропущено"].rect) > 0, "the missed tile's value is not in the alert colour")
    dj.check(ch.red_pixels(s, tiles["7 звонков"].rect) == 0, "the calls tile is in the alert colour")
    # The dot stands over the bar, a little above the column's named box.
    dots = [ch.red_pixels(s, dj.Rect(c.rect.x, c.rect.y - 12, c.rect.w, c.rect.h + 12 - WEEKDAY)) for c in columns]
    dj.check(dots[-1] > 0 and not any(dots[:-1]), "the days' dots: %r" % dots)

    # Sections and rows, and each row's start time on today's and yesterday's.
    shows(s, SECTIONS, "every section")
    for title, times in ROW_TIMES.items():
        section = next(r for t, r in walk_list(s) if t.casefold() == title.casefold())
        dj.check([r.rsplit(", ", 1)[-1] for r in section] == times, "%s's rows: %r" % (title, section))
    s.find(contains="Разбор", role="label", timeout=5, via="atspi")
    # A missed call's name, arrow and label in the alert colours; the others' in neither.
    for name in ("Борис, Пропущенный, 9:05", "Вера, Пропущенный, 8:40", "Вера, Исходящий, 1:05, 7:00",
                 "Глеб, Без ответа, 18:00"):
        found = ch.row(s, name).at_rest()
        red = ch.red_pixels(s, ch.text_column(found))
        dj.check((red > 0) == ("Пропущенный" in name), "the row %r has %d red pixels" % (name, red))

    # The filters: "Пропущенные" by mouse.
    s.find("Пропущенные", timeout=5, via="atspi").click()
    shows(s, MISSED, "the missed calls alone")
    dj.check(not s.find_all(contains="Без ответа", via="atspi"), "an outgoing call without answer is listed as missed")
    s.find("Пропущено сегодня: 3", timeout=5, via="atspi")
    s.find("7 звонков", timeout=5, via="atspi")
    s.screenshot("missed")

    # "С разбором" and back to "Все" by keyboard.
    s.tab_to("С разбором")
    s.key("space")
    shows(s, ANALYSED, "the analysed call alone")
    s.screenshot("analysed")
    s.tab_to("Все", key="shift+Tab")
    s.key("Return")
    shows(s, SECTIONS, "every section again")
    dj.check(ch.sidebar_badge(s) == "", "the badge came back")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
