"""Борис, who has no chat key, sends a message of 150 000 letters. Анна's room shows its
beginning in a bubble of a screen or less, with its lock mark «Не зашифровано» and its
time inside the window, and «Показать полностью»; the button opens the reader, which
scrolls by keyboard to the message's very end; Escape closes it and the room is as it was."""

import chat_people as cp
import dunmar_journey as dj

BODY = "ж" * 149_990
LONG = BODY + "КОНЕЦТЕКСТ"
BEGINNING = "ж" * 800 + "…"


def in_window(s, e):
    w = s.window["rect"] if s.window else None
    return e.rect.w and e.rect.h and (w is None or (w.y <= e.rect.y and e.rect.y + e.rect.h <= w.y + w.h))


def journey(s):
    backend, boris = cp.start(s, publish=False)
    room = boris.open_room(cp.NICK)
    boris.send_plain(room, LONG)

    cp.open_list(s)
    cp.row(s, "Борис").click()
    bubble = cp.wait_bubble(s, BEGINNING, timeout=30)
    dj.check(in_window(s, bubble), "the bubble (%d px tall) is not whole in the window" % bubble.rect.h)
    marks = dj.wait_until("the lock mark in the window", lambda: [
        e for e in s.elements() if e.name == "Не зашифровано" and in_window(s, e)], 10)
    dj.check(marks[-1].rect.y > bubble.rect.y, "the lock mark is not under the text")
    button = s.find("Показать полностью", role="push button", timeout=10, via="atspi")
    dj.check(in_window(s, button), "«Показать полностью» is outside the window")
    s.screenshot("long-bubble")

    button.click()
    s.find("Текст сообщения", timeout=10, via="atspi")
    s.key("End")
    dj.wait_until("the message's end in the reader",
                  lambda: [e for e in s.find_all(contains="КОНЕЦТЕКСТ", via="atspi") if in_window(s, e)], 10)
    s.screenshot("reader-end")
    s.key("Escape")
    dj.wait_until("the reader closed", lambda: not s.find_all("Текст сообщения", via="atspi"), 10)
    cp.wait_bubble(s, BEGINNING, timeout=10)
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
