"""Борис sends Анна three voice messages: espeak-ng speech, a silent one and speech again.
With the fixture speech model installed (it hears its sentence in any speech), "Текст"
under the first shows "Слушаю…" while it listens (on a busy machine the words may come
before a look finds it) and then the sentence; the silent one gives "Слов не
разобрать". "Кратко", with the user's own model scripted on 127.0.0.1 answering a summary
and two tasks, shows them; "В задачи · 2" puts both into tasks.json with the source
"Голосовое из переписки" and turns to "В задачах". The model failing gives "Не получилось
разобрать — попробуйте ещё раз" under the third. The records in "voice-digest" hold none
of the transcript's words. After a restart the first one's text and digest show at once,
without the model; with no model the third one's "Кратко" says "Помощник сейчас
недоступен — попробуйте позже". Tabs by mouse and by keyboard. With the speech model gone,
"Текст" under the silent one (nothing of it kept) names the missing model and offers
"Скачать модель речи · 1,6 ГБ", which opens the speech model's page; the first one's text
still shows."""

import glob
import json
import os
import shutil
import subprocess
import wave

import chat_people as cp
import dunmar_journey as dj
from scripted_model import ScriptedModel

SENTENCE = "Завтра созвонимся с банком насчёт выписки"
SPOKEN = "Завтра созвонимся с банком насчёт выписки и договора."
SUMMARY = "Созвон с банком о выписке."
TITLES = ["Позвонить в банк", "Запросить выписку"]
DIGEST = json.dumps({"summary": SUMMARY, "tasks": [{"title": TITLES[0], "lines": [1], "priority": 2},
                                                    {"title": TITLES[1], "lines": [1], "priority": 3}]},
                    ensure_ascii=False)
SOURCE = "Голосовое из переписки"
OFFER = "Скачать модель речи · 1,6 ГБ"


def speech(path):
    subprocess.run(["espeak-ng", "-v", "ru", "-w", path, SPOKEN], check=True, capture_output=True)
    return path


def silence(path, seconds=3):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(16000)
        w.writeframes(b"\0\0" * 16000 * seconds)
    return path


def tabs(s, name, count=3):
    """The tabs of that name under the voice messages, top to bottom."""
    def found():
        shown = sorted([e for e in s.find_all(name, via="atspi")
                        if e.role in ("push button", "toggle button") and e.rect.w and e.rect.x > 0],
                       key=lambda e: e.rect.y)
        return shown if len(shown) == count else None
    return dj.wait_until("%d tabs %r" % (count, name), found, 30)


def shown(s, text, timeout=30):
    return s.find(text, timeout=timeout, via="atspi")


def heard(s, timeout=30):
    """The transcript: the fixture's sentence, as the clean-up punctuates it."""
    return s.find(contains=SENTENCE, timeout=timeout, via="atspi")


def records(s):
    return [p for p in glob.glob(os.path.join(s.home, "**", "voice-digest", "*"), recursive=True) if os.path.isfile(p)]


def open_room(s):
    cp.open_list(s)
    cp.row(s, "Борис").click()
    shown(s, "Послушай")


def journey(s):
    model = ScriptedModel(DIGEST)
    try:
        s.install_speech_model(SENTENCE)
        model.use_in(s)
        backend, boris = cp.start(s)
        room = boris.open_room(cp.NICK)
        cp.first_look(s, backend)
        for i, path in enumerate([speech(os.path.join(s.root, "first.wav")),
                                  silence(os.path.join(s.root, "silent.wav")),
                                  speech(os.path.join(s.root, "third.wav"))]):
            boris.send_file(room, path, "Голосовое.m4a", kind="voice", duration=3 + i)
        boris.send(room, "Послушай")
        open_room(s)

        # "Текст" by mouse: listening, then the words.
        tabs(s, "Текст")[0].click()
        dj.wait_until("listening or the words", lambda: s.find_all("Слушаю…", via="atspi")
                      or s.find_all(contains=SENTENCE, via="atspi"), 30)
        heard(s, timeout=60)
        dj.check(not s.find_all("Слушаю…", via="atspi"), "still listening beside the words")
        s.screenshot("transcript")

        # "Кратко" while "Текст" is open: the digest and its two tasks.
        tabs(s, "Кратко")[0].click()
        shown(s, SUMMARY, timeout=60)
        for title in TITLES:
            shown(s, "•  " + title, timeout=10)
        asked = [r for r in model.requests if r and "банком" in r["messages"][-1]["content"]]
        dj.check(asked, "the model was not asked about the transcript: %r" % model.requests)
        add = s.find("В задачи · 2", role="push button", timeout=10, via="atspi")
        add.click()
        tasks = dj.wait_until("two tasks in tasks.json",
                              lambda: (lambda t: t if t and len(t) == 2 else None)(s.tasks_json()), 15)
        dj.check(sorted(t["title"] for t in tasks) == sorted(TITLES), "tasks: %r" % [t["title"] for t in tasks])
        dj.check(all(t.get("sourceLabel") == SOURCE for t in tasks), "sources: %r" % [t.get("sourceLabel") for t in tasks])
        s.find("В задачах", role="push button", timeout=10, via="atspi")
        s.screenshot("digest-added")

        # The silent message.
        tabs(s, "Текст")[1].click()
        shown(s, "Слов не разобрать", timeout=60)

        # The model failing on the third.
        model.status = 500
        tabs(s, "Кратко")[2].click()
        shown(s, "Не получилось разобрать — попробуйте ещё раз", timeout=60)

        # Nothing of what was said lies in the clear.
        kept = dj.wait_until("the records of the two transcripts", lambda: records(s) if len(records(s)) >= 2 else None,
                             15)
        for path in kept:
            with open(path, "rb") as f:
                data = f.read()
            # Words long enough that sealed bytes never spell them by chance.
            for word in [w for w in SENTENCE.split() + SUMMARY.split() + TITLES[0].split() if len(w) >= 5]:
                dj.check(word.encode() not in data, "%s holds %r" % (os.path.basename(path), word))
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # After a restart with no model: the first one's text and digest at once.
        # The user keeps the model's work on the device, and none is there.
        s.seed_settings({"ownPreferred": {"bool": False}, "ownURL": {"text": ""}, "cloudAIConsent": {"text": "device"}})
        asked_before = len(model.requests)
        s.start(env=backend.program_env(), timeout=15)
        open_room(s)
        tabs(s, "Текст")[0].click()
        heard(s, timeout=10)
        tabs(s, "Кратко")[0].click()
        shown(s, SUMMARY, timeout=10)
        s.find("В задачи · 2", role="push button", timeout=10, via="atspi")
        dj.check(len(model.requests) == asked_before, "the stored digest asked the model again")
        # The clicked tab by keyboard: Space closes it, Return opens it again.
        dj.wait_until("the first tab focused", lambda: [e for e in tabs(s, "Кратко") if e.focused] or None, 10)
        s.key("space")
        dj.check(s.gone(SUMMARY, timeout=15, via="atspi"), "Space on the open tab did not close it")
        s.key("Return")
        shown(s, SUMMARY, timeout=30)
        # No model for the third: the program says the cloud is off, the panel that no helper is there.
        tabs(s, "Кратко")[2].click()
        s.find("Понятно", role="push button", timeout=60, via="atspi").click()
        shown(s, "Помощник сейчас недоступен — попробуйте позже", timeout=30)
        dj.check(len(model.requests) == asked_before, "a model was asked with none set")
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # The speech model gone (its size as the hub listed it last): the silent one's
        # "Текст" names the missing model and offers it; the offer opens its page.
        shutil.rmtree(s.support_path(*dj.SPEECH_MODEL_FOLDER))
        s.seed_settings({"whisperBytes": {"int": "1617000000"}})
        s.start(env=backend.program_env(), timeout=15)
        open_room(s)
        tabs(s, "Текст")[0].click()
        heard(s, timeout=10)
        tabs(s, "Текст")[1].click()
        s.find(contains="Модель речи не скача", timeout=30, via="atspi")
        offer = s.find(OFFER, role="push button", timeout=10, via="atspi")
        dj.check(not s.find_all("Слов не разобрать", via="atspi"), "the silent one was heard without a model")
        s.screenshot("no-speech-model")
        offer.click()
        s.find("Речь", role="label", timeout=15, via="atspi")
        s.find("Слова-паразиты", timeout=10, via="atspi")
        s.screenshot("speech-model-page")
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        model.close()


if __name__ == "__main__":
    dj.main(journey)
