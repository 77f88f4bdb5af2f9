"""A voice note killed with SIGKILL 5 s in: the next start restores it as a stored
meeting "Заметка" with its repaired recording and says so; the marker is gone. A note
killed at once (under 2 s of sound) restores nothing and leaves its diagnostics line.
The journey starts a sound server of its own whose default source is a virtual one."""

import glob
import json
import os
import signal

import dunmar_journey as dj
from sound_server import recorded, sound_server


def preferences(s):
    text = s.read("Preferences", "ru.talvek.dunmar.json")
    return json.loads(text) if text else {}


def kill(s):
    s.program.process.send_signal(signal.SIGKILL)
    s.program.process.wait(10)


def journey(s):
    server, env = sound_server()
    try:
        os.makedirs(s.support_path("Preferences"), exist_ok=True)
        with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), "w") as f:
            json.dump({"onboarded": {"bool": True}}, f)

        s.start("--start-note", env=env, timeout=10)
        s.wait_diag(r"^запись началась: note$", timeout=10)
        recorded(s, 5)
        dj.check("activeRecording" in preferences(s), "no recording marker while recording")
        kill(s)

        s.start(env=env, timeout=10)
        # The notice lives 2.2 s and is often gone before a loaded machine paints
        # the first frame; the diagnostics line and the files are the proof.
        s.sees("Запись оборвалась, сохранено 0:0", timeout=3)
        s.screenshot("restored")
        lines = s.wait_diag(r"^восстановление: note \d+ с — прошлый раз Дунмар закрыли посреди записи$")
        seconds = int(lines[0].split()[2])
        # The source starts delivering a moment after the capture: 2 s at least of 5.
        dj.check(2 <= seconds <= 9, "restored %d s of a 5 s note" % seconds)
        records = glob.glob(s.support_path("meetings", "*.json"))
        dj.check(len(records) == 1, "meetings: %r" % records)
        with open(records[0], encoding="utf-8") as f:
            record = json.load(f)
        dj.check(record["title"] == "Заметка", "title %r" % record["title"])
        dj.check(record["status"] == "recorded", "status %r" % record["status"])
        wav = records[0][:-len(".json")] + ".wav"
        dj.check(os.path.getsize(wav) >= 44 + seconds * 32000, "the recording was not kept whole")
        dj.check("activeRecording" not in preferences(s), "the marker outlived the recovery")
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # Killed at once: under 2 s of sound, nothing is restored.
        s.start("--start-note", env=env, timeout=10)
        s.wait_diag(r"^запись началась: note$", timeout=10, count=2)
        # The marker is saved a moment after the start; a kill before it leaves nothing to restore.
        dj.wait_until("the recording marker", lambda: "activeRecording" in preferences(s), 5, 0.01)
        kill(s)
        s.start(env=env, timeout=10)
        s.wait_diag(r"^восстановление: звука нет \(note\)$", timeout=10)
        dj.check(len(glob.glob(s.support_path("meetings", "*.json"))) == 1, "a short note was restored")
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
