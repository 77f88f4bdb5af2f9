"""The kit's controls in the real window: an emoji typed into the assignment
composer's task field shows in colour, not as a grey box; the new-meeting sheet's
hour and minute spin boxes are dark like the sheet, not the platform's white
boxes; and Qt's own file dialog speaks Russian."""

import collections
import re

import calendar_seed
import dunmar_journey as dj

CONTROL_SURFACE = (27, 29, 41)  # the kit's ground of fields, in the mascot look


def pixels(s, rect):
    """(r, g, b) of every pixel of the screen inside rect."""
    raw = s.display.pixels(rect)
    return [(raw[i + 2], raw[i + 1], raw[i]) for i in range(0, len(raw) - 3, 4)]


def yellow(p):
    """The face's own yellow; the coloured fringes of smoothed text are paler."""
    r, g, b = p
    return r > 200 and g > 150 and b < 70


def emoji_in_the_task_field(s):
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    field = s.find("Что сделать", timeout=10, via="atspi")
    field.click()
    s.type_text("Торт на пятницу \U0001F600")
    # The face is drawn in its own colours; a glyph the fonts lack is a box of the text colour.
    coloured = dj.wait_until("the emoji in colour", lambda: (lambda n: n if n >= 30 else None)(
        sum(1 for p in pixels(s, field.at_rest().rect) if yellow(p))), 10)
    s.screenshot("emoji")
    dj.check(coloured >= 30, "the emoji shows %d yellow pixels" % coloured)


def dark_spin_boxes(s):
    s.find("Планы", role="push button", timeout=10).click()
    s.find("Назначить", role="push button", timeout=10).click()
    s.find("Новая встреча", role="heading", timeout=10)
    s.find(contains="День и время: ", role="push button", timeout=5).click()
    for name in ("Часы", "Минуты"):
        box = s.find(name, timeout=10, via="atspi").at_rest()
        seen = pixels(s, box.rect)
        dj.check(len(seen) > 200, "the %s box is %r" % (name, box.rect))
        common, count = collections.Counter(seen).most_common(1)[0]
        dj.check(all(abs(a - b) <= 6 for a, b in zip(common, CONTROL_SURFACE)),
                 "the %s box is mostly %r, not the kit's control surface" % (name, common))
        white = sum(1 for p in seen if min(p) > 200)
        dj.check(white < len(seen) // 10, "the %s box has %d of %d white pixels" % (name, white, len(seen)))
    s.screenshot("spin boxes")
    # The hour steps from the keyboard: up, or down when the start is at 23
    # and can go no further.
    when = s.find(contains="День и время: ", role="push button", via="atspi").name
    hour = re.search(r"(\d{1,2}):\d{2}", when)
    dj.check(hour, "no time in %r" % when)
    s.find("Часы", via="atspi").click()
    s.key("Down" if int(hour.group(1)) == 23 else "Up")
    dj.wait_until("the start an hour moved", lambda: [e for e in s.find_all(
        contains="День и время: ", role="push button", via="atspi") if e.name != when] or None, 5)
    s.key("Escape")
    dj.wait_until("the sheet closed", lambda: not s.find_all("Новая встреча", role="heading", via="atspi") or None, 5)


def russian_file_dialog(s):
    s.find("Настройки", role="push button", timeout=10).click()
    s.settled("Словарь названий", "push button").click()
    s.find("Из файла", role="push button", timeout=10).click()
    cancel = s.find("Отмена", role="push button", timeout=15)
    s.find("Открыть", role="push button", timeout=5)
    s.find("Фильтр", timeout=10)
    s.screenshot("file dialog")
    dj.check(not s.find_all("Cancel", role="push button", via="atspi"), "the dialog says Cancel")
    cancel.click()
    dj.check(s.gone("Фильтр", timeout=10), "the file dialog stayed")


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}})
    calendar_seed.calendar_folder(s)
    s.start(timeout=10)
    dj.focus_window(s)
    emoji_in_the_task_field(s)
    dark_spin_boxes(s)
    russian_file_dialog(s)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
