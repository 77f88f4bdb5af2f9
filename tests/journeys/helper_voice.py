"""Voice from the helper's panel, on a wall clock the journey moves (faketime): while the
helper listens, the panel's microphone button turns it off with "Микрофон выключен. Я
рядом" and the capture ends on the sound server. A note started from the app shows
"Записываю заметку · 0:00" on the panel, and 65 s on the panel reads 1:05 as the app's own
recording clock does. A double tap of right Super finishes it; the user's own model
(scripted on 127.0.0.1) finds six tasks, of which the panel lists four and "…и ещё 2";
its «Добавить задачи (6)» answers "Добавил 6 задач — они в «Задачах»" and the six tasks
land in tasks.json."""

import datetime
import json
import re
import time

import dunmar_journey as dj
import helper_panel as hp
import moving_clock
from scripted_model import ScriptedModel
from sound_server import Recogniser, captures, clock, sound_server

START = datetime.datetime(2027, 3, 16, 11, 0, 0, tzinfo=datetime.timezone.utc)  # a Tuesday morning
SPOKEN = ("Позвонить Ивану. Отправить смету. Собрать планёрку. Купить бумагу. "
          "Проверить договор. Записать Бориса к врачу.")
TITLES = ["Позвонить Ивану", "Отправить смету клиенту", "Собрать команду на планёрку",
          "Купить бумагу для принтера", "Проверить договор с поставщиком", "Записать Бориса к врачу"]
SUMMARY = "Шесть дел на неделю."
DIGEST = json.dumps({"summary": SUMMARY, "tasks": [{"title": t, "lines": [i + 1]} for i, t in enumerate(TITLES)]},
                    ensure_ascii=False)
RECORDING = "Записываю заметку · "


def panel_window(s):
    shown = sorted(hp.windows(s), key=lambda w: w["rect"].w * w["rect"].h)
    return shown[0] if len(shown) == 2 else None


def in_panel(s, name, role, timeout=10):
    """The element `name` of `role` inside the panel's window (the smaller of the two)."""
    def found():
        panel = panel_window(s)
        return panel and next((e for e in s.find_all(name, role=role, via="atspi")
                               if panel["rect"].contains(e.rect)), None)
    return dj.wait_until("the panel's «%s»" % name, found, timeout)


def counter(s):
    """The panel's recording counter in seconds, or None while it shows none."""
    line = next((e.name for e in s.find_all(contains=RECORDING, via="atspi")), None)
    found = re.search(re.escape(RECORDING) + r"(\d+):(\d\d)\n", line or "")
    return int(found.group(1)) * 60 + int(found.group(2)) if found else None


def journey(s):
    wall = moving_clock.MovingClock(s, START)
    server, env = sound_server()
    recogniser = Recogniser(SPOKEN)
    model = ScriptedModel(DIGEST)
    try:
        hp.seed(s, engine={"text": "server"}, serverURL={"text": recogniser.url})
        model.use_in(s)
        s.install_speech_model("Привет")
        idle = captures(env)
        s.start(env=dict(env, **wall.env()), timeout=20)
        s.wait_diag(r"^помощник Mac: готов", timeout=20)

        # The microphone on and off again from the panel.
        hp.double_tap(s, "Super_R")
        s.find("Я тут. Держи правый Alt и говори — или напиши мне ✎", timeout=10, via="atspi")
        mic = in_panel(s, "Слушать", "push button")
        mic.click()
        dj.wait_until("the helper's capture on the sound server", lambda: captures(env) > idle or None,
                      15)
        mic.click()
        s.find("Микрофон выключен. Я рядом", timeout=5, via="atspi")
        dj.wait_until("the microphone closed", lambda: captures(env) == idle or None, 10)
        s.screenshot("mic-off")

        # A note from the app: the panel counts it.
        code, out = s.run("--start-note")
        began = time.monotonic()
        dj.check(code == 0, "the second start failed: %s" % out)
        first = dj.wait_until("the panel's recording counter", lambda: counter(s), 15, 0.02)
        took = time.monotonic() - began
        s.wait_diag(r"^запись началась: note$", timeout=5)
        print("first counter %d s, read %.1f s after the recording began" % (first, took))
        dj.check(first <= took + 1, "the panel's counter began at %d s, %.1f s in" % (first, took))
        s.screenshot("recording")

        # 65 s later: the panel reads 1:05 as the app's own clock does.
        wall.move(65 - (time.monotonic() - began))
        moved = time.monotonic()
        later = dj.wait_until("the panel's counter past a minute",
                              lambda: (lambda c: c if c is not None and c >= 64 else None)(counter(s)),
                              10, 0.05)
        app = clock(s)
        print("after the move: the panel %d s, the app %r s" % (later, app))
        dj.check(64 <= later <= 66 + time.monotonic() - moved, "the panel counted %d s at 65 s" % later)
        dj.check(app is not None and abs(app - counter(s)) <= 1,
                 "the panel reads %r s, the app's clock %r s" % (counter(s), app))
        s.find(contains="Записываю заметку · 1:0", timeout=3, via="atspi")
        s.screenshot("recording-65")

        # A double tap finishes it; the result with six tasks lists four.
        hp.double_tap(s, "Super_R")
        result = s.find(contains="…и ещё 2", timeout=60, via="atspi")
        s.screenshot("result")
        listed = [t for t in TITLES if "• " + t in result.name]
        dj.check(len(listed) == 4, "the panel lists %r:\n%s" % (listed, result.name))
        dj.check(result.name.startswith("Заметка готова: " + SUMMARY), "the panel says %r" % result.name)
        dj.check(recogniser.requests == 1, "the recogniser was asked %d times" % recogniser.requests)

        # «Добавить задачи (6)» on the panel adds them.
        in_panel(s, "Добавить задачи (6)", "label").click()
        s.find("Добавил 6 задач — они в «Задачах»", timeout=5, via="atspi")
        tasks = dj.wait_until("six tasks in tasks.json",
                              lambda: (lambda t: t if t and len(t) == 6 else None)(s.tasks_json()), 10)
        dj.check(sorted(t["title"] for t in tasks) == sorted(TITLES), "tasks: %r" % [t["title"] for t in tasks])
        dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")
    finally:
        recogniser.close()
        model.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
