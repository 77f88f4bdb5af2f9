"""The vocabulary page's voice card, with the fixture speech model (it writes
"Северсталь, ламинат и керамзит" whatever it hears) and espeak-ng saying that
sentence into the journey's own sound server: «Говорить», the live text,
«Готово», the heard chips Северсталь, Ламинат and Керамзит, «Добавить все» moves
them to the list in the settings file and the export copies them one a line.
Then, while a note records, «Говорить» shows "Сейчас идёт запись — словарь после
неё" and opens no second capture of the microphone. Before the model is in place,
«Говорить» says the speech model is missing and offers «Скачать модель речи · 1,6 ГБ»
(the size the hub listed last), which opens the speech model's page and no capture."""

import json
import os
import subprocess

import dunmar_journey as dj
from sound_server import sound_server

SPOKEN = "северсталь, ламинат и керамзит"
HEARD = ["Северсталь", "Ламинат", "Керамзит"]
OFFER = "Скачать модель речи · 1,6 ГБ"


def vocabulary(s):
    text = s.read("Preferences", "ru.talvek.dunmar.json")
    value = json.loads(text).get("vocabulary") if text else None
    if not isinstance(value, dict) or not isinstance(value.get("list"), list):
        return None
    return [item.get("text") for item in value["list"]]


def captures(env):
    """The sound server's recording streams: the virtual microphone's own, then one per capture."""
    out = subprocess.run(["pactl", "list", "short", "source-outputs"], env=dict(os.environ, **env),
                         capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines() if line.strip()]


def open_vocabulary(s):
    s.find("Настройки", role="push button", timeout=15).click()
    # The row once it stands still.
    s.settled("Словарь названий", "push button").click()
    return s.find("Говорить", role="push button", timeout=10)


def missing_model(s, env):
    """No speech model yet: the card names it and its offer opens the model's page."""
    idle = len(captures(env))
    s.start(env=env, timeout=15)
    dj.focus_window(s)
    open_vocabulary(s).click()
    s.find(contains="Модель речи не скача", role="label", timeout=15)
    offer = s.find(OFFER, role="push button", timeout=10)
    dj.check(len(captures(env)) == idle, "the card opened the microphone without a model")
    s.screenshot("no-model")
    offer.click()
    s.find("Речь", role="label", timeout=15, via="atspi")
    s.find("Слова-паразиты", timeout=10, via="atspi")
    dj.check(not s.find_all(name=OFFER, role="push button"), "the offer stayed after it was taken")
    s.screenshot("model-page")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


def journey(s):
    server, env = sound_server()
    try:
        s.seed_settings({"onboarded": {"bool": True}, "vocabulary": {"list": []},
                         "whisperBytes": {"int": "1617000000"}})
        missing_model(s, env)
        s.install_speech_model("Северсталь, ламинат и керамзит")
        wav = os.path.join(s.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "140", "-w", wav, SPOKEN], check=True, capture_output=True)

        idle = len(captures(env))
        s.start(env=env, timeout=15)
        dj.focus_window(s)
        open_vocabulary(s).click()
        done = s.find("Готово", role="push button", timeout=30)
        dj.check(len(captures(env)) == idle + 1, "listening opened %d captures" % (len(captures(env)) - idle))
        subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **env), timeout=60, check=True)
        dj.wait_until("the live text", lambda: s.find_all(contains="Северсталь", role="label") or None, 30)
        s.screenshot("listening")
        # Found again: the live text may have moved it since.
        s.settled("Готово", "push button").click()
        for word in HEARD:
            s.find("+" + word, role="push button", timeout=20)
        dj.wait_until("the microphone closed", lambda: len(captures(env)) == idle or None, 10)
        s.screenshot("heard")

        s.find("Добавить все", role="push button", timeout=5).click()
        dj.wait_until("the heard words in the settings", lambda: vocabulary(s) == HEARD or None, 10)
        for word in HEARD:
            s.find(word, role="push button", timeout=10)
        dj.wait_until("the heard card gone", lambda: not s.find_all(name="+Северсталь") or None, 5)
        s.find("Поделиться списком", role="push button", timeout=5).click()
        s.find("Скопировать", role="push button", timeout=5).click()
        copied = dj.wait_until("the clipboard", lambda: s.clipboard(), 5)
        dj.check(copied == "\n".join(HEARD), "the clipboard holds %r" % copied)

        # While a note records the card does not listen.
        code, output = s.run("--start-note", timeout=30)
        dj.check(code == 0, "the second start failed: %s" % output)
        s.wait_diag(r"^запись началась: note$", timeout=30)
        s.find("Свернуть", role="push button", timeout=15).click()
        dj.wait_until("the flow's capture", lambda: len(captures(env)) == idle + 1 or None, 10)
        s.settled("Говорить", "push button").click()
        dj.check(s.notice("Сейчас идёт запись — словарь после неё"), "no notice while the note records")
        dj.check(len(captures(env)) == idle + 1, "the card opened the microphone while a note records")
        dj.check(not s.find_all(name="Готово", role="push button"), "the card listens while a note records")
        s.screenshot("refused")
        dj.check(vocabulary(s) == HEARD, "the list changed: %r" % vocabulary(s))
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
