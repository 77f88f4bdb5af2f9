"""No speech model on this computer (and no network to fetch it): a call recording opened
with the program ends naming the missing model, with «Скачать модель речи · 1,6 ГБ» (the
size the hub listed last, kept in the settings), never «План готов»; the call is kept
waiting for the model, and the helper says and offers the same. The button by mouse closes
the sheet on the speech model's page. The command sheet's «Сказать команду» says the same
and its offer, by keyboard, opens the same page. With the model put in place, the next
start transcribes the waiting call into its plan."""

import glob
import json
import os
import subprocess

import dunmar_journey as dj

SPOKEN = "Позвонить Ивану насчёт договора. Отправить смету клиенту."
OFFER = "Скачать модель речи · 1,6 ГБ"


def calls(s):
    out = []
    for path in glob.glob(os.path.join(s.support_path("meetings"), "*.json")):
        with open(path, encoding="utf-8") as f:
            record = json.load(f)
        if record.get("source") == "call":
            out.append(record)
    return out


def waiting(s):
    prefs = s.read("Preferences", "ru.talvek.dunmar.json")
    value = json.loads(prefs).get("speechWaiting") if prefs else None
    if not isinstance(value, dict) or not isinstance(value.get("list"), list):
        return []
    return [item.get("text", "").upper() for item in value["list"] if isinstance(item, dict)]


def risen(s):
    """The failure sheet's offer once the sheet has risen whole, its last button
    ("Закрыть", as wide as the offer) inside the window: the sheet grows from the
    analysing pane to the failure pane in a second move, and a stalled frame
    between the two looks like rest to a click."""
    def whole():
        offer = s.find(OFFER, role="push button", timeout=5, via="atspi")
        window = s.display.geometry(s.window["window"])
        closes = [e for e in s.find_all("Закрыть", via="atspi")
                  if e.role == "push button" and e.rect.x == offer.rect.x and e.rect.w == offer.rect.w]
        return offer if closes and window.contains(closes[0].rect) else None
    return dj.wait_until("the failure sheet risen whole", whole, 15)


def on_model_page(s):
    s.find("Речь", role="label", timeout=15, via="atspi")
    s.find("Слова-паразиты", timeout=10, via="atspi")


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True},
                     "whisperBytes": {"int": "1617000000"}})
    s.start(timeout=15)
    dj.focus_window(s)

    # A call opened with the program, no model.
    spoken = os.path.join(s.root, "spoken.wav")
    subprocess.run(["espeak-ng", "-v", "ru", "-w", spoken, SPOKEN], check=True, capture_output=True)
    call = os.path.join(s.home, "Звонок Иван Петров 2026-05-01 10.30.wav")
    with open(spoken, "rb") as src, open(call, "wb") as dst:
        dst.write(src.read())
    code, output = s.run(call)
    dj.check(code == 0, "opening the call ended with %d:\n%s" % (code, output))
    s.find("Не получилось разобрать", timeout=60, via="atspi")
    s.screenshot("call-failed")
    texts = [e.name or "" for e in s.find_all(via="atspi")]
    dj.check(not any("План готов" in t for t in texts), "a plan without words: %r" % texts)
    dj.check(any(t.startswith("Модель речи не скача") for t in texts), "the missing model is not named: %r" % texts)
    record = dj.wait_until("the call kept", lambda: calls(s) or None, 10)[0]
    dj.check(record.get("status") == "recorded", "the call does not wait: %r" % record.get("status"))
    dj.check(record["id"].upper() in waiting(s), "the call is not waiting for the model: %r" % waiting(s))

    # The helper says the same and offers the same, beside the sheet.
    # (the helper's panel names its choices as labels)
    dj.wait_until("the offer on the sheet and the helper", lambda: len(s.find_all(OFFER, via="atspi")) == 2 or None, 10)

    # The offer by mouse: the speech model's page, the sheet gone.
    risen(s).click()
    on_model_page(s)
    dj.wait_until("the sheet closed", lambda: not s.find_all("Не получилось разобрать", via="atspi") or None, 10)
    s.screenshot("model-page")

    # The command sheet: the same words and offer, taken by keyboard.
    code, output = s.run("dunmar://tasks")
    dj.check(code == 0, "the tasks link ended with %d:\n%s" % (code, output))
    s.find("Сказать команду", role="push button", timeout=15).click()
    s.find(contains="Модель речи не скача", timeout=15, via="atspi")
    s.find(OFFER, role="push button", timeout=10, via="atspi")
    s.screenshot("command-sheet")
    s.tab_to(OFFER, role="push button")
    s.key("Return")
    on_model_page(s)
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # The model in place: the waiting call is transcribed at the next start.
    s.install_speech_model(SPOKEN)
    s.start(timeout=15)
    done = dj.wait_until("the waiting call analysed",
                         lambda: [c for c in calls(s) if c.get("status") == "ready"] or None, 120)
    dj.check(done[0]["id"] == record["id"], "another call analysed: %r" % done)
    dj.check(done[0].get("turns") and "смету" in " ".join(t.get("text", "") for t in done[0]["turns"]),
             "its turns: %r" % done[0].get("turns"))
    dj.check(record["id"].upper() not in waiting(s), "the call still waits: %r" % waiting(s))
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
