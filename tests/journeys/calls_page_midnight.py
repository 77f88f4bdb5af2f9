"""The call history page open across midnight: the seeded history (calls_history.py)
with the program's clock started at 23:58:30 on Thursday 18 March 2027, Moscow time.
Before midnight the page reads "Сегодня" with four rows and "Пропущено сегодня: 3";
once the clock passes midnight, with nothing touched, those rows stand under "Вчера",
yesterday's under "среда, 17 марта", the card reads "Сегодня пропущенных нет" and
"Все звонки за день — на связи" without "Перезвонить", and the week from Saturday 13
March holds 6 calls (12 March drops out), its last column Friday's, without calls."""

import datetime

import calls_history as ch
import dunmar_journey as dj

START = datetime.datetime(2027, 3, 18, 23, 58, 30, tzinfo=ch.ZONE)
MIDNIGHT = datetime.datetime(2027, 3, 19, 0, 0, tzinfo=ch.ZONE)
BEFORE_DAYS = ["пт: 1", "сб: 0", "вс: 0", "пн: 0", "вт: 0", "ср: 2", "чт: 4"]
AFTER_DAYS = ["сб: 0", "вс: 0", "пн: 0", "вт: 0", "ср: 2", "чт: 4", "пт: 0"]


def day_columns(s, names):
    found = [e for e in s.elements() if e.name in names and e.rect.w and e.rect.h]
    return [e.name for e in sorted(found, key=lambda e: e.rect.x)]


def journey(s):
    ch.seed(s)
    clock = ch.start(s, START)
    ch.open_page(s)
    s.find("Пропущено сегодня: 3", timeout=15, via="atspi")
    s.find("Сегодня", role="heading", timeout=5, via="atspi")
    s.find("Вчера", role="heading", timeout=5, via="atspi")
    s.find("7 звонков", timeout=5, via="atspi")
    dj.wait_until("the week from Friday", lambda: day_columns(s, BEFORE_DAYS) == BEFORE_DAYS, 10)
    left = (MIDNIGHT - ch.fake_now(clock)).total_seconds()
    dj.check(left > 5, "the page came up %d s after midnight: nothing to see change" % -left)
    s.screenshot("before-midnight")

    # Nothing is touched: the page turns over by itself.
    s.find("Сегодня пропущенных нет", timeout=left + 60, via="atspi")
    dj.check(ch.fake_now(clock) >= MIDNIGHT, "the card turned before midnight")
    s.find("Все звонки за день — на связи", timeout=10, via="atspi")
    dj.check(s.gone("Пропущено сегодня", timeout=10, via="atspi"), "the old count stayed")
    dj.check(s.gone("Перезвонить", timeout=10, via="atspi"), "«Перезвонить» with no missed call today")
    s.find("среда, 17 марта", role="heading", timeout=10, via="atspi")
    dj.check(not s.find_all("Сегодня", role="heading", via="atspi"), "a «Сегодня» section without calls today")
    # The kit's section captions are named in capitals, as drawn.
    wanted = ["вчера", "среда, 17 марта"]
    titles = [e for e in s.elements() if e.role == "heading" and e.name.casefold() in wanted]
    dj.check([e.name.casefold() for e in sorted(titles, key=lambda e: e.rect.y)] == wanted,
             "the sections after midnight: %r" % [e.name for e in titles])
    vchera = next(e for e in titles if e.name.casefold() == "вчера")
    sreda = next(e for e in titles if e.name.casefold() == "среда, 17 марта")
    between = [e.name for e in ch.rows(s) if vchera.rect.y < e.rect.y < sreda.rect.y]
    dj.check(len(between) == 4 and between[0].startswith("Борис, Пропущенный, "),
             "the rows under «Вчера»: %r" % between)
    s.find("6 звонков", timeout=10, via="atspi")
    for tile in ("1 ч 1 мин в разговоре", "3 пропущено", "1 разобрано"):
        s.find(tile, timeout=5, via="atspi")
    dj.wait_until("the week to Friday", lambda: day_columns(s, AFTER_DAYS) == AFTER_DAYS, 10)
    s.screenshot("after-midnight")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
