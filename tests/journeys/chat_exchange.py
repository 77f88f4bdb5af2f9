"""Анна and Борис of one team write to each other through the test back end. Борис's
sealed "Привет! Смета готова?" shows in the list with name, preview, time and the
unread mark, and the sidebar counts it; opening the room clears both and writes the
seen mark. Анна's answer by Return reaches the back end sealed ("e2c1:", none of its
words), Борис opens it, and it stays one bubble after the room's next reload; Shift+Return
breaks the line and the send button sends. Борис types: the subtitle says "печатает…",
then "Личная переписка" again."""

import chat_people as cp
import dunmar_journey as dj

HELLO = "Привет! Смета готова?"
ANSWER = "Да, пришлю к обеду"
FIRST, SECOND = "Смета в почте", "счёт завтра"
WAIT = "Жду"


def journey(s):
    backend, boris = cp.start(s)
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)

    # Борис writes while Анна is on another page; "Сообщения" shows it.
    s.find("Задачи", role="push button", timeout=10).click()
    boris.send(room, HELLO)
    cp.open_list(s)
    entry = cp.row(s, "Борис", unread=True)
    dj.check(entry.name == "Борис, %s, не прочитано" % HELLO, "the row reads %r" % entry.name)
    # The time is drawn, not named: read from the row's pixels. The row is found anew
    # each time: the team's room may still come in above it and move it down.
    def timed_row():
        found = cp.row(s, "Борис", unread=True)
        return found if cp.row_time(s, found) else None
    entry = dj.wait_until("the row's time", timed_row, 10)
    dj.wait_until("the sidebar badge 1", lambda: cp.sidebar_badge(s) == "1", 10)
    s.screenshot("unread")

    # Opening clears the mark and the badge and writes the seen mark.
    entry.click()
    cp.wait_bubble(s, HELLO)
    dj.wait_until("chatSeen-%s in the settings" % room, lambda: cp.settings(s).get("chatSeen-" + room), 10)
    dj.wait_until("the sidebar badge gone", lambda: cp.sidebar_badge(s) == "", 10)

    # The answer by Return: sealed on the back end, opened by Борис.
    before = len(cp.stored_texts(backend))
    s.type_text(ANSWER)
    s.key("Return")
    cp.wait_bubble(s, ANSWER)
    sent = dj.wait_until("the answer on the back end", lambda: cp.stored_texts(backend)[before:], 15)
    dj.check(len(sent) == 1 and sent[0].startswith("e2c1:"), "the back end stored %r" % sent)
    for word in ("Да", "пришлю", "обеду"):
        dj.check(word not in sent[0], "the stored text holds %r" % word)
    read = boris.read_last(room)
    dj.check(read["text"] == ANSWER and read["sealed"], "Борис read %r" % read)
    dj.check(cp.composer_text(s) == "", "the field keeps %r after the send" % cp.composer_text(s))
    anna = read["sender"]

    # The room's next reload (its poll) brings no second copy.
    polls = len(backend.requests("chatHistory"))
    dj.wait_until("the room's next reload", lambda: [
        r for r in backend.requests("chatHistory")[polls:] if r["body"].get("room") == room and "after" in r["body"]], 90)
    boris.send(room, WAIT)
    cp.wait_bubble(s, WAIT)
    dj.check(len(cp.bubbles(s, ANSWER)) == 1, "the answer shows %d times" % len(cp.bubbles(s, ANSWER)))
    dj.check(len(cp.bubbles(s, HELLO)) == 1, "the greeting shows %d times" % len(cp.bubbles(s, HELLO)))

    # Shift+Return breaks the line and sends nothing; the send button sends both lines.
    sends = len(cp.stored_texts(backend))
    field = cp.composer(s)
    field.click()
    s.type_text(FIRST)
    s.key("shift+Return")
    s.type_text(SECOND)
    # The field grows by the second line (the screen reader gets the lines joined).
    dj.wait_until("two lines in the field", lambda: (lambda now: now.rect.h > field.rect.h and " ".join(
        now.text.split()) == FIRST + " " + SECOND)(cp.composer(s)), 10)
    dj.check(len(cp.stored_texts(backend)) == sends, "Shift+Return sent the text")
    s.find("Отправить", role="push button", timeout=5).click()
    dj.wait_until("Борис reads both lines",
                  lambda: boris.read_last(room)["text"] == FIRST + "\n" + SECOND, 15)
    dj.wait_until("the field empty", lambda: cp.composer_text(s) == "", 10)
    s.screenshot("sent")

    # Борис types: the mark shows, then goes.
    s.find("Личная переписка", timeout=10, via="atspi")
    boris.typing(room, [anna])
    s.find("печатает…", timeout=15, via="atspi")
    s.screenshot("typing")
    dj.wait_until("the typing mark gone", lambda: not s.find_all("печатает…", via="atspi")
                  and s.find_all("Личная переписка", via="atspi"), 20)

    # Back in the list: the room is read.
    s.key("Escape")
    entry = cp.row(s, "Борис", unread=False)
    dj.check(entry.name == "Борис, Вы: %s\n%s" % (FIRST, SECOND), "the row reads %r" % entry.name)
    dj.check(cp.sidebar_badge(s) == "", "the badge is back")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
