"""Bob and the sidebar mascot on the day briefing (faketime, Tuesday 15:00 UTC). The
briefing left a moment after it opens plays nothing: the sidebar mascot's answer, due
13.6 s after the opening had the dialogue run, does not come. Opened again, 10 s on Bob
says "Привет. Я Zer Ero. Самый умный в этом Дунмаре" in the bubble beside his figure
(no accessible text of its own: seen on the screenshot), the sidebar mascot answers
"Бо…" 13.6 s after the opening, then "Бо-о-об", and the bubble goes after the dialogue. The
built-in Bob dialogues are narrowed to the first through the writer's stored
positions, so the lines are known."""

import datetime
import time

import calls_history as ch
import dunmar_journey as dj
import mascot_corner as mc
import moving_clock

AFTERNOON = datetime.datetime(2026, 12, 15, 15, 0, tzinfo=datetime.timezone.utc)
BOB = ("Привет. Я Zer Ero. Самый умный в этом Дунмаре", "Бо…", "Боб!", "Бо-о-об", "Вот. Учись")
# The built-in Bob dialogues: all but the first used up.
USED = {"list": [{"int": str(i)} for i in range(1, 8)]}


def open_briefing(s):
    dj.wait_until("the sidebar's «Сводка дня»", lambda: ch.sidebar_entry(s, "Сводка дня"), 20).click()
    s.find("Понятно", role="push button", timeout=15, via="atspi")


def leave_briefing(s):
    dj.wait_until("the sidebar's «Задачи»", lambda: ch.sidebar_entry(s, "Задачи"), 10).click()
    dj.check(s.gone("Понятно", timeout=10, via="atspi"), "the briefing stayed")


def sidebar_lines(s):
    """The sidebar mascot's answers on show, from one reading of the window's tree."""
    seen = s.elements()
    return [line for line in (BOB[1], BOB[3]) if s.find_all(line, among=seen)]



def journey(s):
    clock = moving_clock.MovingClock(s, AFTERNOON)
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}, "jokes.bob": USED})
    s.start(env=clock.env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)

    # Left well before 10 s: nothing of the dialogue, then or later.
    before = time.monotonic()
    open_briefing(s)
    leave_briefing(s)
    left = time.monotonic() - before
    dj.check(left < 10, "the briefing took %.1f s to open and leave" % left)
    mc.quiet(lambda: sidebar_lines(s), 16, scaled=False)
    dj.check(s.find_all("Сводка дня", via="atspi"), "the sidebar went")

    # Opened again: 10 s on, Bob and the sidebar mascot talk.
    before = time.monotonic()
    open_briefing(s)
    # Bob's line shows beside his figure for 3.6 s first; the sidebar's answers
    # follow, each for about 1.8 s.
    answered = dj.wait_until("the sidebar's answer to Bob", lambda: sidebar_lines(s), 30, 0.02)
    waited = time.monotonic() - before
    dj.check(waited >= 13.4, "the sidebar answered Bob %.1f s after the briefing opened" % waited)
    s.screenshot("sidebar-answers")
    if answered == [BOB[1]]:
        mc.line(s, BOB[3], 10)
    dj.check(s.gone(BOB[3], timeout=10, via="atspi"), "the sidebar's answer stayed")
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
