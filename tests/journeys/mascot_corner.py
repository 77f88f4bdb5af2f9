"""The sidebar mascot's corner as the journeys of the mascot's day see it: the figure's
place under the sidebar's title, and the props told apart by their pixels (the figure
itself has no accessible parts)."""

import time

import dunmar_journey as dj


class Corner:
    """Places in the corner, from the sidebar's title under the figure: the figure's
    body is 82 x 42 points with its middle 41 points above the title's top. The props
    are told by their colours on the dark sidebar, away from the bubble's text."""

    def __init__(self, s):
        self.s = s
        title = s.find("Дунмар", role="label", timeout=20, via="atspi")
        self.x, self.y = title.rect.center[0], title.rect.y - 41
        # The nightcap's white pompom, over the body's trailing end.
        self.pompom_area = dj.Rect(self.x + 46, self.y - 45, 14, 10)
        # The Zs, rising from the body's trailing top corner (the bubble covers it).
        self.zs_area = dj.Rect(self.x + 22, self.y - 70, 28, 30)
        # The band round the body where the proud face's rings and sparkles go.
        self.band_area = dj.Rect(self.x - 60, self.y - 36, 121, 73)
        self.body_area = dj.Rect(self.x - 46, self.y - 25, 93, 51)

    def click(self):
        self.s.click(self.x, self.y)

    def count(self, rect, test, leave=None):
        data = self.s.display.pixels(rect)
        n = 0
        for i in range(0, len(data), 4):
            x, y = rect.x + (i // 4) % rect.w, rect.y + (i // 4) // rect.w
            if leave and leave.x <= x < leave.x + leave.w and leave.y <= y < leave.y + leave.h:
                continue
            if test(data[i + 2], data[i + 1], data[i]):
                n += 1
        return n

    def nightcap(self):
        return self.count(self.pompom_area, lambda r, g, b: min(r, g, b) >= 200) >= 10

    def zs(self):
        """The violet of the Zs (they fade in and out as they rise)."""
        return self.count(self.zs_area, lambda r, g, b: b >= 150 and b - r >= 25)

    def rising_zs(self, timeout):
        return dj.wait_until("the Zs over the mascot", lambda: not bubble(self.s, self) and self.zs() >= 12,
                             timeout, 0.05)

    def sparkles(self):
        return self.count(self.band_area, lambda r, g, b: max(r, g, b) >= 170, leave=self.body_area)


def line(s, text, timeout):
    """The mascot's line in its bubble (lines stay for a second or two: polled closely)."""
    return dj.wait_until("the line «%s»" % text, lambda: s.find_all(text, via="atspi") or None, timeout, 0.02)


def bubble(s, corner):
    """The texts in the bubble over the figure."""
    return [e.name for e in s.find_all(via="atspi")
            if e.role == "label" and e.rect.x < 230 and e.rect.y < corner.y - 48]


def quiet(shown, seconds, scaled=True):
    """One bounded look: shown() stays empty for `seconds` (scaled by the load unless
    the program's own timers set the length: they run on the real clock however slow
    the machine)."""
    end = time.monotonic() + (dj.deadline(seconds) if scaled else seconds)
    while time.monotonic() < end:
        seen = shown()
        dj.check(not seen, "the mascot said %r" % (seen,))
        time.sleep(0.05)
