"""A video call on a loaded machine: two programs in one team, each with the synthetic
call camera and its own sound server, the media over loopback, both held to the same two
cores. Анна clicks "Видеозвонок" on Борис's row, he clicks "Принять". A phrase spoken
(espeak-ng) into one side's microphone is timed to its first sound on the other side's
speaker, both ways: twice without load, the longer taken as the call's own delay. Then
two busy loops a core fill both cores for 90 s of the call (by its clock on her screen),
the phrase timed meanwhile: each way within 0.8 s of its delay without load, never
seconds behind. Once the load has ended, from the second phrase on, each way comes within
0.4 s of it: the sound is not held back to keep in step with late video, and a backlog
does not linger. She hangs up; each history holds the video call."""

import os
import re
import struct
import subprocess
import sys

import call_people as calls
import chat_people as cp
import dunmar_journey as dj
import team_world as tw
from call_people import World, history, status
from sound_server import MONITOR_RATE, envelope

CODE = "NAGRUZKA1"
TEAM = "Нагрузка"
DURATION = re.compile(r"^(\d\d):(\d\d)$")
SPOKEN = "Раз, два, три"
# A 20 ms block louder than this is sound (full scale 1.0; the speech peaks near 0.3).
LOUD = 0.02
# How long the cores stay loaded, by the call's clock, and by how many busy loops a core.
LOAD_SECONDS = 90
LOOPS_A_CORE = 2
# The most the delay may exceed the unloaded one once the load is gone (the sound's bound).
BOUND = 0.4
PROBES_AFTER = 3


def call_seconds(s, timeout=30):
    """The call's clock on the screen (over a video call's pictures it has no role)."""
    def shown():
        found = [DURATION.match(e.name or e.text or "") for e in s.elements()]
        return next((int(m.group(1)) * 60 + int(m.group(2)) + 1 for m in found if m), None)
    return dj.wait_until("the call's clock", shown, timeout) - 1


def samples_from(world, mark):
    """The speaker's samples from sample `mark` on, as floats."""
    world.monitor.out.flush()
    with open(world.monitor.path, "rb") as f:
        f.seek(2 * mark)
        data = f.read()
    data = data[:len(data) // 2 * 2]
    return [v / 32768.0 for v in struct.unpack("<%dh" % (len(data) // 2), data)]


def end_mark(world):
    world.monitor.out.flush()
    return os.path.getsize(world.monitor.path) // 2


def blocks(world, mark):
    return envelope(MONITOR_RATE, samples_from(world, mark))


def delay_of(speaker, listener, spoken, what):
    """Speaks into the speaker's microphone once the listener's speaker has been quiet
    for a second; the seconds from the start of the play to the first sound on the
    listener's speaker, or None when none came."""
    def quiet():
        last = blocks(listener, max(0, end_mark(listener) - MONITOR_RATE))
        return len(last) >= 45 and max(last) < LOUD
    dj.wait_until("%s: the speaker quiet" % what, quiet, 30, 0.1)
    mark = end_mark(listener)
    speaker.say(spoken)

    def came():
        return next((i / 50.0 for i, v in enumerate(blocks(listener, mark)) if v > LOUD), None)
    try:
        return dj.wait_until("%s: the speech on the speaker" % what, lambda: (lambda d: d is not None and (d,))(came()),
                             10, 0.05)[0]
    except dj.JourneyError:
        return None


def both_ways(anna, boris, spoken, label):
    """The delays her phrase → his speaker and his → hers."""
    out = (delay_of(anna, boris, spoken, "her phrase %s" % label),
           delay_of(boris, anna, spoken, "his phrase %s" % label))
    print("%s: her phrase on his speaker after %s s, his on hers after %s s" % (label, out[0], out[1]), flush=True)
    return out


def hold_to(cores, *programs):
    """Every thread of the programs on the given cores (new threads inherit it)."""
    for p in programs:
        subprocess.run(["taskset", "-a", "-p", "-c", ",".join(map(str, cores)), str(p.pid)], check=True,
                       capture_output=True)


def journey(a):
    backend = a.start_backend(lifetime=900, teams=[(CODE, 3, TEAM)])
    b = a.peer("b")
    anna, boris = World(a, "a"), World(b, "b")
    loaders = []
    try:
        spoken = os.path.join(a.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-w", spoken, SPOKEN], check=True, capture_output=True)
        media = {"DUNMAR_CALL_LOOPBACK": "1", "DUNMAR_CAMERA": "synthetic"}
        tw.start_member(a, backend, "Анна", 1, CODE, TEAM, env=dict(anna.env, **media))
        tw.start_member(b, backend, "Борис", 2, CODE, TEAM, timeout=20, env=dict(boris.env, **media))
        cores = sorted(os.sched_getaffinity(0))[-2:]
        hold_to(cores, a.program, b.program)
        calls.direct_room(a, b, backend)

        # A video call, answered; both pictures running.
        cp.open_list(a)
        row = cp.row(a, "Борис").at_rest()
        calls.row_button(a, row, "Видеозвонок").click()
        status(a, ("Вызов…",))
        status(b, ("Входящий видеозвонок",))
        b.find("Принять", role="push button", timeout=5, via="atspi").at_rest().click()
        call_seconds(a)
        call_seconds(b)
        dj.wait_until("her picture over his screen", lambda: calls.tiles(b)[0], 20)
        dj.wait_until("his picture over her screen", lambda: calls.tiles(a)[0], 20)

        # The delay without load: the longer of two probes each way.
        base = [both_ways(anna, boris, spoken, "without load") for _ in range(2)]
        dj.check(all(d is not None for pair in base for d in pair), "a phrase without load never came: %r" % base)
        base_her, base_his = max(p[0] for p in base), max(p[1] for p in base)
        a.screenshot("unloaded")

        # Two busy loops a core on the programs' two cores, for LOAD_SECONDS of the call.
        began = call_seconds(a)
        for core in cores:
            for _ in range(LOOPS_A_CORE):
                loaders.append(subprocess.Popen(["taskset", "-c", str(core), sys.executable, "-c", "while True: pass"]))
        print("loading cores %r from %d s of the call" % (cores, began), flush=True)
        loaded = []
        while call_seconds(a) < began + LOAD_SECONDS:
            loaded.append(both_ways(anna, boris, spoken, "under load"))
        print("load ended at %d s of the call" % call_seconds(a), flush=True)
        b.screenshot("loaded")
        for p in loaders:
            p.terminate()
        for p in loaders:
            p.wait(10)
        loaders.clear()

        # After the load from the second phrase on within the bound of the unloaded delay;
        # under it within twice the bound, for what the starved capture and playout add
        # beside the jitter buffer (both scaled as every time limit of a journey).
        after = [both_ways(anna, boris, spoken, "after the load") for _ in range(PROBES_AFTER)]
        print("delays without load %.2f / %.2f s; under load %r; after %r" % (base_her, base_his, loaded, after),
              flush=True)
        for when, pairs, limit in (("under the load", loaded, dj.deadline(2 * BOUND)),
                                   ("after the load", after[1:], dj.deadline(BOUND))):
            for her, his in pairs:
                dj.check(her is not None and her <= base_her + limit, "%s her phrase came after %s s on his speaker "
                         "(without load %.2f s)" % (when, her, base_her))
                dj.check(his is not None and his <= base_his + limit, "%s his phrase came after %s s on her speaker "
                         "(without load %.2f s)" % (when, his, base_his))

        a.find("Завершить", role="push button", timeout=10, via="atspi").at_rest().click()
        for s, peer in ((a, "Борис"), (b, "Анна")):
            entries = dj.wait_until("the call in the history with %s" % peer,
                                    lambda: (lambda h: h if len(h) == 1 else None)(history(s)), 20)
            dj.check(entries[0]["outcome"] == "answered" and entries[0].get("video") is True, "the entry %r" % entries[0])
        dj.check(a.stop() == 0, "her program did not end cleanly")
        dj.check(b.stop() == 0, "his program did not end cleanly")
    finally:
        for p in loaders:
            p.terminate()
            p.wait(10)
        anna.close()
        boris.close()


dj.main(journey, renderer="opengl")
