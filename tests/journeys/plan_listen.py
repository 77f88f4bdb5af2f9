"""Hearing where a task was said, through the journey's own sound server: a task's source
block offers "Послушать это место · <n> с"; the sound server's output (recorded from its
monitor) holds the recording's samples from a second before the task's window to the
window's end, and "Остановить" stops a second playing. With the fixture speech model installed (it hears "Макет
нарисует Олег" in any sound), a task said so plays its exact place, the whole excerpt around its
turn, while another task's place is not heard and its estimate plays. The recorded-only meeting's
"Послушать" plays from the start and stops when the screen is left.

The seeded recordings carry a code instead of speech: every 10 ms block holds one value
that names the block, so a stretch of the output tells where in the recording it came
from."""

import json
import os
import struct
import tempfile
import wave

import dunmar_journey as dj
import plan_store as ps
from sound_server import Monitor, sound_server

RATE = 16000
BLOCK = 160  # 10 ms
BLOCKS = 4000  # 40 s


def level(k):
    # Distinct values 12 apart, never 0 (silence), shuffled by a step coprime with BLOCKS.
    return -29995 + 12 * ((k * 37) % BLOCKS)


def block_of(value):
    step = round((value + 29995) / 12)
    inverse = pow(37, -1, BLOCKS)
    return (step * inverse) % BLOCKS


def write_coded_wav(path):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", level(k)) * BLOCK for k in range(BLOCKS)))


def heard(samples, since=0):
    """(start in the recording, seconds heard) of the sound after sample `since`."""
    first = next((i for i in range(since, len(samples)) if samples[i] != 0), None)
    if first is None:
        return None
    last = max(i for i in range(first, len(samples)) if samples[i] != 0)
    # Decode the first whole block by its most common value.
    values = samples[first:first + 2 * BLOCK]
    value = max(set(values), key=values.count)
    k = block_of(value)
    offset = values.index(value)  # the block's first sample in the output
    start = (k * BLOCK - offset) / RATE
    return start, (last - first + 1) / RATE


def journey(s):
    server, env = sound_server()
    monitor = None
    try:
        m = ps.planning()
        m["turns"] = [{"id": 0, "speaker": 0, "start": 0, "end": 10, "text": "Начнём с бюджета."},
                      {"id": 1, "speaker": 1, "start": 20, "end": 26, "text": "Смету пришлю в пятницу."},
                      {"id": 2, "speaker": 3, "start": 30, "end": 34, "text": "Макет нарисует Олег."}]
        m["duration"] = 40
        m["stages"][0]["tasks"][0]["title"] = "Смету пришлю в пятницу"
        m["stages"][0]["tasks"][1]["title"] = "Макет нарисует Олег"
        recorded = {"id": ps.new_id(), "title": "Без разбора", "createdAt": m["createdAt"] - 86400, "duration": 40,
                    "status": "recorded", "speakers": [], "turns": [], "summary": "", "decisions": [],
                    "questions": [], "stages": []}
        folder = s.support_path("meetings")
        os.makedirs(folder, exist_ok=True)
        for record in (m, recorded):
            with open(os.path.join(folder, record["id"] + ".json"), "w", encoding="utf-8") as f:
                json.dump(record, f, ensure_ascii=False)
            write_coded_wav(os.path.join(folder, record["id"] + ".wav"))

        s.install_speech_model("Макет нарисует Олег")
        s.start(env=env, timeout=15)
        dj.finish_first_run(s)
        monitor = Monitor(env, os.path.join(tempfile.mkdtemp(prefix="dunmar-monitor-"), "monitor.raw"))
        ps.open_plan(s, dj, m)

        # The task was said in the turn from 20 s to 26 s: its window runs from 20 s
        # to 27 s (a second after the turn), heard from 19 s.
        s.find(contains="Смету пришлю в пятницу, ", role="push button", timeout=5).click()
        listen = s.find(contains="Послушать это место · 7 с", role="push button", timeout=10)
        mark = len(monitor.samples())
        listen.click()
        s.find("Остановить", role="push button", timeout=15)
        dj.wait_until("the clip played", lambda: s.find_all(contains="Послушать это место", role="push button",
                                                              via="atspi") or None, 20)
        got = heard(monitor.ended(mark), mark)
        dj.check(got is not None, "the sound server heard nothing")
        start, length = got
        dj.check(abs(start - 19.0) <= 0.05, "the clip starts at %.3f s of the recording" % start)
        dj.check(abs(length - 8.0) <= 0.1, "the clip lasts %.3f s" % length)

        # Played again and stopped.
        mark = len(monitor.samples())
        s.find(contains="Послушать это место", role="push button", timeout=5).click()
        s.find("Остановить", role="push button", timeout=5).click()
        s.find(contains="Послушать это место", role="push button", timeout=5)
        got = heard(monitor.ended(mark, timeout=10), mark)
        dj.check(got is None or got[1] < 6.0, "the stopped clip went on: %r" % (got,))

        # Heard: the excerpt from 28 s to 36 s (the turn from 30 s to 34 s and 2 s on either
        # side) is the fixture's sentence, so the place is that excerpt and 0.6 s after it,
        # heard from 27 s for 9.6 s; the face shows the estimate (30 s to 35 s) until then.
        s.find(contains="Макет нарисует Олег, ", role="push button", timeout=5).click()
        listen = s.find(contains="Послушать это место · 5 с", role="push button", timeout=10)
        mark = len(monitor.samples())
        listen.click()
        s.find("Остановить", role="push button", timeout=15)
        s.find(contains="Послушать это место · 9 с", role="push button", timeout=25)
        got = heard(monitor.ended(mark), mark)
        dj.check(got is not None, "the sound server heard nothing of the exact place")
        start, length = got
        dj.check(abs(start - 27.0) <= 0.05, "the exact clip starts at %.3f s of the recording" % start)
        dj.check(abs(length - 9.6) <= 0.1, "the exact clip lasts %.3f s" % length)

        # The recorded-only meeting: from the start, stopped on leaving.
        s.find("Планы", role="push button", timeout=5).click()
        s.find(contains=recorded["title"] + ", ", role="push button", timeout=10).click()
        mark = len(monitor.samples())
        s.find("Послушать", role="push button", timeout=10).click()
        dj.wait_until("two seconds of the recording heard", lambda: monitor.sounded(mark, 2), 15, 0.1)
        s.key("Escape")
        s.find(contains=m["title"] + ", ", role="push button", timeout=10)
        # Stopped on leaving, the sound ends; playing on, it would outlast the wait.
        got = heard(monitor.ended(mark, timeout=20), mark)
        dj.check(got is not None, "the recording was not heard")
        dj.check(abs(got[0]) <= 0.05, "the recording starts at %.3f s" % got[0])
        dj.check(got[1] < 15, "the recording went on after the screen was left: %.1f s" % got[1])
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        if monitor:
            monitor.close()
        server.terminate()
        server.wait(5)


dj.main(journey)
