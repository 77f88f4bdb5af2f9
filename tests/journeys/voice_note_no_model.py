"""A voice note with spoken sound (espeak-ng into the journey's own sound server) on a
computer without the speech model: the failure names the missing model, not "no speech",
offers «Скачать модель речи», and the recording stays as a stored note waiting for the
model, listed under "speechWaiting"."""

import glob
import json
import os
import subprocess

import dunmar_journey as dj
from sound_server import sound_server

SPOKEN = "Позвонить Ивану насчёт договора. Отправить смету клиенту."


def speak(s, env):
    """Plays the sentence into the virtual sink whose monitor is the microphone."""
    wav = os.path.join(s.root, "spoken.wav")
    subprocess.run(["espeak-ng", "-v", "ru", "-w", wav, SPOKEN], check=True, capture_output=True)
    return subprocess.Popen(["paplay", "--device=virt", wav], env=dict(os.environ, **env),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stored_meetings(s):
    out = []
    for path in glob.glob(os.path.join(s.support_path("meetings"), "*.json")):
        with open(path, encoding="utf-8") as f:
            out.append(json.load(f))
    return out


def waiting_ids(s):
    path = os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")
    try:
        with open(path, encoding="utf-8") as f:
            value = json.load(f).get("speechWaiting")
    except (FileNotFoundError, ValueError):
        return None
    if not isinstance(value, dict) or not isinstance(value.get("list"), list):
        return None
    return [item.get("text", "") for item in value["list"] if isinstance(item, dict)]


def journey(s):
    server, env = sound_server()
    try:
        s.seed_settings({"onboarded": {"bool": True}})
        s.start("--start-note", env=env, timeout=15)
        s.wait_diag(r"^запись началась: note$", timeout=15)
        finish = s.find("Закончить", role="push button", timeout=15, via="atspi")
        player = speak(s, env)
        player.wait(30)
        finish.click()
        s.wait_diag(r"^запись закончена: \d+ с$", timeout=10)
        s.find("Не получилось разобрать", timeout=60, via="atspi")
        s.screenshot("failed")
        texts = [e.name or "" for e in s.find_all(via="atspi")]
        dj.check(any(t.startswith("Модель речи") for t in texts), "the failure does not name the speech model: %r" % texts)
        dj.check(not any("не нашлось речи" in t for t in texts), "the failure says there was no speech: %r" % texts)
        s.find("Скачать модель речи", role="push button", timeout=5, via="atspi")

        notes = dj.wait_until("the note kept as a stored recording",
                              lambda: [m for m in stored_meetings(s) if m.get("title") == "Заметка"] or None, 10)
        dj.check(len(notes) == 1, "stored notes: %r" % notes)
        note = notes[0]
        dj.check(note.get("status") == "recorded", "the kept note is not waiting: %r" % note.get("status"))
        dj.check((note.get("failure") or "").startswith("Модель речи"), "its failure: %r" % note.get("failure"))
        audio = glob.glob(os.path.join(s.support_path("meetings"), "**", note["id"] + "*"), recursive=True)
        dj.check(any(not p.endswith(".json") for p in audio), "the kept note has no sound: %r" % audio)
        dj.wait_until("the note in the waiting list",
                      lambda: (lambda w: w if w and note["id"].upper() in [x.upper() for x in w] else None)(waiting_ids(s)),
                      10)
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
