"""The mascot's lines from the back end, with the test back end as its own program. Its
"mascotLines" holds "Облако шутит" first among the user's four solo lines, behind a
5 000-character item: two minutes after the start the program fetches them and keeps the
four ("mascotStock"), not the long one. Once the first joke is due (the clock moved on
45 minutes), the sidebar mascot says "Облако шутит". Three hours later the next start's
fetch brings 10 000 solo items: 200 are kept, the other 9 800 dropped, and the window
answers a click on the sidebar at once meanwhile."""

import datetime

import dunmar_journey as dj
import mascot_nudges as mn
import moving_clock

START = datetime.datetime(2027, 3, 16, 15, 0, tzinfo=datetime.timezone.utc)  # a Tuesday
SOLO = ["Облако шутит", "Вторая облачная шутка", "Третья облачная шутка", "Четвёртая облачная шутка"]
# The program asks for the lines two minutes after it starts.
FETCH_DELAY = 120


def plain(value):
    """A typed settings value ({"list": [{"text": …}]}) as plain Python."""
    (tag, inner), = value.items()
    if tag == "map":
        return {k: plain(v) for k, v in inner.items()}
    if tag == "list":
        return [plain(v) for v in inner]
    return int(inner) if tag == "int" else inner


def stock(s):
    stored = mn.settings(s).get("mascotStock")
    return plain(stored) if stored else None


def answered(backend, op, count):
    return dj.wait_until("%d answered «%s»" % (count, op),
                         lambda: len([r for r in backend.requests(op) if r["status"] == 200]) >= count,
                         FETCH_DELAY + 60)


def start(s, backend, clock):
    """Starts the program on a clock whose monotonic time moves with it, then moves it
    past the fetch's two minutes: the program's timer comes due at once."""
    env = clock.env(real_monotonic=False)
    env["DUNMAR_CLOUD_CA"] = backend.program_env()["DUNMAR_CLOUD_CA"]
    s.start(env=env, timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)
    clock.move(FETCH_DELAY + 5)


def journey(s):
    clock = moving_clock.MovingClock(s, START)
    backend = s.start_backend(lifetime=900, clock=clock.env())
    backend.set_faults({"mascotLines": {"ru/solo": SOLO}, "mascotFaults": {"mascotLines": "longItem"}})
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    start(s, backend, clock)

    answered(backend, "mascotLines", 1)
    s.wait_diag(r"реплики маскота \(mascotLines\): отброшено ключей 0, строк 1$", timeout=10)
    # The other ten kinds have no fresh item, so more are written for them; solo has four.
    answered(backend, "mascotWrite", 1)
    written = backend.requests("mascotWrite")[0]["body"]
    dj.check("solo" not in written["kinds"] and len(written["kinds"]) == 10,
             "more lines were asked for %r" % (written["kinds"],))
    kept = dj.wait_until("the written lines stored", lambda: (lambda k: k if k and len(k) == 11 else None)(stock(s)),
                         10)
    dj.check(kept["solo"] == SOLO, "the stored solo lines are %r" % ([t[:40] for t in kept["solo"]],))
    dj.check(all(len(t) <= 500 for items in kept.values() for t in items), "an item over 500 characters was kept")

    # The first joke of a start is due 20 to 40 minutes on. The pointer moves at once,
    # so that the mascot is not found dozing at the moved clock.
    clock.move(45 * 60)
    r = s.window["rect"]
    s.display.move(r.x + r.w // 2, r.y + r.h // 2)
    s.display.move(r.x + r.w // 2 + 40, r.y + r.h // 2 + 20)
    s.find("Облако шутит", timeout=60 + 30, via="atspi")
    s.screenshot("cloud-joke")

    # Three hours on, the next start's fetch brings 10 000 items.
    dj.check(s.stop() == 0, "the program did not end cleanly")
    backend.set_faults({"mascotLines": {"ru/solo": SOLO}, "mascotFaults": {"mascotLines": "huge"}})
    clock.move(3 * 3600 + 5 * 60)
    start(s, backend, clock)
    answered(backend, "mascotLines", 2)
    # The window opens on the plans: a click on the tasks, while the reply is read.
    s.find("Задачи", role="push button", timeout=5).click()
    s.find("Задач пока нет", timeout=3)
    s.wait_diag(r"реплики маскота \(mascotLines\): отброшено ключей 0, строк 9800$", timeout=10)
    kept = dj.wait_until("the 200 solo items stored",
                         lambda: (lambda k: k if k and len(k.get("solo", [])) == 200 else None)(stock(s)), 10)
    dj.check(kept["solo"] == ["Шутка номер %d" % i for i in range(200)],
             "the stored solo lines run %r … %r" % (kept["solo"][:2], kept["solo"][-2:]))
    s.find("Планы", role="push button", timeout=5).click()
    s.find("Встречи", role="heading", timeout=3)
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
