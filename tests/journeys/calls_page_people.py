"""Calls and rooms from the call history page, with real people: the test back end,
Анна's program and Борис (the peer tool, a headless call member on a 550 Hz tone),
all on one clock started on Thursday 18 March 2027 at 12:00, Moscow time. Анна's
home then gets the seeded history (calls_history.py) with Борис's real account and
their real direct room, and the program starts again.

The "Продажи" row's "Позвонить" (by mouse) reaches the back end's "callStart" with its
room, voice only. The 09:05 row's "Позвонить" (by keyboard) rings Борис's engine,
which answers; Анна minimises the call: the banner "Идёт звонок", "Борис",
"Вернуться" stands first in the list column, above the today card, "Перезвонить" is
drawn at half strength and a row's menu has lost its call buttons; the banner brings
the call back, "Завершить" ends it. "Перезвонить" (by keyboard) calls Борис back and
the banner (by keyboard) brings that call back; the quick-call card's "Видеозвонок"
(by mouse) starts a video call of the room.
"Открыть переписку" on the 09:05 row opens the messenger on the room with Борис; in
the chat list's "Звонки" chip (by keyboard) the embedded history shows the cards and
rows without the page's header, and its "Открыть переписку" opens the room there."""

import calls_history as ch
import chat_people as cp
import cloud_peer
import dunmar_journey as dj
import team_world as tw
from sound_server import sound_server

CODE = "ZVONKI003"
TEAM = "Звонки"
IDLE_MENU = ["Позвонить", "Видеозвонок", "Открыть переписку", "Карточка человека", "Убрать из списка", "Отмена"]
BUSY_MENU = ["Открыть переписку", "Карточка человека", "Убрать из списка", "Отмена"]


def menu(s, title):
    """The row menu's buttons, top to bottom, once they have come to rest."""
    s.find(title, role="heading", timeout=10, via="atspi")

    def buttons():
        seen = s.elements()
        sheet = next((e for e in seen if e.role == "dialog" and e.name == title and e.rect.w), None)
        return sorted([e for e in seen if e.role == "push button" and e.name in IDLE_MENU + ["Разбор звонка"]
                       and e.rect.w and e.rect.h and (sheet is None or sheet.rect.contains(e.rect))],
                      key=lambda e: e.rect.y)
    return s.at_rest("the row menu", buttons)


def menu_button(s, title, name):
    """The row menu's button of that name (the quick-call card has a "Позвонить" too)."""
    found = [e for e in menu(s, title) if e.name == name]
    dj.check(found, "the menu «%s» has no «%s»" % (title, name))
    return found[0]


def tab_to_menu_button(s, title, name):
    """Tab until the row menu's own button of that name has the keyboard focus."""
    want = menu_button(s, title, name)
    return s.tab_to(pick=lambda seen: [e for e in seen if e.name == name and e.role == "push button"
                                       and vars(e.rect) == vars(want.rect)])


def menu_closed(s):
    dj.wait_until("the row menu closed", lambda: not s.find_all("Убрать из списка", role="push button",
                                                                 via="atspi"), 10)


def brightness(s, element):
    """The mean of each pixel's brightest channel over the middle of the element."""
    r = element.rect
    data = s.display.pixels(dj.Rect(r.x + r.w // 4, r.y + r.h // 4, r.w // 2, r.h // 2))
    values = [max(data[i], data[i + 1], data[i + 2]) for i in range(0, len(data), 4)]
    return sum(values) / max(1, len(values))


def answered(s, boris, backend, room, video, count):
    """The `count`-th "callStart" is the room's, with that video flag, and Борис's engine
    takes the call."""
    placed = dj.wait_until("call %d started" % count, lambda: started_calls(backend)[count - 1:], 20)[0]
    dj.check(placed["body"].get("room") == room and placed["body"].get("video") is video,
             "call %d started as %r" % (count, placed["body"]))
    dj.wait_until("Борис's engine in the call", lambda: boris.call_state()["phase"] == "active", 60, 0.3)


def hang_up(s, boris):
    """"Завершить" on the call screen; waits until the screen and Борис's call are over."""
    s.find("Завершить", role="push button", timeout=15, via="atspi").at_rest().click()
    dj.check(s.gone("Звонок завершён", timeout=30, via="atspi"), "the ended call's screen stayed")
    dj.wait_until("no call screen", lambda: not s.find_all("Завершить", role="push button", via="atspi"), 15)
    dj.wait_until("Борис's engine idle", lambda: boris.call_state()["phase"] in ("idle", "ended"), 30, 0.3)


def started_calls(backend):
    return [r for r in backend.requests("callStart")]


def journey(s):
    clock = ch.clock_env()
    backend = s.start_backend(lifetime=900, teams=[(CODE, 5, TEAM)], clock=clock)
    server, sound = sound_server(mic_sink="voice", bus=s.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        ch.seed(s, history=False)
        tw.start_member(s, backend, "Анна", 1, CODE, TEAM, timeout=20, env=dict(sound, DUNMAR_CALL_LOOPBACK="1"))
        cp.take_nick(s, backend)
        boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris", team=CODE, call_tone=550)
        dj.wait_until("Борис in the team", lambda: [
            r for r in backend.requests("joinTeam") if r["status"] == 200][1:], 20)
        room = boris.open_room(cp.NICK)
        dj.check(room.startswith("dm:") and boris.account in room, "the direct room is %r" % room)

        # Анна's history, with the real Борис, and the program again.
        dj.check(s.stop() == 0, "the program did not quit cleanly")
        ch.seed(s, boris=boris.account, boris_room=room)
        s.start(env=dict(backend.program_env(), **sound, DUNMAR_CALL_LOOPBACK="1", DUNMAR_CAMERA="synthetic"),
                timeout=20)
        ch.open_page(s)
        s.find("Пропущено сегодня: 3", timeout=15, via="atspi")
        call_back = s.find("Перезвонить", role="push button", timeout=10, via="atspi").at_rest()
        bright = brightness(s, call_back)

        # The group's "Позвонить": the back end's "callStart" for its room.
        ch.row(s, "Продажи, Входящий").click()
        menu_button(s, "Продажи", "Позвонить").click()
        menu_closed(s)
        placed = dj.wait_until("the group's callStart", lambda: started_calls(backend), 20)
        dj.check(placed[0]["body"].get("room") == ch.SALES_ROOM and placed[0]["body"].get("video") is False,
                 "the group's call started as %r" % placed[0]["body"])
        # The seeded group is no room of the back end: the call screen says so, then goes.
        s.wait_diag(r"^звонок: конец — Звонок не начался$", timeout=15)
        dj.check(s.gone("Звонок не начался", timeout=30, via="atspi"), "the failed call's screen stayed")
        ch.row(s, "Продажи, Не соединилось")

        # The 09:05 row's "Позвонить" by keyboard: Борис's engine rings and answers.
        ch.row(s, "Борис, Пропущенный, 9:05").click()
        got = [e.name for e in menu(s, "Борис")]
        dj.check(got == IDLE_MENU, "after the failed call the menu offers %r" % got)
        tab_to_menu_button(s, "Борис", "Позвонить")
        s.key("Return")
        dj.wait_until("Борис's callStart", lambda: [r for r in started_calls(backend)[1:]
                                                  if r["body"].get("room") == room and r["status"] == 200], 20)
        dj.wait_until("Борис's engine in the call", lambda: boris.call_state()["phase"] == "active", 60, 0.3)
        s.find("Свернуть звонок", role="push button", timeout=20, via="atspi").at_rest().click()
        banner = s.find("Идёт звонок, Борис, Вернуться", timeout=15, via="atspi").at_rest()
        card = s.find("Пропущено сегодня: 3", timeout=5, via="atspi")
        dj.check(banner.rect.y < card.rect.y, "the banner %r is not above the today card %r" % (banner.rect, card.rect))
        s.screenshot("banner")
        # "Перезвонить" stays, at half opacity, while the call runs.
        faded = brightness(s, s.find("Перезвонить", role="push button", timeout=5, via="atspi").at_rest())
        dj.check(faded < bright * 0.8, "«Перезвонить» did not fade during the call: %.0f, then %.0f" % (bright, faded))
        ch.row(s, "Борис, Пропущенный, 8:10").click()
        got = [e.name for e in menu(s, "Борис")]
        dj.check(got == BUSY_MENU, "during the call the menu offers %r" % got)
        s.key("Escape")
        menu_closed(s)
        banner.click()
        s.find("Завершить", role="push button", timeout=10, via="atspi").at_rest().click()
        dj.wait_until("the call over", lambda: not s.find_all("Идёт звонок, Борис, Вернуться", via="atspi")
                      and not s.find_all("Завершить", role="push button", via="atspi"), 30)
        dj.check(s.gone("Звонок завершён", timeout=30, via="atspi"), "the ended call's screen stayed")
        dj.wait_until("Борис's engine idle", lambda: boris.call_state()["phase"] in ("idle", "ended"), 30, 0.3)

        # "Перезвонить" by keyboard calls Борис back, voice only; the banner by keyboard
        # brings the minimised call back.
        s.tab_to("Перезвонить", role="push button")
        s.key("space")
        answered(s, boris, backend, room, False, 3)
        s.find("Свернуть звонок", role="push button", timeout=20, via="atspi").at_rest().click()
        s.find("Идёт звонок, Борис, Вернуться", timeout=15, via="atspi")
        s.tab_to("Идёт звонок, Борис, Вернуться")
        s.key("space")
        hang_up(s, boris)

        # The quick-call card's video button by mouse: a video call of the room.
        quick = s.find("Видеозвонок", role="push button", timeout=10, via="atspi")
        dj.check(quick.rect.x > ch.row(s, "Борис, Пропущенный, 9:05").rect.x + 400,
                 "the video button %r is not in the side column" % quick.rect)
        quick.click()
        answered(s, boris, backend, room, True, 4)
        hang_up(s, boris)

        # "Открыть переписку": the messenger on the room with Борис.
        ch.row(s, "Борис, Пропущенный, 9:05").click()
        menu_button(s, "Борис", "Открыть переписку").click()
        s.find("Личная переписка", timeout=20, via="atspi")
        s.find("Борис", role="push button", timeout=10)
        s.screenshot("room")
        s.key("Escape")
        dj.wait_until("the room closed", lambda: not s.find_all("Личная переписка", via="atspi"), 10)

        # The chat list's "Звонки" chip by keyboard: the embedded history.
        s.tab_to(pick=lambda seen: [e for e in seen if e.name == "Звонки" and e.rect.x >= 240])
        s.key("Return")
        # The week now holds the four calls just made (the failed one and three with
        # Борис) besides the seeded seven: 11.
        s.find("11 звонков", timeout=15, via="atspi")
        s.find("Пропущено сегодня: 3", timeout=5, via="atspi")
        dj.check(not s.find_all("Голос и видео в переписке Дунмара", via="atspi"), "the embedded history has a header")
        dj.check(not s.find_all("Как это устроено", via="atspi"), "the embedded history explains calls")
        s.screenshot("embedded")
        # The chat list scrolls as one: the row is wheeled into the window first.
        bottom = s.window["rect"].y + s.window["rect"].h
        s.scroll_until_shown(contains="Борис, Пропущенный, 9:05", role="push button",
                             at=(s.window["rect"].x + 700, s.window["rect"].y + 500), window_bottom=bottom).click()
        menu_button(s, "Борис", "Открыть переписку").click()
        s.find("Личная переписка", timeout=20, via="atspi")
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
