"""Борис has never published a chat key and writes plain. Анна sees his message with
the open lock ("Не зашифровано"); her answer asks "У собеседника ещё нет ключа
шифрования", says why as it is, and stands over the composer as it was: "Отмена" (by
keyboard) leaves the text in the field with the cursor where it was (more typed goes in
there, nothing joins it), "Отправить без шифрования" (by mouse) sends it as it is,
marked with the lock; after a restart of the program the room asks again, and its
buttons work by the other input too. "Отправить, когда появится ключ" empties the field
and shows the text waiting; it leaves nothing until Борис publishes his key, then goes
sealed."""

import chat_people as cp
import dunmar_journey as dj

QUESTION = "У собеседника ещё нет ключа шифрования"
WHY = "Собеседник ещё не запускал Дунмар с шифрованием переписки"
LATER = "Подожду ключа"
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
    s.find(contains=WHY, timeout=5, via="atspi")
    dj.check(cp.composer_text(s) == MINE, "under the question the field holds %r" % cp.composer_text(s))
    s.screenshot("question")
    dj.check(len(cp.stored_texts(backend)) == sends, "a text went out before the answer")
    s.tab_to("Отмена", role="push button")
    s.key("space")
    dj.wait_until("the question gone", lambda: not s.find_all(QUESTION, via="atspi"), 10)
    dj.check(cp.composer_text(s) == MINE, "the field holds %r after «Отмена»" % cp.composer_text(s))
    # The field has the keyboard again with its cursor where it was, at the end: typing goes on there.
    s.type_text("!")
    dj.wait_until("the field typed on", lambda: cp.composer_text(s) == MINE + "!", 5)
    s.key("BackSpace")
    dj.wait_until("the field as it was", lambda: cp.composer_text(s) == MINE, 5)

    # Return asks again; "Отправить" by mouse sends it plain, with the lock.
    cp.composer(s).click()
    s.key("Return")
    s.find(QUESTION, timeout=15, via="atspi")
    s.find("Отправить без шифрования", role="push button", timeout=5, via="atspi").click()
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
    s.find(QUESTION, timeout=15, via="atspi")
    s.tab_to("Отправить без шифрования", role="push button")
    s.key("space")
    cp.wait_bubble(s, AGAIN)
    dj.wait_until("the second answer on the back end", lambda: cp.stored_texts(backend)[sends:] == [AGAIN], 15)
    dj.check(not boris.read_last(room)["sealed"], "the second answer went sealed")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # After another restart: "Отправить, когда появится ключ" keeps the text waiting
    # until Борис has a key, then it goes sealed.
    s.start(env=backend.program_env(), timeout=15)
    dj.focus_window(s)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    cp.wait_bubble(s, AGAIN)
    sends = len(cp.stored_texts(backend))
    answer_asks(s, LATER)
    s.find("Отправить, когда появится ключ", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the question gone", lambda: not s.find_all(QUESTION, via="atspi"), 10)
    s.find(contains="Ждёт ключа шифрования: " + LATER, timeout=10, via="atspi")
    dj.check(cp.composer_text(s) == "", "the field holds %r after the text went waiting" % cp.composer_text(s))
    s.screenshot("waiting")
    dj.check(len(cp.stored_texts(backend)) == sends, "a waiting text went out without a key")
    boris.publish_key()
    dj.wait_until("the waiting text on the back end", lambda: cp.stored_texts(backend)[sends:], 90)
    dj.check(boris.read_last(room) == {**boris.read_last(room), "text": LATER, "sealed": True},
             "Борис read %r" % boris.read_last(room))
    dj.wait_until("the waiting bar gone", lambda: not s.find_all(contains="Ждёт ключа шифрования", via="atspi"), 10)
    cp.wait_bubble(s, LATER)
    dj.check(s.stop() == 0, "the program did not end cleanly")

dj.main(journey)
