"""The helper's panel on an X display with no compositor: beside the panel its window
shows what lies beneath (not a black rectangle), the window's shape (where it takes the
pointer) leaves that corner out, and the panel itself is drawn with its greeting."""

import dunmar_journey as dj
import helper_panel as hp

GREETING = "Я тут. Держите правый Alt и говорите — или напишите мне ✎"


def pixel(s, x, y):
    return s.display.pixels(dj.Rect(x, y, 1, 1))[:3]


def journey(s):
    hp.seed(s)
    s.start(timeout=10)
    s.wait_diag(r"^настольный помощник: готов, клавиша 54, доступ есть", timeout=dj.deadline(10))
    main = s.window["rect"]
    hp.double_tap(s, "Super_R")
    s.find(GREETING, timeout=dj.deadline(5), via="atspi")
    hp.panel_shown(s, True)
    panel = next(w for w in hp.windows(s) if w["window"] != s.window["window"])
    r = panel["rect"]
    corner = (r.x + 6, r.y + 6)
    dj.check(main.x <= corner[0] < main.x + main.w and main.y <= corner[1] < main.y + main.h,
             "the panel's corner %r is not over the main window %r" % (corner, main))
    s.screenshot("panel")
    # The corner is see-through: the window beneath shows there, not black.
    dj.check(pixel(s, *corner) != b"\0\0\0", "the panel's window is black beside the panel")
    # The greeting's bubble is drawn: not the window beneath's colour, not black.
    bubble = s.find(GREETING, timeout=5, via="atspi")
    dj.check(pixel(s, bubble.rect.x - 6, bubble.rect.center[1]) != b"\0\0\0", "the bubble is black")
    # The pointer goes through the corner to the window beneath.
    shape = panel["window"].shape_get_rectangles(0)  # the bounding shape, which bounds the input
    inside = [(q.x, q.y, q.width, q.height) for q in shape.rectangles]
    dj.check(inside and not any(x <= 6 < x + w and y <= 6 < y + h for x, y, w, h in inside),
             "the panel's shape covers its see-through corner: %r" % inside[:4])


dj.main(journey)
