"""A video call between two programs in one team, each with the synthetic call camera
and its own sound server, on the test back end, the media over loopback, each program
on its own display. On Анна's display the journey opens a window of its own, a solid
magenta card with a title. Анна clicks "Экран": the sheet lists "Экран 1" and the card's
window; she picks "Экран 1". Борис's screen says "Анна показывает экран" and shows her
screen fitted into his window, the card where her screen has it; she shows "Вы
показываете экран" and "Остановить показ", her camera off meanwhile. Over the shared
screen Ctrl and one wheel notch zoom ×1.25 about the middle, a drag pans by its length,
a double click returns to scale 1 (the card's place and size on his screen follow each
step). Her "Остановить показ" ends it: he no longer says she shows her screen, her
camera is on again, her tile and his screen show her moving picture."""

import call_people as calls
import chat_people as cp
import dunmar_journey as dj
import team_world as tw
from call_people import moving_picture, shrunk, small_tile, status, tiles
from sound_server import sound_server

CODE = "EKRAN0001"
TEAM = "Показ"
SHARED = "Экран собеседника"
CARD_TITLE = "journey colour card"
# The card on her screen, from her window's top left: clear of the picker's sheet in the
# middle, her controls at the bottom and her tile at the top right; on his screen it stays
# inside his window after one notch in and the pan below.
CARD = (200, 300, 170, 200)
CARD_RGB = (255, 0, 255)
# A card pixel on his screen: red and blue high, green low, which neither camera's tints
# (one channel leading) nor the program's own colours give.
CARD_HIGH, CARD_LOW = 170, 90
# The card's edges on his screen, within this many pixels of where the picture's geometry
# puts them (the codec blurs an edge by a pixel or two).
EDGE = 7
NOTCH = 1.25
PAN = (80, 60)


class ColourCard:
    """A top-level window of the journey's own on a display: one solid colour, a title,
    marked as a normal window so the desktop's window list takes it."""

    def __init__(self, display_name, rect, rgb, title):
        from Xlib import X, display
        self.d = display.Display(display_name)
        screen = self.d.screen()
        pixel = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]
        self.w = screen.root.create_window(rect.x, rect.y, rect.w, rect.h, 0, screen.root_depth, X.InputOutput,
                                           X.CopyFromParent, background_pixel=pixel)
        self.w.set_wm_name(title)
        self.w.set_wm_class("journey", "Journey")
        state = self.d.intern_atom("WM_STATE")
        self.w.change_property(state, state, 32, [1, 0])  # NormalState, no icon
        self.w.map()
        self.d.sync()

    def close(self):
        self.w.destroy()
        self.d.sync()
        self.d.close()


def middle_of_screen(s):
    """An area in the middle band of the window, right of the middle: clear of the shades,
    the texts over the picture, the controls and a tile at the top right."""
    win = s.window["rect"]
    return dj.Rect(win.x + win.w * 0.55, win.y + win.h * 0.42, win.w * 0.25, win.h * 0.14)


def card_box(s, area):
    """Where the card's colour shows inside `area` of the screen, as a Rect (None if
    nowhere); lone pixels of that colour do not count."""
    from PIL import Image, ImageChops, ImageFilter
    x, y = max(0, area.x), max(0, area.y)
    w, h = min(area.x + area.w, dj.SCREEN[0]) - x, min(area.y + area.h, dj.SCREEN[1]) - y
    data = s.display.pixels(dj.Rect(x, y, w, h))
    r, g, b = Image.frombytes("RGB", (w, h), data, "raw", "BGRX").split()
    mask = ImageChops.multiply(ImageChops.multiply(r.point(lambda v: 255 if v >= CARD_HIGH else 0),
                                                   b.point(lambda v: 255 if v >= CARD_HIGH else 0)),
                               g.point(lambda v: 255 if v <= CARD_LOW else 0))
    # A 5 × 5 erosion drops stray pixels and takes 2 from each side of the card.
    box = mask.filter(ImageFilter.MinFilter(5)).getbbox()
    if not box:
        return None
    return dj.Rect(x + box[0] - 2, y + box[1] - 2, box[2] - box[0] + 4, box[3] - box[1] + 4)


def close_to(seen, wanted, edge=EDGE):
    return seen is not None and all(abs(p - q) <= edge for p, q in (
        (seen.x, wanted.x), (seen.y, wanted.y), (seen.x + seen.w, wanted.x + wanted.w),
        (seen.y + seen.h, wanted.y + wanted.h)))


def card_at(s, area, wanted, what, timeout=20):
    """Waits until the card shows at `wanted` (its edges within EDGE) inside `area`."""
    last = []

    def there():
        box = card_box(s, area)
        last[:] = [box]
        return box if close_to(box, wanted) else None
    try:
        return dj.wait_until("%s: the card at %r" % (what, wanted), there, timeout, step=0.1)
    except dj.JourneyError:
        raise dj.JourneyError("%s: the card shows at %r, not at %r" % (what, last[0] if last else None, wanted))


def fitted(container, screen, card):
    """Where the card of the screen (its size `screen`) shows when the screen is fitted
    into `container`, at scale 1."""
    f = min(container.w / screen[0], container.h / screen[1])
    ox = container.x + (container.w - screen[0] * f) / 2
    oy = container.y + (container.h - screen[1] * f) / 2
    return (ox + card.x * f, oy + card.y * f, card.w * f, card.h * f)


def zoomed(container, box, scale, pan=(0, 0)):
    """Where `box` (x, y, w, h at scale 1) shows at `scale` about the container's middle,
    moved by `pan`."""
    cx, cy = container.x + container.w / 2, container.y + container.h / 2
    x, y, w, h = box
    return dj.Rect(round(cx + (x - cx) * scale + pan[0]), round(cy + (y - cy) * scale + pan[1]),
                   round(w * scale), round(h * scale))


def ctrl_wheel(s, x, y, notches):
    """Ctrl held while the wheel turns `notches` away from the user (in)."""
    d = s.display
    ctrl = d.d.keysym_to_keycode(d.XK.string_to_keysym("Control_L"))
    d.move(x, y)
    d.xtest.fake_input(d.d, d.X.KeyPress, ctrl)
    d.d.sync()
    for _ in range(notches):
        d.xtest.fake_input(d.d, d.X.ButtonPress, 4)
        d.xtest.fake_input(d.d, d.X.ButtonRelease, 4)
    d.d.sync()
    d.xtest.fake_input(d.d, d.X.KeyRelease, ctrl)
    d.d.sync()


def journey(a):
    backend = a.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    b = a.peer("b")
    a_server, a_sound = sound_server()
    b_server, b_sound = sound_server(bus=b.env["DBUS_SESSION_BUS_ADDRESS"])
    card = None
    try:
        media = {"DUNMAR_CALL_LOOPBACK": "1", "DUNMAR_CAMERA": "synthetic"}
        tw.start_member(a, backend, "Анна", 1, CODE, TEAM, env=dict(a_sound, **media))
        tw.start_member(b, backend, "Борис", 2, CODE, TEAM, timeout=20, env=dict(b_sound, **media))
        calls.direct_room(a, b, backend)

        # A video call, answered: her camera on, its picture in her tile and on his screen.
        cp.open_list(a)
        row = cp.row(a, "Борис").at_rest()
        video = calls.row_button(a, row, "Видеозвонок")
        video.click()
        status(b, ("Входящий видеозвонок",))
        b.find("Принять", role="push button", timeout=5, via="atspi").at_rest().click()
        moving_picture(a, shrunk(small_tile(a, 30).rect, 0.5), "her own tile")
        dj.wait_until("her picture over his screen", lambda: tiles(b)[0], 15)
        moving_picture(b, middle_of_screen(b), "her picture on his screen")
        dj.check(a.find("Камера", role="push button", timeout=5, via="atspi").checked, "her «Камера» reads off")

        # The card of a known colour on her screen, above her window.
        win = a.window["rect"]
        on_her_screen = dj.Rect(win.x + CARD[0], win.y + CARD[1], CARD[2], CARD[3])
        card = ColourCard(a.env["DISPLAY"], on_her_screen, CARD_RGB, CARD_TITLE)
        card_at(a, dj.Rect(0, 0, *dj.SCREEN), on_her_screen, "her own screen")
        a.screenshot("video-with-card")

        # "Экран": the sheet lists the screen and the card's window; she picks "Экран 1".
        a.find("Экран", role="push button", timeout=5, via="atspi").at_rest().click()
        a.find("Что показать", role="heading", timeout=10, via="atspi")
        sources = dj.wait_until("the screen and the card's window in the sheet", lambda: (
            lambda items: items if "Экран 1" in items and CARD_TITLE in items else None)(
            {e.name: e for e in a.find_all(via="atspi") if e.name in ("Экран 1", CARD_TITLE)}), 15)
        print("the sheet lists: %r" % sorted(sources), flush=True)
        a.screenshot("picker")
        sources["Экран 1"].click()
        dj.wait_until("the sheet closed", lambda: not a.find_all("Что показать", role="heading", via="atspi"), 10)

        # He is told and sees her screen with the card; she sees the banner, her camera off.
        status(b, ("Анна показывает экран",), 30)
        a.find("Остановить показ", role="push button", timeout=15, via="atspi")
        status(a, ("Вы показываете экран",), 15)
        dj.check(not a.find("Камера", role="push button", timeout=5, via="atspi").checked,
                 "her «Камера» reads on while she shares her screen")
        shared = b.find(SHARED, timeout=15, via="atspi").at_rest()
        bwin = b.window["rect"]
        base = fitted(shared.rect, dj.SCREEN, on_her_screen)
        card_at(b, bwin, zoomed(shared.rect, base, 1), "her shared screen on his")
        a.screenshot("sharing-a")
        b.screenshot("sharing-b")

        # One Ctrl+wheel notch over the shared screen: ×1.25 about its middle.
        one = card_at(b, bwin, zoomed(shared.rect, base, 1), "before the zoom")
        ctrl_wheel(b, *one.center, 1)
        zoomed_in = card_at(b, bwin, zoomed(shared.rect, base, NOTCH), "one notch in")
        b.screenshot("zoomed")

        # A drag pans the picture by its length (within the limits at this scale).
        start = zoomed_in.center
        b.drag(start, (start[0] + PAN[0], start[1] + PAN[1]))
        panned = card_at(b, bwin, zoomed(shared.rect, base, NOTCH, PAN), "panned")
        b.screenshot("panned")

        # A double click: scale 1 again, the pan gone.
        b.click(*panned.center, count=2)
        card_at(b, bwin, zoomed(shared.rect, base, 1), "after the double click")
        b.screenshot("reset")

        # "Остановить показ" ends it; her camera comes back.
        a.find("Остановить показ", role="push button", timeout=5, via="atspi").at_rest().click()
        dj.check(b.gone("Анна показывает экран", timeout=20, via="atspi"), "he still says she shows her screen")
        dj.check(a.gone("Остановить показ", timeout=10, via="atspi"), "her banner stayed")
        dj.wait_until("her «Камера» on again",
                      lambda: a.find("Камера", role="push button", timeout=5, via="atspi").checked, 15)
        moving_picture(a, shrunk(small_tile(a).rect, 0.5), "her own tile after the share")
        dj.wait_until("her camera picture over his screen", lambda: tiles(b)[0], 15)
        dj.check(not b.find_all(SHARED, via="atspi"), "his screen still shows her shared screen")
        moving_picture(b, middle_of_screen(b), "her camera picture on his screen after the share")
        a.screenshot("after-share-a")
        b.screenshot("after-share-b")

        a.find("Завершить", role="push button", timeout=5, via="atspi").at_rest().click()
        for s in (a, b):
            dj.wait_until("the call layer gone", lambda: not s.find_all("Завершить", role="push button", via="atspi")
                          and not s.find_all("Звонок завершён", via="atspi"), 20)
        dj.check(a.stop() == 0, "her program did not end cleanly")
        dj.check(b.stop() == 0, "his program did not end cleanly")
    finally:
        if card:
            card.close()
        for server in (a_server, b_server):
            server.terminate()
            server.wait(10)


dj.main(journey, renderer="opengl")
