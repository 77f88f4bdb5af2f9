"""Two programs on one home from two sessions of the same user (two session buses, two
displays): the first holds the home. The second cannot hand its request over (the first
is not on its bus), so it says "Дунмар уже открыт в другом сеансе" in a window of its
own, writes nothing in the home and ends when that window is closed. The first goes on:
a start in its own session is still handed to it."""

import hashlib
import os

import dunmar_journey as dj

TEXT = "Дунмар уже открыт в другом сеансе"


def snapshot(root):
    """Every path under root with its kind, size, modification time and content digest."""
    out = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            # A file being written atomically may be gone between the listing and the look:
            # left out, the snapshot differs from the next one, so the home is not settled.
            try:
                st = os.lstat(path)
                digest = None
                if os.path.isfile(path) and not os.path.islink(path):
                    with open(path, "rb") as f:
                        digest = hashlib.sha256(f.read()).hexdigest()
            except FileNotFoundError:
                continue
            out[os.path.relpath(path, root)] = (st.st_mode, st.st_size, st.st_mtime_ns, digest)
    return out


def settled(root):
    """The snapshot once it stayed the same for 2.5 s (the first program idle): longer
    than the 1 s the widget snapshot waits after a change of a store before it is
    written (the first one always is: it carries the awards still to reach)."""
    last = {"snapshot": None, "same": 0}

    def same():
        now = snapshot(root)
        last["same"] = last["same"] + 1 if now == last["snapshot"] else 0
        last["snapshot"] = now
        return now if last["same"] >= 5 else None
    return dj.wait_until("the home to settle", same, 30, step=0.5)


def changes(before, after):
    return sorted(set(k for k in before.keys() | after.keys() if before.get(k) != after.get(k)))


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}})
    first = s.start()
    s.wait_painted()
    s.wait_diag(r"первый кадр")
    before = settled(s.home)

    other = s.peer("other")
    second = other.start(env={"DUNMAR_HOME": s.home})
    other.find(name=TEXT, timeout=15)
    dj.check(second.running(), "the second program ended before its window was closed")
    dj.check(first.running(), "the first program ended")
    other.find(name="Закрыть", role="push button").click()
    code = dj.wait_until("the second program to end", lambda: second.process.poll() is not None, 10) \
        and second.process.returncode
    dj.check(code == 1, "the second program ended with %r" % code)
    dj.check("another program holds the lock of this home" in second.output(),
             "the second program's output does not say why:\n" + second.output()[-2000:])

    after = snapshot(s.home)
    dj.check(after == before, "the home changed while the second program ran: %s" % changes(before, after))
    starts = [t for _, t in s.diag_lines() if t.startswith("запуск")]
    dj.check(len(starts) == 1, "diag.log has %d start lines: %r" % (len(starts), starts))

    code, output = s.run("dunmar://tasks")
    dj.check(code == 0, "a start in the first session was not handed over (%d): %s" % (code, output[-2000:]))
    dj.check(s.stop(first) == 0, "the first program did not quit cleanly")


dj.main(journey)
