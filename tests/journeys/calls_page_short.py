"""Short calls on the call history page, on Thursday 18 March 2027 at 12:00, Moscow
time, without a back end: a history of an outgoing call to Борис of 32 s at 11:00 and
an incoming one from Вера of 1 s at 10:00. Their rows say "32 с" and "1 с"; the seven
days' card says "33 с" "в разговоре", never "0 мин". Both shown, the one left is
removed by its row's menu: the card says "1 с" "в разговоре"."""

import json
import os

import calls_history as ch
import dunmar_journey as dj

SHORT = [
    ch.entry(0, [ch.BORIS], "Борис", ch.at(3, 18, 11, 0), "answered", outgoing=True, room=ch.BORIS_ROOM, duration=32),
    ch.entry(1, [ch.VERA], "Вера", ch.at(3, 18, 10, 0), "answered", duration=1.2),
]


def journey(s):
    ch.seed(s, history=False)
    os.makedirs(os.path.dirname(s.support_path("calls.json")), exist_ok=True)
    with open(s.support_path("calls.json"), "w", encoding="utf-8") as f:
        json.dump(SHORT, f, ensure_ascii=False)
    ch.start(s)
    ch.open_page(s)

    ch.row(s, "Борис, Исходящий, 32 с, 11:00")
    ch.row(s, "Вера, Входящий, 1 с, 10:00")
    s.find("33 с в разговоре", timeout=10, via="atspi")
    dj.check(not s.find_all(contains="мин в разговоре", via="atspi"), "the week's talk is told in minutes")
    s.screenshot("short-calls")

    # Борис's call taken out of the list: the week holds Вера's second.
    ch.row(s, "Борис, Исходящий").click()
    s.find("Убрать из списка", role="push button", timeout=10, via="atspi").click()
    dj.wait_until("Борис's call gone from calls.json", lambda: [e["name"] for e in ch.history(s)] == ["Вера"], 10)
    s.find("1 с в разговоре", timeout=10, via="atspi")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
