"""A voice note from start to tasks, with the user's own recognition server (scripted here
on 127.0.0.1) and spoken sound from espeak-ng played into the journey's own sound server:
pause and resume keep the clock, a mark, «Закончить», the result pane,
«Добавить 3 задачи» → the tasks tab, tasks.json and notes.json, and the note's recording
gone. Then a note whose analysis is stopped («Остановить разбор» → «Остановить и удалить
заметку»): "Разбор остановлен" and its recording gone; and one whose server fails with
nothing heard: the failure and its «Закрыть»."""

import glob
import json
import os
import subprocess

import dunmar_journey as dj
from sound_server import Recogniser, clock, recorded, sound_server

SPOKEN = "Позвонить Ивану насчёт договора. Отправить смету клиенту. Собрать команду на планёрку."


def speak(s, env):
    """Plays the sentence into the virtual sink whose monitor is the microphone."""
    wav = os.path.join(s.root, "spoken.wav")
    if not os.path.exists(wav):
        subprocess.run(["espeak-ng", "-v", "ru", "-w", wav, SPOKEN], check=True, capture_output=True)
    return subprocess.Popen(["paplay", "--device=virt", wav], env=dict(os.environ, **env),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def note_recordings(s):
    return glob.glob(os.path.join(s.home, "**", "notes", "*.wav"), recursive=True)


def press(s, name, timeout=10):
    # Read once the sheet has stopped moving: a click read while its panes
    # change height can land beside it, on the backdrop, which closes it.
    s.settled(name, "push button", timeout=timeout).click()


def start_note(s, env, count):
    s.start("--start-note", env=env, timeout=15)
    s.wait_diag(r"^запись началась: note$", timeout=15, count=count)
    s.find("Закончить", role="push button", timeout=15, via="atspi")


def journey(s):
    server, env = sound_server()
    recogniser = Recogniser(SPOKEN)
    try:
        s.seed_settings({"onboarded": {"bool": True}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})

        # 1. A note to its tasks.
        start_note(s, env, 1)
        s.screenshot("recording")
        dj.check(not s.find_all(contains="Отметки", via="atspi"), "a mark count shows before any mark")
        press(s, "Пауза")
        s.find("Продолжить", role="push button", timeout=5, via="atspi")
        held = clock(s)
        dj.check(held is not None, "no clock shows while paused")
        # The sentence plays through the pause, seconds long: the clock holds all along.
        speak(s, env).wait(30)
        dj.check(clock(s) == held, "the clock ran while paused: %r s then %r s" % (held, clock(s)))
        press(s, "Продолжить")
        press(s, "Отметка", timeout=5)
        s.find("Отметки 1", timeout=5, via="atspi")
        # And once more into the running recording, whose clock goes on a second past it.
        speak(s, env).wait(30)
        recorded(s, (clock(s) or held) + 1)
        press(s, "Закончить")
        s.wait_diag(r"^запись закончена: \d+ с$", timeout=10)
        add = s.find("Добавить 3 задачи", role="push button", timeout=40, via="atspi")
        s.screenshot("note-result")
        dj.check(recogniser.requests == 1, "the server was asked %d times" % recogniser.requests)
        dj.check(recogniser.bodies[0][:4] == b"RIFF", "the server got no WAV")
        dj.check(s.sees("Резюме", timeout=3), "the result pane has no summary")
        add.click()
        s.sees("Добавлено · 3 задачи · в Напоминаниях", timeout=5)
        tasks = dj.wait_until("three tasks in tasks.json",
                              lambda: (lambda t: t if t and len(t) == 3 else None)(s.tasks_json()), 10)
        titles = sorted(t["title"] for t in tasks)
        dj.check(any("смет" in t.lower() for t in titles), "tasks: %r" % titles)
        notes = dj.wait_until("the voice note", lambda: (lambda t: json.loads(t) if t else None)(s.read("notes.json")), 10)
        dj.check(len(notes) == 1 and "смету" in notes[0].get("rawText", ""), "notes.json: %r" % notes)
        dj.check(note_recordings(s) == [], "the note's recording outlived its tasks: %r" % note_recordings(s))
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # 2. Stopping the analysis deletes the note.
        recogniser.hold()
        start_note(s, env, 2)
        recorded(s, 2)
        press(s, "Закончить")
        press(s, "Остановить разбор", timeout=15)
        press(s, "Остановить и удалить заметку", timeout=5)
        s.sees("Разбор остановлен", timeout=5)
        recogniser.release()
        dj.wait_until("the stopped note's recording gone", lambda: note_recordings(s) == [], 10)
        dj.check(len(json.loads(s.read("notes.json"))) == 1, "a stopped note was kept")
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # 3. The server fails and nothing was heard live: the failure and «Закрыть».
        recogniser.status = 500
        start_note(s, env, 3)
        recorded(s, 2)
        press(s, "Закончить")
        s.find("Не получилось разобрать", timeout=20, via="atspi")
        s.screenshot("failed")
        press(s, "Закрыть", timeout=5)
        dj.wait_until("the sheet closed", lambda: not s.find_all("Не получилось разобрать", via="atspi"), 10)
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        recogniser.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
