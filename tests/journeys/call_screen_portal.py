"""Screen sharing in a Wayland session: a voice call between two programs in one team,
each on its own sway (headless), on the test back end, the media over loopback. Анна's
desktop has the ScreenCast portal (xdg-desktop-portal with its wlroots back end, whose
chooser takes the first output) over PipeWire and WirePlumber. Анна clicks "Экран": no
sheet of the program's own, the portal's chooser picks; Борис's screen says "Анна
показывает экран" and shows her screen fitted into his window: the desktop's grey right
of her window, which turns to her window's violet when her window moves right. Her
"Остановить показ" ends it on both sides; so do the desktop's cast lost while the portal keeps
its session ("Показ экрана прервался" on her screen) and the desktop's own stop ("Показ
экрана остановлен на рабочем столе"),
both through the relay in front of the portal's back end (screen_cast_relay.py)."""

import time

import call_people as calls
import chat_people as cp
import dunmar_journey as dj
import team_world as tw
from call_people import status
from sound_server import sound_server

CODE = "PORTAL001"
TEAM = "Портал"
SHARED = "Экран собеседника"
# sway's background where no window is, and how far a shared picture of it may stray
# (the codec's colours).
DESKTOP_GREY = 64
GREY_SLACK = 14
# On her screen: a strip right of her window (1200 wide at the left edge), which her
# window covers once it moves right by MOVE.
STRIP = dj.Rect(1260, 200, 140, 300)
MOVE = 240
# Her window's colours are violet: blue at least this far above red.
WINDOW_BLUE = 15


def mean_colour(s, rect):
    data = s.display.pixels(rect)
    step = s.display.pixel_bytes
    n = len(data) // step
    if not n:
        return None
    every = max(1, n // 4000)
    picked = range(0, n, every)
    # Wayland's pictures come as R, G, B; X's as B, G, R, pad.
    order = (0, 1, 2) if step == 3 else (2, 1, 0)
    return tuple(sum(data[i * step + c] for i in picked) / len(picked) for c in order)


def grey(colour):
    return colour is not None and all(abs(c - DESKTOP_GREY) <= GREY_SLACK for c in colour)


def window_colours(colour):
    """Her window's dark violet: no longer the grey, blue well above red."""
    return colour is not None and not grey(colour) and colour[2] - colour[0] >= WINDOW_BLUE


def on_his_screen(shared, rect):
    """Where `rect` of her screen shows in his fitted picture of it (a little inside)."""
    f = min(shared.w / dj.SCREEN[0], shared.h / dj.SCREEN[1])
    ox = shared.x + (shared.w - dj.SCREEN[0] * f) / 2
    oy = shared.y + (shared.h - dj.SCREEN[1] * f) / 2
    return dj.Rect(int(ox + rect.x * f) + 3, int(oy + rect.y * f) + 3, int(rect.w * f) - 6, int(rect.h * f) - 6)


def share_again(a, b):
    a.find("Экран", role="push button", timeout=10, via="atspi").at_rest().click()
    status(b, ("Анна показывает экран",), 30)
    a.find("Остановить показ", role="push button", timeout=15, via="atspi")


def share_ended(a, b, count):
    dj.check(b.gone("Анна показывает экран", timeout=20, via="atspi"), "he still says she shows her screen")
    dj.check(a.gone("Остановить показ", timeout=10, via="atspi"), "her banner stayed")
    a.wait_diag(r"^экран: показ закончен", timeout=dj.deadline(5), count=count)


def journey(a):
    backend = a.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    b = a.peer("b")
    a_server, a_sound = sound_server()
    b_server, b_sound = sound_server(bus=b.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        media = {"DUNMAR_CALL_LOOPBACK": "1"}
        tw.start_member(a, backend, "Анна", 1, CODE, TEAM, env=dict(a_sound, **media))
        tw.start_member(b, backend, "Борис", 2, CODE, TEAM, timeout=20, env=dict(b_sound, **media))
        calls.direct_room(a, b, backend)

        cp.open_list(a)
        row = cp.row(a, "Борис").at_rest()
        calls.row_button(a, row, "Позвонить").click()
        status(b, ("Входящий звонок", "Входящий аудиозвонок"))
        b.find("Принять", role="push button", timeout=5, via="atspi").at_rest().click()
        a.find("Экран", role="push button", timeout=15, via="atspi")

        # Her screen right of her window is the desktop's grey.
        dj.check(grey(mean_colour(a, STRIP)), "her screen right of her window is not the desktop's grey: %r"
                 % (mean_colour(a, STRIP),))

        # "Экран": the portal chooses; he is told and sees her screen.
        a.find("Экран", role="push button", timeout=5, via="atspi").at_rest().click()
        status(b, ("Анна показывает экран",), 30)
        a.find("Остановить показ", role="push button", timeout=15, via="atspi")
        dj.check(not a.find_all("Что показать", role="heading", via="atspi"), "the program's own sheet showed")
        a.wait_diag(r"^экран: поток портала, 1440×900", timeout=dj.deadline(5))
        b.find(SHARED, timeout=15, via="atspi").at_rest()

        def his_strip():
            """The strip's colour in his picture, where his shared view is now."""
            shared = b.find(SHARED, timeout=5, via="atspi")
            return mean_colour(b, on_his_screen(shared.rect, STRIP))
        seen = []

        def his_strip_is(check):
            seen[:] = [his_strip()]
            return check(seen[0])
        try:
            dj.wait_until("the desktop's grey in his picture of her screen", lambda: his_strip_is(grey), 20)
        except dj.JourneyError:
            raise dj.JourneyError("his picture of the strip is %r, not the desktop's grey" % (seen,))
        b.screenshot("shared-before")

        # Her window moves right over the strip: his picture follows.
        a.display.ipc.command("[con_id=%d] move position %d 0" % (a.window["window"], MOVE))
        dj.wait_until("her window over the strip on her screen", lambda: window_colours(mean_colour(a, STRIP)), 10)
        try:
            dj.wait_until("her window over the strip in his picture", lambda: his_strip_is(window_colours), 20)
        except dj.JourneyError:
            raise dj.JourneyError("his picture of the strip is %r, not her window's" % (seen,))
        a.screenshot("moved-a")
        b.screenshot("shared-after")
        a.display.ipc.command("[con_id=%d] move position 0 0" % a.window["window"])

        # "Остановить показ" ends it on both sides.
        dj.wait_until("her window back", lambda: grey(mean_colour(a, STRIP)), 10)
        a.find("Остановить показ", role="push button", timeout=5, via="atspi").at_rest().click()
        dj.check(b.gone("Анна показывает экран", timeout=20, via="atspi"), "he still says she shows her screen")
        dj.check(a.gone("Остановить показ", timeout=10, via="atspi"), "her banner stayed")
        a.wait_diag(r"^экран: показ закончен", timeout=dj.deadline(5))

        # The desktop's cast ends while the portal keeps its session (a lost stream): the
        # share ends on both sides, and her screen says why.
        share_again(a, b)
        since = time.monotonic()
        a.screen_cast_relay.drop()
        a.wait_diag(r"^экран: поток остановлен — поток PipeWire пропал", timeout=dj.deadline(15))
        dj.check(a.notice("Показ экрана прервался", timeout=10, since=since), "her screen did not say the share broke")
        share_ended(a, b, 2)

        # The user stops the share from the desktop's own indicator (the portal closes its
        # session): it ends on both sides, and her screen says where it was stopped.
        share_again(a, b)
        since = time.monotonic()
        a.screen_cast_relay.closed()
        a.wait_diag(r"^экран: поток остановлен — показ закончен на рабочем столе", timeout=dj.deadline(15))
        dj.check(a.notice("Показ экрана остановлен на рабочем столе", timeout=10, since=since),
                 "her screen did not say the desktop stopped the share")
        share_ended(a, b, 3)
        dj.check(not any("прервался" in n for n in a.notices_since(since)),
                 "the desktop's stop read as a broken share: %r" % (a.notices_since(since),))

        a.find("Завершить", role="push button", timeout=5, via="atspi").at_rest().click()
        for s in (a, b):
            dj.wait_until("the call layer gone", lambda: not s.find_all("Завершить", role="push button", via="atspi")
                          and not s.find_all("Звонок завершён", via="atspi"), 20)
        dj.check(a.stop() == 0, "her program did not end cleanly")
        dj.check(b.stop() == 0, "his program did not end cleanly")
    finally:
        for server in (a_server, b_server):
            server.terminate()
            server.wait(10)


dj.main(journey, renderer="opengl", screen_cast=True)
