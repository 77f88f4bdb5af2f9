"""Voice from the helper's panel, on a wall clock the journey sets (faketime): while the
helper listens, the panel's microphone button turns it off with "Микрофон выключен. Я
рядом" and the capture ends on the sound server. A note started from the app while the
clock stands still shows "Записываю заметку · 0:00" on the panel; with the clock standing
65 s later the panel reads 1:05, as the app's own recording clock does. A double tap of right Super finishes it; the user's own model
(scripted on 127.0.0.1) finds six tasks, of which the panel lists four and "…и ещё 2";
its «Добавить задачи (6)» answers "Добавил 6 задач — они в «Задачах»" and the six tasks
land in tasks.json."""

import datetime
import json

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
TAIL = "\nНажмите на меня или дважды правый Super — закончить, ✕ — не сохранять"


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
        s.wait_diag(r"^настольный помощник: готов", timeout=20)

        # The microphone on and off again from the panel.
        hp.double_tap(s, "Super_R")
        s.find("Я тут. Держите правый Alt и говорите — или напишите мне ✎", timeout=10, via="atspi")
        mic = in_panel(s, "Слушать", "push button")
        mic.click()
        dj.wait_until("the helper's capture on the sound server", lambda: captures(env) > idle or None,
                      15)
        mic.click()
        s.find("Микрофон выключен. Я рядом", timeout=5, via="atspi")
        dj.wait_until("the microphone closed", lambda: captures(env) == idle or None, 10)
        s.screenshot("mic-off")

        # A note from the app, started on a wall clock that stands still: the panel reads 0:00.
        frozen = (wall.now() + datetime.timedelta(seconds=3)).replace(microsecond=0)
        wall.freeze(frozen)
        code, out = s.run("--start-note")
        dj.check(code == 0, "the second start failed: %s" % out)
        s.wait_diag(r"^запись началась: note$", timeout=15)
        s.find(RECORDING + "0:00" + TAIL, timeout=10, via="atspi")
        s.screenshot("recording")

        # The clock stands 65 s later: the panel reads 1:05, as the app's own clock does.
        wall.freeze(frozen + datetime.timedelta(seconds=65))
        s.find(RECORDING + "1:05" + TAIL, timeout=10, via="atspi")
        dj.wait_until("the app's recording clock at 1:05", lambda: clock(s) == 65, 10)
        s.screenshot("recording-65")
        wall.set(frozen + datetime.timedelta(seconds=66))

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
