"""Борис has never published a chat key and writes plain. Анна sees his message with
the open lock ("Не зашифровано"); her answer asks "Отправить без шифрования?": "Отмена"
(by keyboard) keeps the text, "Отправить" (by mouse) sends it as it is, marked with the
lock; after a restart of the program the room asks again, and its buttons work by the
other input too."""

import chat_people as cp
import dunmar_journey as dj

QUESTION = "Отправить без шифрования?"
HIS = "У меня нет ключа, пишу так"
MINE = "Хорошо, отвечаю без шифра"
AGAIN = "Ещё раз после перезапуска"


def lock_marks(s, bubble):
    return [e for e in cp.inside(bubble, s.elements()) if e.name == "Не зашифровано"]


def answer_asks(s, text):
    """Types `text` in the open room and presses Return: the question shows and nothing goes out."""
    cp.composer(s).click()
    s.type_text(text)
    s.key("Return")
    s.find(QUESTION, timeout=15, via="atspi")


def journey(s):
    backend, boris = cp.start(s, publish=False)
    room = boris.open_room(cp.NICK)
    boris.send_plain(room, HIS)

    cp.open_list(s)
    cp.row(s, "Борис").click()
    his = cp.wait_bubble(s, HIS)
    dj.check(lock_marks(s, his), "Борис's plain message has no lock mark")

    # The question; "Отмена" by keyboard keeps the text and sends nothing.
    sends = len(cp.stored_texts(backend))
    answer_asks(s, MINE)
    s.screenshot("question")
    dj.check(len(cp.stored_texts(backend)) == sends, "a text went out before the answer")
    s.tab_to("Отмена", role="push button")
    s.key("space")
    dj.wait_until("the question gone", lambda: not s.find_all(QUESTION, via="atspi"), 10)
    dj.check(cp.composer_text(s) == MINE, "the field holds %r after «Отмена»" % cp.composer_text(s))

    # Return asks again; "Отправить" by mouse sends it plain, with the lock.
    cp.composer(s).click()
    s.key("Return")
    s.find(QUESTION, timeout=15, via="atspi")
    buttons = [e for e in s.find_all("Отправить", role="push button", via="atspi") if e.rect.w and e.rect.h]
    question = s.find(QUESTION, timeout=5, via="atspi")
    # The question's own button sits below its title; the composer's is at the window's foot.
    min((b for b in buttons if b.rect.y > question.rect.y), key=lambda b: b.rect.y - question.rect.y).click()
    mine = cp.wait_bubble(s, MINE)
    dj.check(lock_marks(s, mine), "the plain answer has no lock mark")
    sent = dj.wait_until("the answer on the back end", lambda: cp.stored_texts(backend)[sends:], 15)
    dj.check(sent == [MINE], "the back end stored %r" % sent)
    read = boris.read_last(room)
    dj.check(read["text"] == MINE and not read["sealed"], "Борис read %r" % read)
    s.screenshot("sent-plain")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # After a restart the room, opened by keyboard, asks again: "Отмена" by mouse, then
    # "Отправить" by keyboard.
    s.start(env=backend.program_env(), timeout=15)
    dj.focus_window(s)
    cp.open_list(s)
    cp.row(s, "Борис")
    s.tab_to(contains="Борис, ", role="push button")
    s.key("Return")
    cp.wait_bubble(s, MINE)
    sends = len(cp.stored_texts(backend))
    answer_asks(s, AGAIN)
    dj.check(len(cp.stored_texts(backend)) == sends, "the restarted program sent without asking")
    s.find("Отмена", role="push button", timeout=5).click()
    dj.wait_until("the question gone", lambda: not s.find_all(QUESTION, via="atspi"), 10)
    dj.check(cp.composer_text(s) == AGAIN, "the field holds %r after «Отмена»" % cp.composer_text(s))
    cp.composer(s).click()
    s.key("Return")
    question = s.find(QUESTION, timeout=15, via="atspi")
    s.tab_to(pick=lambda seen: [e for e in seen if e.name == "Отправить" and e.role == "push button"
                                and e.rect.y > question.rect.y and e.rect.y < cp.composer(s).rect.y - 20])
    s.key("space")
    cp.wait_bubble(s, AGAIN)
    dj.wait_until("the second answer on the back end", lambda: cp.stored_texts(backend)[sends:] == [AGAIN], 15)
    dj.check(not boris.read_last(room)["sealed"], "the second answer went sealed")
    dj.check(s.stop() == 0, "the program did not end cleanly")

dj.main(journey)
