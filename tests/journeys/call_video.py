"""A video call between two programs in one team, each with the synthetic call camera
(a moving pattern tinted red, green and blue in turn) and its own sound server, on the
test back end, the media over loopback. Анна clicks "Видеозвонок" on Борис's row, he
clicks "Принять": each window shows the other's moving, tinted picture over the screen
(no avatar) and its own picture in the small tile. Her "Камера" off: he shows her avatar
and name instead. His own tile, dragged with the mouse to the lower left corner, lands
and stays there; a click on it swaps the pictures: his whole screen shows his own moving
picture and the tile her avatar. Her camera back on by keyboard (Tab, Space): his tile
shows her moving picture. She hangs up; she calls again with video and he takes it with
"Ответить без видео": she shows his avatar and her own tile, he her picture and no tile
of his own. Each history holds the two calls, both marked as video calls."""

import os
import re

import call_people as calls
import chat_people as cp
import dunmar_journey as dj
import team_world as tw
from call_people import history, moving_picture, shrunk, small_tile, status, tiles, tint_of
from sound_server import sound_server

CODE = "VIDEO0001"
TEAM = "Видеосвязь"


def middle_of_screen(s, tile):
    """An area in the middle band of the window, clear of the top and bottom shades, the
    texts over the picture, the controls and the small tile."""
    win = s.window["rect"]
    area = dj.Rect(win.x + win.w * 0.1, win.y + win.h * 0.42, win.w * 0.3, win.h * 0.14)
    if tile and tile.rect.x < area.x + area.w and tile.rect.x + tile.rect.w > area.x:
        area = dj.Rect(win.x + win.w * 0.6, area.y, win.w * 0.3, area.h)
    return area


def still_without_tint(s, rect, what, timeout=15):
    """Waits until the area shows no camera tint for two seconds of looks (the picture
    has gone); the avatar's colours lead no channel by a tint's margin."""
    clear = []

    def gone():
        if tint_of(s, rect) is None:
            clear.append(1)
        else:
            clear.clear()
        return len(clear) >= 20
    dj.wait_until("%s: no camera picture in %r" % (what, rect), gone, timeout, step=0.1)


def read_area(s, rect):
    """The lines OCR reads in one area of the screen."""
    path = os.path.join(s.root, "area.png")
    s.display.screenshot(path)
    return dj.ocr_words(path, rect=rect)


def heading(s, name):
    return [e for e in s.find_all(name, role="heading", via="atspi")]


def settled_tile(s, timeout=15):
    """The small tile once its place has stopped changing."""
    last = []

    def still():
        tile = tiles(s)[1]
        rect = repr(tile.rect) if tile else None
        last.append(rect)
        return tile if tile and last[-6:] == [rect] * 6 else None
    return dj.wait_until("the small tile at rest", still, timeout, step=0.1)


def both_shown(a, b, a_sees, b_sees):
    """Each side shows the other's moving picture over the screen, no avatar, and its
    own moving picture in the tile."""
    for s, peer in ((a, b_sees), (b, a_sees)):
        # The tile goes lower once the other's picture fills the screen: it is
        # taken where it rests after that.
        whole = dj.wait_until("the whole-screen picture", lambda: tiles(s)[0], 15)
        tile = settled_tile(s)
        win = s.window["rect"]
        dj.check(whole.rect.contains(tile.rect) and whole.rect.w >= win.w - 2,
                 "the pictures' places: whole %r, tile %r, window %r" % (whole.rect, tile.rect, win))
        dj.check(not heading(s, peer), "%s's avatar name is shown over the picture" % peer)
        print("remote picture of %s: %s" % (peer, moving_picture(s, middle_of_screen(s, tile), "the remote picture")),
              flush=True)
        print("own tile: %s" % moving_picture(s, shrunk(tile.rect, 0.5), "the own tile"), flush=True)


def call_and_ring(a, b):
    """Анна clicks "Видеозвонок" on Борис's row; his screen rings with a video call."""
    cp.open_list(a)
    row = cp.row(a, "Борис").at_rest()
    video = calls.row_button(a, row, "Видеозвонок")
    video.click()
    status(a, ("Вызов…",))
    status(b, ("Входящий видеозвонок",))
    b.find("Анна", role="heading", timeout=5, via="atspi")


def hang_up(a, b):
    a.find("Завершить", role="push button", timeout=5, via="atspi").at_rest().click()
    for s in (a, b):
        dj.wait_until("the call layer gone", lambda: not s.find_all("Завершить", role="push button", via="atspi")
                      and not s.find_all("Звонок завершён", via="atspi"), 20)


def journey(a):
    backend = a.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    b = a.peer("b")
    a_server, a_sound = sound_server()
    b_server, b_sound = sound_server(bus=b.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        media = {"DUNMAR_CALL_LOOPBACK": "1", "DUNMAR_CAMERA": "synthetic"}
        tw.start_member(a, backend, "Анна", 1, CODE, TEAM, env=dict(a_sound, **media))
        tw.start_member(b, backend, "Борис", 2, CODE, TEAM, timeout=20, env=dict(b_sound, **media))
        calls.direct_room(a, b, backend)

        # A video call, answered: the other's moving picture over each screen, the own in the tile.
        call_and_ring(a, b)
        b.screenshot("ringing")
        b.find("Принять", role="push button", timeout=5, via="atspi").at_rest().click()
        both_shown(a, b, "Анна", "Борис")
        dj.check(a.find("Камера", role="push button", timeout=5, via="atspi").checked, "her «Камера» reads off")
        a.screenshot("video-a")
        b.screenshot("video-b")

        # Her camera off: he shows her avatar and name where her picture was.
        a.find("Камера", role="push button", timeout=5, via="atspi").at_rest().click()
        dj.wait_until("her picture gone from his screen", lambda: tiles(b)[0] is None, 15)
        b.find("Анна", role="heading", timeout=10, via="atspi")
        his_tile = small_tile(b)
        still_without_tint(b, middle_of_screen(b, his_tile), "his screen with her camera off")
        moving_picture(b, shrunk(his_tile.rect, 0.5), "his own tile")
        b.screenshot("camera-off")

        # His tile dragged to the lower left corner lands there and stays.
        win = b.window["rect"]
        start = settled_tile(b).rect
        b.drag(start.center, (win.x + start.w // 2 + 40, win.y + win.h - start.h // 2 - 60))
        placed = settled_tile(b).rect
        dj.check(placed.x + placed.w < win.x + win.w / 2 and placed.y > win.y + win.h / 2,
                 "the dropped tile %r is not in the lower left of %r" % (placed, win))
        dj.check(placed.w == start.w and placed.h == start.h, "the tile changed size: %r to %r" % (start, placed))
        b.screenshot("tile-lower-left")

        # A click on it swaps: his own picture over the screen, her avatar in the tile.
        b.click(*placed.center)
        dj.wait_until("the pictures swapped", lambda: all(tiles(b)), 15)
        tile = settled_tile(b)
        dj.check(tile.rect.x + tile.rect.w < win.x + win.w / 2 and tile.rect.y > win.y + win.h / 2,
                 "after the swap the tile %r left the lower left corner" % tile.rect)
        # The tile's name is drawn, not named to the accessibility tree: read from the screen.
        dj.wait_until("her name in the tile", lambda: [w for w, _ in read_area(b, tile.rect) if "Анна" in w], 20)
        dj.check(not heading(b, "Анна"), "her avatar still fills his screen after the swap")
        moving_picture(b, middle_of_screen(b, tile), "his own picture over the screen")
        still_without_tint(b, shrunk(tile.rect, 0.4), "the tile with her avatar")
        b.screenshot("swapped")

        # Her camera back on by keyboard: her moving picture in his tile, where it stayed.
        a.tab_to("Камера", role="push button")
        a.key("space")
        moving_picture(b, shrunk(tile.rect, 0.5), "her picture in his tile")
        b.screenshot("swapped-her-camera-on")

        # Hung up; called again with video, answered without video.
        hang_up(a, b)
        call_and_ring(a, b)
        b.find("Ответить без видео", role="push button", timeout=5, via="atspi").at_rest().click()
        # She: his avatar and name over her screen, her own tile; he: her picture, no tile of his.
        status(a, re.compile(r"^\d\d:\d\d$"), 30)
        a.find("Борис", role="heading", timeout=10, via="atspi")
        her_tile = small_tile(a)
        dj.check(tiles(a)[0] is None, "a picture of his fills her screen, though he answered without video")
        still_without_tint(a, middle_of_screen(a, her_tile), "her screen without his video")
        moving_picture(a, shrunk(her_tile.rect, 0.5), "her own tile")
        dj.wait_until("her picture over his screen", lambda: tiles(b)[0], 15)
        dj.check(not heading(b, "Анна"), "her avatar fills his screen")
        moving_picture(b, middle_of_screen(b, None), "her picture on his screen")
        dj.check(tiles(b)[1] is None, "he shows a tile of his own, answered without video")
        dj.check(not b.find("Камера", role="push button", timeout=5, via="atspi").checked,
                 "his «Камера» reads on after answering without video")
        a.screenshot("without-video-a")
        b.screenshot("without-video-b")
        hang_up(a, b)

        for s, peer, outgoing in ((a, "Борис", True), (b, "Анна", False)):
            entries = dj.wait_until("two calls in the history with %s" % peer,
                                    lambda: (lambda h: h if len(h) == 2 else None)(history(s)), 10)
            for entry in entries:
                dj.check(entry["outcome"] == "answered" and entry["outgoing"] == outgoing
                         and entry["name"] == peer and entry.get("video") is True, "the entry %r" % entry)
        dj.check(a.stop() == 0, "her program did not end cleanly")
        dj.check(b.stop() == 0, "his program did not end cleanly")
    finally:
        for server in (a_server, b_server):
            server.terminate()
            server.wait(10)


dj.main(journey, renderer="opengl")
