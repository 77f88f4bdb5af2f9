"""The settings' showcase page and the demo banner, as the showcase journeys walk them."""

import datetime
import re

import dunmar_journey as dj
import mascot_nudges as mn
import moving_clock

TITLE = re.compile(r"^Демо · (.+) \((\d+)/(\d+)\)$")
# The showcase is the support owner's: a program without a back end starts with the
# account state its last run kept, marked so.
OWNER_STATE = {"dunmarCloudState": {"map": {"unlimited": {"bool": True}}}}

# The program's clock in the showcase journeys: late morning on a Tuesday, so that the
# mascot's ordinary day (pokes, lines) is neither the night's nor a Friday's.
DAYTIME = datetime.datetime(2027, 3, 16, 11, 0, tzinfo=datetime.timezone.utc)


def start_signed_in(s):
    """The program signed in to a test back end of its own as the support owner (whose
    settings hold the showcase), its device registered and its window focused, both on
    a daytime clock; returns the back end."""
    clock = moving_clock.MovingClock(s, DAYTIME)
    backend = s.start_backend(lifetime=600, clock=clock.env(), support_owner="acc-1")
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True},
                     "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.wait_until("the device registered",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    dj.focus_window(s)
    return backend


def page_area(s):
    """A point over the page's scroll view beside its column, where no row (disabled ones
    take no wheel) is under the wheel."""
    r = s.window["rect"]
    return (r.x + r.w - 40, r.y + r.h // 2)


def open_showcase(s, from_main=True):
    """The showcase page, from the main screen or from the settings already open."""
    if from_main:
        s.find("Настройки", role="push button", timeout=15).click()
    dj.settings_row(s, "Показ помощников").click()
    s.find("Без таблички сверху", timeout=15, via="atspi")


def back_to_main(s):
    s.key("Escape")
    s.find("Настройки", role="push button", timeout=15, via="atspi")


def banners(s):
    return [e.name for e in s.find_all(via="atspi") if e.name.startswith("Демо ·")]


def running_title(s, of=None):
    """The (title, n) of the pill of the running demo of `of` scenarios, or None."""
    for name in banners(s):
        m = TITLE.match(name)
        if m and (of is None or int(m.group(3)) == of):
            return m.group(1), int(m.group(2))
    return None


def banner_switch(s):
    """The switch itself, not its label."""
    s.scroll_until_shown("Для записи роликов: название сценария не показывается", at=page_area(s))
    return dj.wait_until("the banner switch", lambda: next((e for e in s.find_all("Без таблички сверху", via="atspi")
                                                             if e.role != "label"), None), 5)


def banner_setting(s):
    return mn.settings(s).get("demoBannerHidden", {}).get("bool")


def stage_line(s, text, detail, timeout):
    """Waits for a line of the demo shown together with the banner's detail, in one
    reading of the window (lines stay two seconds or so: polled closely); returns that reading."""
    def shown():
        seen = s.elements()
        return seen if s.find_all(text, among=seen) and s.find_all(detail, among=seen) else None
    return dj.wait_until("«%s» with the detail «%s»" % (text, detail), shown, timeout, 0.02)
