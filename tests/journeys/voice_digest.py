"""A voice note digested by the user's own model (scripted on 127.0.0.1, the
chat-completions protocol), the words from the user's own recognition server (scripted
too) and espeak-ng speech in the journey's own sound server: the model's summary and
its three tasks in the result pane, «Добавить 3 задачи» → tasks.json and notes.json, and
the finish notification "Заметка разобрана" / "3 задачи по дням" on the journey's
notification server. Again with the model answering 500: its diagnostics line and the
tasks from the rules. Each task row shows its priority badge and its meta line (note,
repeat label). A note the model finds no tasks in shows "Дел в записи не нашлось…" and
«Готово». The pane's header ("Голосовая заметка" and its close button "Отмена") stands
above the summary and the statistics line above the buttons; the close, by keyboard and by
mouse, drops the result. Then a meeting to "План готов": «Открыть план» opens the meeting's
plan screen, and a tap on its notification opens it again from the plans tab."""

import glob
import json
import os
import re
import subprocess

import dunmar_journey as dj
from notification_server import Notifications
from scripted_model import ScriptedModel
from sound_server import Recogniser, clock, recorded, sound_server

SPOKEN = "Позвонить Ивану насчёт договора. Отправить смету клиенту. Собрать команду на планёрку."
SUMMARY = "Созвонюсь с Иваном, вышлю смету и соберу планёрку. Всё по договору."
TITLES = ["Созвониться с Иваном по договору", "Выслать смету клиенту", "Собрать команду на планёрку"]
NOTE = "Срочно, пока он в офисе"
DIGEST = json.dumps({"summary": SUMMARY, "tasks": [
    {"title": TITLES[0], "lines": [1], "priority": 1, "note": NOTE},
    {"title": TITLES[1], "lines": [2], "priority": 2},
    {"title": TITLES[2], "lines": [3], "priority": 3, "repeat": "каждую неделю"},
]}, ensure_ascii=False)
# A note the model finds no tasks in.
NO_TASKS = json.dumps({"summary": "Мысли вслух о договоре.", "tasks": []}, ensure_ascii=False)
# The footer's statistics: the length, and what was cleaned out of the words.
STATISTICS = r"\d+:\d\d( · убрано \d+ .+)?"
EMPTY_TEXT = "Дел в записи не нашлось — резюме сохранится в заметках."


def speak(s, env):
    wav = os.path.join(s.root, "spoken.wav")
    if not os.path.exists(wav):
        subprocess.run(["espeak-ng", "-v", "ru", "-w", wav, SPOKEN], check=True, capture_output=True)
    return subprocess.Popen(["paplay", "--device=virt", wav], env=dict(os.environ, **env),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def dictations(model):
    """The requests that carried a note's numbered sentences."""
    return [r for r in model.requests if r and r["messages"][-1]["content"].startswith("1) ")]


def note_recordings(s):
    return glob.glob(os.path.join(s.home, "**", "notes", "*.wav"), recursive=True)


def press(s, name, timeout=10):
    s.find(name, role="push button", timeout=timeout, via="atspi").click()


def record(s, env, option, started, count):
    """Starts a recording by the option, plays the sentence into it and finishes it."""
    s.start(option, env=env, timeout=15)
    s.wait_diag(r"^запись началась: %s$" % started, timeout=15, count=count)
    s.find("Закончить", role="push button", timeout=15, via="atspi")
    player = speak(s, env)
    player.wait(30)
    # The sound's last words reach the recording: a second more on its clock.
    recorded(s, (clock(s) or 0) + 1)
    press(s, "Закончить")


def journey(s):
    notifications = Notifications(s)
    server, env = sound_server()
    recogniser = Recogniser(SPOKEN)
    model = ScriptedModel(DIGEST)
    try:
        s.seed_settings({"onboarded": {"bool": True}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})
        model.use_in(s)

        # 1. The model's digest.
        record(s, env, "--start-note", "note", 1)
        add = s.find("Добавить 3 задачи", role="push button", timeout=60, via="atspi")
        s.screenshot("digest-result")
        asked = dictations(model)
        dj.check(len(asked) == 1, "the note was sent %d times" % len(asked))
        dj.check("смету" in asked[0]["messages"][-1]["content"], "the model was asked %r" % asked[0]["messages"])
        dj.check(asked[0].get("model") == "scripted", "model %r" % asked[0].get("model"))
        s.find(SUMMARY, timeout=5, via="atspi")
        for title in TITLES:
            s.find(title, timeout=5, via="atspi")
        # The sheet's parts come in one after another and the card springs to its new
        # height: what is compared for place is read in one look, once it stands still.
        def parts():
            seen = s.elements()
            lines = [e for e in s.find_all(role="label", among=seen) if re.fullmatch(STATISTICS, e.name)]
            ends = s.find_all(SUMMARY, among=seen)[:1] + s.find_all(add.name, role="push button", among=seen)[:1]
            header = s.find_all("Голосовая заметка", role="heading", among=seen)[:1]
            closes = s.find_all("Отмена", role="push button", among=seen)
            return header + ends[:1] + lines + ends[1:] + closes if header and lines and len(ends) == 2 else []
        shown = s.at_rest("the result's parts", parts, 10)
        header, summary = shown[0], shown[1]
        stats = [e for e in shown if re.fullmatch(STATISTICS, e.name)]
        add = next(e for e in shown if e.name == add.name)
        closes = [e for e in shown if e.name == "Отмена" and e.rect.y < summary.rect.y]
        # The header above everything, the statistics and the two ways out at the foot.
        dj.check(header.rect.y < summary.rect.y, "the header is not above the summary: %r, %r" % (header.rect, summary.rect))
        dj.check(len(closes) == 1, "the header's close button: %r" % closes)
        dj.check(len(stats) == 1 and summary.rect.y < stats[0].rect.y < add.rect.y,
                 "the statistics line is not between the summary and the buttons: %r" % shown)
        # Each row's badge and meta line: "Срочно" said in the note makes the first urgent,
        # the model's priorities leave the second important and the third for later; the
        # note and the repeat label stand under their titles.
        for badge in ("Срочно", "Важно", "Потом"):
            dj.check(len(s.find_all(badge, via="atspi")) == 1, "the badge %r shows %d times"
                     % (badge, len(s.find_all(badge, via="atspi"))))
        note = s.find(NOTE, timeout=5, via="atspi")
        first = s.find(TITLES[0], timeout=5, via="atspi")
        dj.check(0 < note.rect.y - first.rect.y < 60, "the note is not under its task: %r, %r" % (first.rect, note.rect))
        repeat = s.find("каждую неделю", timeout=5, via="atspi")
        third = s.find(TITLES[2], timeout=5, via="atspi")
        dj.check(0 < repeat.rect.y - third.rect.y < 60,
                 "the repeat label is not under its task: %r, %r" % (third.rect, repeat.rect))
        # The days the flow proposed for the tasks the model gave none.
        suggested = s.find_all("срок предложен", via="atspi")
        dj.check(len(suggested) == 3, "the suggested-due mark shows %d times" % len(suggested))
        dj.check(not s.find_all(EMPTY_TEXT, via="atspi"), "the empty text shows beside tasks")
        shown = notifications.wait("Заметка разобрана")
        dj.check(shown["body"] == "3 задачи по дням", "the notification reads %r" % shown["body"])
        add.click()
        dj.check(s.notice("Добавлено · 3 задачи · в Напоминаниях"), "no notice of the added tasks")
        tasks = dj.wait_until("three tasks in tasks.json",
                              lambda: (lambda t: t if t and len(t) == 3 else None)(s.tasks_json()), 10)
        dj.check(sorted(t["title"] for t in tasks) == sorted(TITLES), "tasks: %r" % [t["title"] for t in tasks])
        notes = dj.wait_until("the voice note", lambda: (lambda t: json.loads(t) if t else None)(s.read("notes.json")), 10)
        dj.check(len(notes) == 1 and notes[0].get("title") == SUMMARY.split(".")[0], "notes.json: %r" % notes)
        dj.check("смету" in notes[0].get("rawText", ""), "the note's transcript: %r" % notes[0].get("rawText"))
        dj.check(note_recordings(s) == [], "the note's recording outlived its tasks: %r" % note_recordings(s))
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # 2. The model fails: its line in diag.log, the tasks by the rules.
        model.status = 500
        record(s, env, "--start-note", "note", 2)
        add = s.find("Добавить 3 задачи", role="push button", timeout=60, via="atspi")
        s.wait_diag(r"^своя модель \(compatible\): ", timeout=5)
        dj.check(len(dictations(model)) == 2, "the notes were sent %d times" % len(dictations(model)))
        add.click()
        dj.check(s.notice("Добавлено · 3 задачи · в Напоминаниях"), "no notice of the rules' tasks")
        tasks = dj.wait_until("six tasks in tasks.json",
                              lambda: (lambda t: t if t and len(t) == 6 else None)(s.tasks_json()), 10)
        # The rules keep the spoken words: "Позвонить Ивану…", "Отправить смету…".
        titles = [t["title"] for t in tasks]
        dj.check(any(t.startswith("Позвонить Ивану") for t in titles)
                 and any(t.startswith("Отправить смету") for t in titles), "tasks: %r" % titles)
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # 3. A note without tasks: the empty text and «Готово», which adds nothing.
        model.status = 200
        model.answer = NO_TASKS
        record(s, env, "--start-note", "note", 3)
        done = s.find("Готово", role="push button", timeout=60, via="atspi")
        s.find(EMPTY_TEXT, timeout=5, via="atspi")
        s.find("Задачи · 0 · по дням", timeout=5, via="atspi")
        s.screenshot("no-tasks-result")
        done.click()
        dj.wait_until("the sheet closed", lambda: not s.find_all(EMPTY_TEXT, via="atspi"), 10)
        notes = dj.wait_until("the third voice note",
                              lambda: (lambda t: json.loads(t) if t and len(json.loads(t)) == 3 else None)(s.read("notes.json")), 10)
        dj.check(notes[0].get("title") == "Мысли вслух о договоре" and notes[0].get("taskCount") == 0,
                 "notes.json: %r" % notes[0])
        dj.check(len(s.tasks_json() or []) == 6, "a note without tasks added some: %r" % s.tasks_json())
        model.answer = DIGEST
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # 4. The header's close drops the result, by keyboard and then by mouse: nothing is added.
        for count, by_keyboard in ((4, True), (5, False)):
            record(s, env, "--start-note", "note", count)
            add = s.find("Добавить 3 задачи", role="push button", timeout=60, via="atspi")
            s.find("Голосовая заметка", role="heading", timeout=5, via="atspi")

            def header_close(seen):
                # Beside the header where it is now: the card may still be rising to its height.
                heads = s.find_all("Голосовая заметка", role="heading", among=seen)
                return [e for e in s.find_all("Отмена", role="push button", among=seen)
                        if len(heads) == 1 and abs(e.rect.y - heads[0].rect.y) < 40]
            if by_keyboard:
                # Tab stays in the sheet: a round of its three controls at most.
                s.tab_to(pick=header_close, limit=3)
                s.key("Return")
            else:
                close = dj.wait_until("the header's close button",
                                      lambda: (lambda c: c if len(c) == 1 else None)(header_close(s.elements())), 10)
                close[0].at_rest().click()
            dj.check(s.gone("Голосовая заметка", timeout=10, via="atspi"), "the result stayed open")
            dj.check(len(s.tasks_json() or []) == 6, "a dropped result added tasks: %r" % len(s.tasks_json() or []))
            dj.check(s.stop() == 0, "the program did not end cleanly")

        # 5. A meeting: «Открыть план», then its notification.
        record(s, env, "--start-meeting", "meeting", 1)
        open_plan = s.find("Открыть план", role="push button", timeout=60, via="atspi")
        shown = notifications.wait("План готов")
        s.screenshot("meeting-result")
        open_plan.click()
        s.find("Совещание", role="heading", timeout=10, via="atspi")
        s.find(contains="Совещание · ", timeout=5, via="atspi")
        s.screenshot("plan-screen")
        press(s, "Планы")
        dj.wait_until("the plan screen left", lambda: not s.find_all("Совещание", role="heading", via="atspi"), 10)
        notifications.click(shown)
        s.find("Совещание", role="heading", timeout=10, via="atspi")
        s.screenshot("plan-from-notification")
        dj.check(s.program.running(), "the program ended")
    finally:
        model.close()
        recogniser.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
