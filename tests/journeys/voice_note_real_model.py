"""A voice note recognised by the published speech model on this machine: espeak-ng
speech into the journey's own sound server, live and file recognition on the real
engine, and the note's transcript must hold the spoken words (at most 30 % word
errors). The model comes from DUNMAR_WHISPER_MODEL_DIR (config.json, tokenizer.json,
model.safetensors); without it the journey says so in one line and passes."""

import json
import os
import re
import subprocess
import sys

import dunmar_journey as dj
from sound_server import sound_server

SPOKEN = "Завтра позвонить Ивану насчёт договора. Отправить смету клиенту."
VARIANT = os.path.join("whisper", "models", "openai", "whisper-large-v3-turbo",
                       "openai_whisper-large-v3-v20240930_turbo_632MB")
PARTS = ("config.json", "tokenizer.json", "model.safetensors")


def words(text):
    return re.findall(r"[\w-]+", text.lower().replace("ё", "е"))


def word_errors(reference, heard):
    """Levenshtein distance over words, divided by the reference length."""
    r, h = words(reference), words(heard)
    row = list(range(len(h) + 1))
    for i, rw in enumerate(r, 1):
        prev, row[0] = row[0], i
        for j, hw in enumerate(h, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (rw != hw))
    return row[len(h)] / max(1, len(r))


def journey(s):
    source = os.environ.get("DUNMAR_WHISPER_MODEL_DIR", "")
    if not source or not all(os.path.isfile(os.path.join(source, p)) for p in PARTS):
        print("journey voice_note_real_model: skipped, the published speech model is not on this machine")
        return
    server, env = sound_server()
    try:
        s.seed_settings({"onboarded": {"bool": True}})
        folder = s.support_path(VARIANT)
        os.makedirs(folder, exist_ok=True)
        for part in PARTS:
            os.symlink(os.path.join(source, part), os.path.join(folder, part))
        open(os.path.join(folder, ".dunmar-complete"), "w").close()
        wav = os.path.join(s.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "140", "-w", wav, SPOKEN], check=True, capture_output=True)

        s.start("--start-note", env=env, timeout=30)
        s.wait_diag(r"^запись началась: note$", timeout=30)
        s.find("Закончить", role="push button", timeout=30, via="atspi")
        subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **env), timeout=60)
        s.find("Закончить", role="push button", timeout=5, via="atspi").click()
        add = s.find(contains="Добавить", role="push button", timeout=240, via="atspi")
        add.click()
        notes = dj.wait_until("the voice note",
                              lambda: (lambda t: json.loads(t) if t else None)(s.read("notes.json")), 20)
        heard = notes[0].get("rawText", "")
        errors = word_errors(SPOKEN, heard)
        print("heard %r: %.0f %% word errors" % (heard, errors * 100))
        dj.check(errors <= 0.3, "too many word errors (%.0f %%): %r" % (errors * 100, heard))
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
