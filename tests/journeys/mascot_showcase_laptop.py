"""The showcase row "«Сообщения»: закрываем ноутбук", by Tab and Return, signed in to the
test back end. The main screen comes back on the messages page under the banner
"Демо · «Сообщения»: закрываем ноутбук" (no counter); the laptop at the messages mascot's
desk is closed eight times, the banner's detail counting "Закрыли ноутбук 1-й раз" to
"8-й раз" about 3 s apart, the mascot scolding from the fourth close ("Эй!"). After the
eighth it leaves with its laptop (the detail "Ушёл на 15 секунд (в жизни — на 5 минут)"),
the desk stays empty for some 15 s, and the mascot comes back with its laptop; then the
banner goes. No away state reached the back end."""

import time

import dunmar_journey as dj
import mascot_laptop as ml
import showcase_page as sp

ROW = "«Сообщения»: закрываем ноутбук"
AWAY = "Ушёл на 15 секунд (в жизни — на 5 минут)"


def journey(s):
    backend = sp.start_signed_in(s)

    sp.open_showcase(s)
    s.scroll_until_shown(ROW, role="push button", at=sp.page_area(s))
    s.tab_to(ROW, role="push button", limit=80)
    s.key("Return")
    s.find("Демо · " + ROW, timeout=15, via="atspi")
    desk = ml.Desk(s)
    dj.check(desk.base(), "no laptop at the messages desk")

    # Eight closes, counted by the banner.
    closed = []
    for k in range(1, 9):
        s.find("Закрыли ноутбук %d-й раз" % k, timeout=15 if k == 1 else 10, via="atspi")
        closed.append(time.monotonic())
        if k == 1:
            s.screenshot("first-close")
        if k == 4:
            dj.wait_until("the scolding «Эй!»", lambda: s.find_all("Эй!", via="atspi") or None, 5, 0.02)
    gaps = [b - a for a, b in zip(closed, closed[1:])]
    dj.check(min(gaps) >= 1.5 and closed[-1] - closed[0] >= 19, "the closes came %r s apart" % gaps)

    # The walk off, the empty desk and the return.
    dj.wait_until("the leave line", lambda: s.find_all(contains="Всё! Ухожу на", via="atspi") or None, 10, 0.02)
    dj.wait_until("the desk empty", lambda: not desk.base(), 15)
    left = time.monotonic()
    s.screenshot("away")
    s.find(AWAY, timeout=15, via="atspi")
    dj.check(not desk.base(), "the mascot came back before the detail of its absence")
    dj.wait_until("the mascot back with its laptop", desk.base, 40)
    away = time.monotonic() - left
    dj.check(away >= 10, "the mascot was away %.1f s" % away)
    s.screenshot("back")

    dj.check(s.gone("Демо · " + ROW, timeout=30, via="atspi"), "the banner stayed after the scenario")
    dj.check(not sp.banners(s), "a banner is left: %r" % sp.banners(s))
    dj.check(not backend.requests("statusSet"), "the demo sent the away state")
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
