"""The call history page's row menu over the seeded history (calls_history.py) on
Thursday 18 March 2027 at 12:00, Moscow time, without a back end.

The 09:05 row, by mouse: the menu titled "Борис" offers "Позвонить", "Видеозвонок",
"Открыть переписку", "Карточка человека", "Убрать из списка" and "Отмена", in this
order; Escape closes it as "Отмена" would. The 08:10 row, by keyboard: "Карточка
человека" opens Борис's card, "Закрыть" closes it. Вера's 08:40 row (no room, no own
account) offers only "Карточка человека", "Убрать из списка" and "Отмена", which
closes it by mouse. The 09:05 row again: "Убрать из
списка" leaves "Пропущено сегодня: 2" and "Последний — Вера, 8:40" (Вера's call has no
room and the program no account: no "Перезвонить"), and calls.json loses the entry.
The "Продажи" row: no "Карточка человека", "Разбор звонка" opens that meeting's plan;
back on the page its "Убрать из списка" leaves "С разбором" with "Разборов пока нет —
…". After a restart the page and calls.json stay without both entries."""

import calls_history as ch
import dunmar_journey as dj

BORIS_MENU = ["Позвонить", "Видеозвонок", "Открыть переписку", "Карточка человека", "Убрать из списка", "Отмена"]
SALES_MENU = ["Позвонить", "Видеозвонок", "Разбор звонка", "Открыть переписку", "Убрать из списка", "Отмена"]
EVERY_BUTTON = set(BORIS_MENU) | set(SALES_MENU)
NO_ANALYSES = ("Разборов пока нет — включите запись во время звонка, и после него Дунмар соберёт выжимку "
               "и задачи")


def menu(s, title):
    """The row menu's buttons, top to bottom, once its title shows and they have come to rest."""
    s.find(title, role="heading", timeout=10, via="atspi")

    def buttons():
        seen = s.elements()
        sheet = next((e for e in seen if e.role == "dialog" and e.name == title and e.rect.w), None)
        found = [e for e in seen if e.role == "push button" and e.name in EVERY_BUTTON and e.rect.w and e.rect.h
                 and (sheet is None or sheet.rect.contains(e.rect))]
        return sorted(found, key=lambda e: e.rect.y)
    found = s.at_rest("the row menu", buttons)
    return found


def menu_names(s, title):
    return [e.name for e in menu(s, title)]


def menu_closed(s):
    dj.wait_until("the row menu closed", lambda: not s.find_all("Убрать из списка", role="push button",
                                                                 via="atspi"), 10)


def ids(s):
    return [e["id"] for e in ch.history(s)]


def journey(s):
    ch.seed(s)
    ch.start(s)
    ch.open_page(s)
    s.find("Пропущено сегодня: 3", timeout=10, via="atspi")

    # The 09:05 row by mouse; Escape is "Отмена".
    ch.row(s, "Борис, Пропущенный, 9:05").click()
    got = menu_names(s, "Борис")
    dj.check(got == BORIS_MENU, "the 09:05 row's menu: %r" % got)
    s.screenshot("menu")
    s.key("Escape")
    menu_closed(s)
    dj.check(ids(s) == ch.IDS, "Escape changed the history")

    # The 08:10 row by keyboard: the person's card.
    s.tab_to(contains="Борис, Пропущенный, 8:10", role="push button")
    s.key("space")
    dj.check(menu_names(s, "Борис") == BORIS_MENU, "the 08:10 row's menu differs")
    s.tab_to("Карточка человека", role="push button")
    s.key("Return")
    menu_closed(s)
    s.find("Поручить", role="push button", timeout=10, via="atspi")
    s.find("Борис", timeout=5, via="atspi")
    s.screenshot("person")
    s.find("Закрыть", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the card closed", lambda: not s.find_all("Поручить", role="push button", via="atspi"), 10)

    # Вера's 08:40 call has no room and the program no account: no call buttons and no
    # chat; "Отмена" by mouse.
    ch.row(s, "Вера, Пропущенный, 8:40").click()
    got = menu_names(s, "Вера")
    dj.check(got == ["Карточка человека", "Убрать из списка", "Отмена"], "the 08:40 row's menu: %r" % got)
    next(e for e in menu(s, "Вера") if e.name == "Отмена").click()
    menu_closed(s)
    dj.check(ids(s) == ch.IDS, "«Отмена» changed the history")

    # "Убрать из списка" on the 09:05 row.
    ch.row(s, "Борис, Пропущенный, 9:05").click()
    menu(s, "Борис")
    s.find("Убрать из списка", role="push button", timeout=5, via="atspi").click()
    menu_closed(s)
    s.find("Пропущено сегодня: 2", timeout=10, via="atspi")
    s.find("Последний — Вера, 8:40", timeout=5, via="atspi")
    dj.check(s.gone("Перезвонить", timeout=5, via="atspi"), "«Перезвонить» for a call without a room")
    dj.wait_until("the entry gone from calls.json", lambda: ids(s) == ch.IDS[1:], 10)
    dj.check(not any(e.name.endswith(", 9:05") for e in ch.rows(s)), "the 09:05 row stayed")

    # The "Продажи" row: its analysis.
    ch.row(s, "Продажи, Входящий").click()
    got = menu_names(s, "Продажи")
    dj.check(got == SALES_MENU, "the «Продажи» menu: %r" % got)
    s.find("Разбор звонка", role="push button", timeout=5, via="atspi").click()
    s.find(ch.sales_meeting()["title"], role="heading", timeout=15, via="atspi")
    s.screenshot("analysis")
    ch.open_page(s)
    ch.row(s, "Продажи, Входящий").click()
    menu(s, "Продажи")
    s.find("Убрать из списка", role="push button", timeout=5, via="atspi").click()
    menu_closed(s)
    dj.wait_until("the group call gone from calls.json", lambda: ids(s) == ch.IDS[1:5] + ch.IDS[6:], 10)
    s.find("С разбором", timeout=5, via="atspi").click()
    s.find(NO_ANALYSES, timeout=10, via="atspi")
    # The week without the 09:05 call and the hour-long one: 5 calls, 65 s of talk,
    # 2 missed, none analysed.
    for tile in ("5 звонков", "1 мин в разговоре", "2 пропущено", "0 разобрано"):
        s.find(tile, timeout=5, via="atspi")

    # After a restart both entries stay away.
    dj.check(s.stop() == 0, "the program did not quit cleanly")
    ch.start(s)
    ch.open_page(s)
    s.find("Пропущено сегодня: 2", timeout=15, via="atspi")
    dj.check(ids(s) == ch.IDS[1:5] + ch.IDS[6:], "calls.json after the restart: %r" % ids(s))
    dj.check(not any(e.name.startswith("Продажи, ") for e in ch.rows(s)), "the group call came back")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
