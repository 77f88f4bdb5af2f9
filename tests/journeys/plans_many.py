"""The plans tab over forty seeded meetings: the cards below the first screen come as the
page is wheeled, the last one opens by a click; from the first card Tab walks the cards in
their order, each one it reaches shown whole in the window, and Return opens the one it
stands on."""

import json
import os
import time

import dunmar_journey as dj

from plan_store import SINCE_2001, new_id, write_wav

COUNT = 40


def seed(s):
    now = time.time() - SINCE_2001
    folder = s.support_path("meetings")
    os.makedirs(folder, exist_ok=True)
    out = []
    for i in range(COUNT):
        m = {"id": new_id(), "title": "Встреча %02d" % i, "createdAt": now - 86400 * (i + 1), "duration": 5 * 60,
             "status": "recorded", "speakers": [], "turns": [], "summary": "", "decisions": [], "questions": [],
             "stages": []}
        with open(os.path.join(folder, m["id"] + ".json"), "w", encoding="utf-8") as f:
            json.dump(m, f, ensure_ascii=False)
        write_wav(os.path.join(folder, m["id"] + ".wav"), 1)
        out.append(m)
    return out  # newest first


def card(s, m, timeout=10):
    return s.find(contains=m["title"] + ", ", role="push button", timeout=timeout, via="atspi")


def focused_card(s):
    return next((e for e in s.find_all(contains="Встреча ", role="push button", via="atspi") if e.focused), None)


def journey(s):
    meetings = seed(s)
    s.seed_settings({"onboarded": {"bool": True}})
    s.start(timeout=10)
    dj.focus_window(s)
    s.find("Планы", role="push button", timeout=10).click()
    card(s, meetings[0])

    # The last card comes by wheeling, and opens by a click.
    last = s.scroll_until_shown(contains=meetings[-1]["title"] + ", ", role="push button", at=(540, 500),
                              window_bottom=800, timeout=120)
    s.screenshot("last")
    last.click()
    s.find("Запись сохранена · 5 мин", timeout=10)
    s.key("Escape")
    # Back on the plans list, kept as it was: scrolled to the last card.
    dj.check(s.gone("Запись сохранена · 5 мин", timeout=10), "the plan page stayed after Escape")
    card(s, meetings[-1])

    # Back at the top, Tab from the first card walks the cards in order, each shown whole.
    s.scroll_until_shown(contains=meetings[0]["title"] + ", ", role="push button", at=(540, 500), notches=-10)
    s.tab_to(contains=meetings[0]["title"] + ", ", role="push button")
    for m in meetings[1:12]:
        s.key("Tab")
        def reached():
            c = focused_card(s)
            return c if c and m["title"] in c.name else None
        c = dj.wait_until("%s focused" % m["title"], reached, 5)
        dj.check(0 <= c.rect.y and c.rect.y + c.rect.h <= 800, "%s focused out of sight: %r" % (m["title"], c.rect))
    s.screenshot("tabbed")
    s.key("Return")
    s.find("Запись сохранена · 5 мин", timeout=10)
    s.find(meetings[11]["title"], timeout=5)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
