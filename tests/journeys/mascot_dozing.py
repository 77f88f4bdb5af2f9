"""The sidebar mascot dozing and praising on a Tuesday afternoon, signed in to the test
back end, with three jokes of the day told already. The clock moves on while the
program runs. 601 s on, with the pointer still, the mascot dozes: Zs rise over it. At
15:41 the day's fourth joke is due and told ("lifeJokeCount" 4). At 17:50 the next one
would be due, but four a day is the limit: the tick passes (the back end is polled on
that clock) and nothing is said. A pointer move wakes it: "Я не спал! Честно". Three
tasks ticked off in the tasks screen bring one of the praise lines with the proud face
(its rings and sparkles circle the figure)."""

import datetime
import time

import briefing_seed as bs
import calls_history as ch
import dunmar_journey as dj
import mascot_corner as mc
import moving_clock
import mascot_nudges as mn

AFTERNOON = ch.at(3, 16, 15, 0)
TASKS = ("Позвонить Ивану", "Купить кофе", "Отправить отчёт")
PRAISE = ("Вот это темп!", "Три подряд! Огонь", "Так держать, я записываю")
# How long the program may go on reading the clock it had (it rereads it every second).
CLOCK_LAG = 1.5


def jokes(s):
    return (mn.settings(s).get("lifeJokeCount") or {}).get("int")


def polled_after(backend, polls, since):
    """Waits for a "statusGet" that left the program on the clock it was moved to at
    `since` (time.monotonic())."""
    def fresh():
        return len(backend.requests("statusGet")) > polls and time.monotonic() - since >= CLOCK_LAG
    dj.wait_until("the back end polled on the moved clock", fresh, 45)
    if time.monotonic() - since < 2 * CLOCK_LAG:
        # Seen soon after the move: it may have left before the move took; the next is after.
        polls = len(backend.requests("statusGet"))
        dj.wait_until("the back end polled again", lambda: len(backend.requests("statusGet")) > polls, 70)


def journey(s):
    clock = moving_clock.MovingClock(s, AFTERNOON, zone="Europe/Moscow")
    backend = s.start_backend(lifetime=400, clock=clock.env())
    today = int(ch.at(3, 16, 0, 0).timestamp() * 1000)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
                     "lifeJokeDay": {"int": str(today)}, "lifeJokeCount": {"int": "3"}})
    bs.seed_tasks(s, [(title, 2, None) for title in TASKS])
    s.start(env=dict(clock.env(), DUNMAR_CLOUD_CA=backend.ca), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)
    corner = mc.Corner(s)
    dj.check(corner.zs() < 4, "Zs over a wakeful mascot")
    dj.wait_until("the device registered",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)

    # 601 s on without a pointer move: it dozes.
    clock.move(601)
    corner.rising_zs(45)
    s.screenshot("dozing")

    # 15:41, the first joke of this run is due (20 to 40 minutes after the start): the
    # day's fourth.
    clock.set(AFTERNOON + datetime.timedelta(minutes=41))
    dj.wait_until("the fourth joke", lambda: jokes(s) == "4" and mc.bubble(s, corner), 45)
    s.screenshot("fourth-joke")
    dj.wait_until("the joke gone", lambda: not mc.bubble(s, corner), 15)

    # 17:50, a joke would be due: none comes.
    polls = len(backend.requests("statusGet"))
    clock.set(ch.at(3, 16, 17, 50))
    polled_after(backend, polls, time.monotonic())
    mc.quiet(lambda: mc.bubble(s, corner), 1.5)
    dj.check(jokes(s) == "4", "a fifth joke counted: %r" % jokes(s))

    # A move wakes it.
    for x in (600, 640, 680):
        s.display.move(x, 400)
    mc.line(s, "Я не спал! Честно", 45)
    s.screenshot("awake")
    dj.wait_until("the line gone", lambda: not mc.bubble(s, corner), 15)

    # Three tasks ticked off in a row: praise, with the proud face.
    s.find("Задачи", role="push button", timeout=10).click()
    for title in TASKS:
        dj.row_of(s, title)
    # The face may still glow a moment from what came before; the praise's sparkles come after it.
    dj.wait_until("no sparkles before the praise", lambda: corner.sparkles() < 30, 10)
    for title in TASKS:
        dj.control_in_row(s, title, ("Отметить сделанным",)).click()
        dj.wait_until("«%s» done" % title, lambda: next(
            (t["done"] for t in s.tasks_json() or [] if t["title"] == title), False), 10)
    said = dj.wait_until("the praise", lambda: [t for t in PRAISE if s.find_all(t, via="atspi")], 10, 0.02)
    dj.wait_until("the proud face's sparkles", lambda: corner.sparkles() >= 30, 5, 0.02)
    s.screenshot("praise")
    dj.check(len(said) == 1, "more than one praise: %r" % said)
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
