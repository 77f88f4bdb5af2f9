"""The sidebar mascot glad about finished work (Tuesday afternoon): a task ticked off in
the tasks screen makes it happy for 1.6 s, and a second tick 1 s later keeps it happy
until 1.6 s after that one; then it is back to its idle face. The mood is read from the
figure's pixels: happy eyes are thin arcs, idle eyes filled bars, so the happy face has
far fewer bright eye pixels than the idle reading taken just before the first tick."""

import datetime
import time

import briefing_seed as bs
import dunmar_journey as dj
import mascot_corner as mc
import moving_clock

TASKS = ("Полить цветы", "Купить кофе")
REACTION = 1.6
# The second tick, this long after the first.
GAP = 1.0
# The mascot dozes at night, its eyes shut: the journey keeps the afternoon.
AFTERNOON = datetime.datetime(2027, 3, 16, 12, 0, tzinfo=datetime.timezone.utc)  # 15:00 in Moscow, a Tuesday


class Face:
    """The bright eye pixels inside the figure's body, away from its outline."""

    def __init__(self, s, corner):
        self.s = s
        self.area = dj.Rect(corner.x - 30, corner.y - 15, 61, 31)

    def eyes(self):
        data = self.s.display.pixels(self.area)
        return sum(1 for i in range(0, len(data), 4) if min(data[i], data[i + 1], data[i + 2]) >= 180)


def window(seconds):
    """Steps through a bounded observation of `seconds` of real time."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        yield
        time.sleep(0.05)


def row_of(s, title, seen):
    return next((e for e in seen if s._matches(e, None, "list item", title)), None)


def in_row(s, title, seen=None):
    seen = seen if seen is not None else s.elements()
    row = row_of(s, title, seen)
    return row and next((e for e in seen if e.name == "Отметить сделанным" and row.rect.contains(e.rect)), None)


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}})
    bs.seed_tasks(s, [(title, 2, None) for title in TASKS])
    clock = moving_clock.MovingClock(s, AFTERNOON, zone="Europe/Moscow")
    s.start(env=clock.env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)
    corner = mc.Corner(s)
    face = Face(s, corner)
    s.find("Задачи", role="push button", timeout=10).click()
    first = dj.control_in_row(s, TASKS[0], ("Отметить сделанным",))

    # The idle face, read just before: the most eye pixels over 2 s. A passing mood of
    # its own lasts 1.4 s and the next comes 3 s or more later, so the window holds idle
    # readings; of the passing moods only the happy one has thin eyes. On a loaded
    # machine the sidebar's first frames can come late: the window opens once the
    # figure's eyes first show.
    dj.wait_until("the figure's eyes", lambda: face.eyes() >= 60, 20, 0.05)
    idle = max(face.eyes() for _ in window(2))
    dj.check(idle >= 60, "no eyes on the figure: %d bright pixels" % idle)

    def happy():
        return face.eyes() < 0.6 * idle

    dj.wait_until("the figure not happy before the tick", lambda: not happy(), 5, 0.02)
    readings = []  # (taken from, taken until, happy)

    def look():
        start = time.monotonic()
        glad = happy()
        readings.append((start, time.monotonic(), glad))
        return glad

    ticked = time.monotonic()
    first.click()
    dj.wait_until("the happy face", look, 5, 0.02)
    glad_seen = readings[-1][1]
    s.screenshot("happy")

    # The second tick 1 s after the first, the face watched meanwhile. The ticked task
    # shows as done for a moment, then leaves for the archive below (folded away) and
    # the second row moves up into its place: the second row is looked up once the
    # first is no longer above it, from one reading, and asked for its place again just
    # before the click, until two answers agree.
    def second_tick():
        seen = s.elements()
        first, second = row_of(s, TASKS[0], seen), row_of(s, TASKS[1], seen)
        if second is None or (first is not None and first.rect.y < second.rect.y):
            return None
        return in_row(s, TASKS[1], seen)
    second = dj.wait_until("the second task's tick", second_tick, 5, 0.02)
    while time.monotonic() < ticked + GAP:
        look()
        time.sleep(0.02)
    last = [None]

    def settled():
        now = second.placed().rect
        same, last[0] = last[0] is not None and vars(now) == vars(last[0]), now
        return now if same and now.w else None
    place = dj.wait_until("the second task's tick at rest", settled, 5, 0.02)
    ticked_again = time.monotonic()
    s.click(*place.center)
    # The tick taken: its row no longer offers to finish the task.
    dj.wait_until("the second tick taken", lambda: not in_row(s, TASKS[1]), 10, 0.02)
    stored = time.monotonic()

    # Watched until it is idle again.
    dj.wait_until("the idle face again", lambda: not look(), 10, 0.02)
    back = readings[-1]
    s.screenshot("idle-again")

    # The rule says happy from the first reaction to 1.6 s after the second; the program
    # reacted to the first tick by glad_seen and to the second by stored (its row
    # changed). When both lie
    # within 1.6 s of the first tick, every reading wholly inside (glad_seen, ticked_again
    # + 1.6) is happy, and the first idle reading ends after ticked_again + 1.6.
    if stored < ticked + REACTION:
        kept = [r for r in readings if r[0] >= glad_seen and r[1] <= ticked_again + REACTION]
        dj.check(all(r[2] for r in kept), "the mascot was idle %.2f s after the first tick"
                 % (next(r[0] for r in kept if not r[2]) - ticked if any(not r[2] for r in kept) else 0))
        past = [r for r in kept if r[0] > glad_seen + REACTION]
        if past:
            print("happy %.2f s after the first tick, past its own 1.6 s" % (past[-1][0] - ticked))
        else:
            print("the machine too slow to look past the first 1.6 s before the second ran out")
        dj.check(back[1] >= ticked_again + REACTION,
                 "idle again %.2f s after the second tick" % (back[1] - ticked_again))
    else:
        print("the second tick came %.2f s after the first: only the return to idle checked"
              % (stored - ticked))
    dj.wait_until("both tasks stored done", lambda: sorted(
        t["title"] for t in s.tasks_json() or [] if t.get("done")) == sorted(TASKS), 10)
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
