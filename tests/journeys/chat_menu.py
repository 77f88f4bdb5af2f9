"""The message menu of a room with Борис. A right click on his bubble opens it; "Ответить"
shows "Ответ: Борис" with his text over the composer, "Не отвечать" takes it away, and a
reply sent reaches Борис with "ri", "rt" and "rs". "Цитировать…" opens the quote sheet:
a phrase selected with the mouse and "Цитировать" from the text's menu make the bar
"Цитата: Борис" with that phrase. The reply's header, tapped, brings the answered message
back into view. "Скопировать" puts the text on the clipboard with "Скопировано".
"Переслать", "Про" in the sheet's search and the room "Продажи": "Переслано в «Продажи»",
and the copy there, sealed, carries Борис as its first author: "Переслано от Борис". By keyboard: the Menu key on a
focused bubble, the arrows and Return; Shift+F10 and Escape; a click beside closes it."""

import subprocess

import chat_people as cp
import dunmar_journey as dj

HELLO = "Смета готова, счёт завтра утром"
ANSWER = "Да, жду"
QUOTED = "Принято"
FILLERS = ["Строка %d" % n for n in range(1, 25)]
LAST = FILLERS[-1]


def menu_item(s, title, timeout=10):
    return s.find(title, role="menu item", timeout=timeout, via="atspi")


def menu_gone(s):
    dj.wait_until("the menu closed", lambda: not [e for e in s.find_all("Ответить", role="menu item", via="atspi")
                                                  if e.rect.w and e.rect.h], 10)


def list_rect(s):
    return s.find("Сообщения", role="list", timeout=10, via="atspi").rect


def bubble(s, text, timeout=20):
    """The message bubble of `text` in the list (not a reply header nor the reply bar)."""
    def found():
        area = list_rect(s)
        # The buttons within the list (reply headers); the chat list's rows under the
        # room are in the tree too, and a bubble can stand within one of theirs.
        buttons = [e for e in s.elements() if e.role == "push button" and e.rect.w and e.rect.h
                   and area.contains(e.rect)]
        for e in cp.bubbles(s, text):
            if area.contains(e.rect) and not any(b.rect.contains(e.rect) for b in buttons):
                return e
        return None
    return dj.wait_until("the bubble %r in view" % text, found, timeout)


def right_click(s, e):
    x, y = e.rect.center
    s.click(x, y, button=3)


def click_foot(s, e):
    """A click on the bubble's time line, clear of a reply header."""
    s.click(e.rect.x + 16, e.rect.y + e.rect.h - 8)


def xclip(s):
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, env=s.env,
                          timeout=5).stdout.decode("utf-8")


def scroll_to(s, text):
    """Wheels the list up until the bubble of `text` is in view."""
    def seen():
        area = list_rect(s)
        if [e for e in cp.bubbles(s, text) if area.contains(e.rect)]:
            return True
        s.scroll(area.center[0], area.center[1], -2)
        return None
    dj.wait_until("the bubble %r scrolled to" % text, seen, 30)


def answered(boris, room, text):
    return dj.wait_until("Борис reads %r" % text, lambda: (lambda r: r if r["text"] == text else None)(
        boris.read_last(room)), 15)


def journey(s):
    backend, boris = cp.start(s)
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)
    hello = boris.send(room, HELLO)["id"]
    for line in FILLERS:
        boris.send(room, line)

    cp.open_list(s)
    cp.row(s, "Борис").click()
    bubble(s, LAST)
    scroll_to(s, HELLO)

    # Reply: the bar, closed again; then a reply that travels with the message.
    right_click(s, bubble(s, HELLO))
    menu_item(s, "Ответить").click()
    s.find("Ответ: Борис", timeout=10, via="atspi")
    dj.wait_until("the answered text in the bar", lambda: len(s.find_all(HELLO, via="atspi")) >= 2, 5)
    s.screenshot("reply-bar")
    s.find("Не отвечать", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the bar gone", lambda: not s.find_all("Ответ: Борис", via="atspi"), 10)

    right_click(s, bubble(s, HELLO))
    menu_item(s, "Ответить").click()
    s.find("Ответ: Борис", timeout=10, via="atspi")
    s.type_text(ANSWER)
    s.key("Return")
    bubble(s, ANSWER)
    dj.wait_until("the bar gone after the send", lambda: not s.find_all("Ответ: Борис", via="atspi"), 10)
    read = answered(boris, room, ANSWER)
    dj.check(read.get("ri") == hello and read.get("rt") == HELLO and read.get("rs") == boris.account,
             "Борис read the reply as %r" % read)

    # The sent answer stands at the end, the greeting far above: its header brings it back.
    dj.wait_until("the greeting scrolled away", lambda: not [
        e for e in cp.bubbles(s, HELLO) if list_rect(s).contains(e.rect)], 20)
    s.find("Борис: " + HELLO, role="push button", timeout=10, via="atspi").click()
    bubble(s, HELLO)
    s.screenshot("jumped")

    # Quote: a phrase selected with the mouse, quoted from the text's own menu.
    right_click(s, bubble(s, HELLO))
    menu_item(s, "Цитировать…").click()
    s.find("Цитата", role="heading", timeout=10, via="atspi")
    s.find("Цитировать всё", role="push button", timeout=5, via="atspi")
    text = s.find("Текст сообщения", timeout=5, via="atspi")
    left, middle = text.rect.x + 1, text.rect.y + 12
    s.drag((left, middle), (left + 70, middle))
    s.find("Цитировать", role="push button", timeout=5, via="atspi")
    s.click(left + 30, middle, button=3)
    menu_item(s, "Цитировать").click()
    s.find("Цитата: Борис", timeout=10, via="atspi")
    quoted = dj.wait_until("the quoted phrase in the bar", lambda: next(
        (e.name for e in s.elements() if e.name.startswith("«") and e.name.endswith("»")), None), 10)
    phrase = quoted[1:-1]
    dj.check(phrase and HELLO.startswith(phrase) and phrase != HELLO, "the bar quotes %r" % quoted)
    s.screenshot("quote-bar")
    s.type_text(QUOTED)
    s.key("Return")
    bubble(s, QUOTED)
    read = answered(boris, room, QUOTED)
    dj.check(read.get("ri") == hello and read.get("rt") == phrase, "Борис read the quote as %r" % read)
    anna = read["sender"]

    # Copy.
    right_click(s, bubble(s, LAST))
    menu_item(s, "Скопировать").click()
    dj.check(s.notice("Скопировано", timeout=10), "no notice after copying")
    dj.wait_until("the text on the clipboard", lambda: xclip(s) == LAST, 10)

    # Forward into "Продажи", found by its search.
    sales = boris.make_group("Продажи", [anna])
    right_click(s, bubble(s, LAST))
    menu_item(s, "Переслать").click()
    s.find("Переслать", role="heading", timeout=10, via="atspi")
    s.find("Продажи", role="push button", timeout=20, via="atspi")
    s.find("Поиск чата", timeout=5, via="atspi").click()
    s.type_text("Про")
    s.find("Найдено · 1", timeout=10, via="atspi")
    s.screenshot("forward-sheet")
    s.find("Продажи", role="push button", timeout=5, via="atspi").click()
    dj.check(s.notice("Переслано в «Продажи»", timeout=15), "no notice after forwarding")
    read = answered(boris, sales, LAST)
    dj.check(read.get("fw") == "Борис" and read["sealed"], "the copy reads %r" % read)
    dj.wait_until("the sheet closed", lambda: not s.find_all("Переслать", role="heading", via="atspi"), 10)

    # By keyboard: Menu on the focused bubble, Down twice to "Скопировать", Return.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"", env=s.env, timeout=5)
    click_foot(s, bubble(s, ANSWER))
    s.key("Menu")
    menu_item(s, "Ответить")
    s.key("Down")
    s.key("Down")
    s.key("Return")
    dj.check(s.notice("Скопировано", timeout=10), "no notice after copying by keyboard")
    dj.wait_until("the answer on the clipboard", lambda: xclip(s) == ANSWER, 10)
    menu_gone(s)
    # Shift+F10 opens it, Escape closes it; a click beside closes it too.
    click_foot(s, bubble(s, ANSWER))
    s.key("shift+F10")
    menu_item(s, "Ответить")
    s.key("Escape")
    menu_gone(s)
    dj.check(s.find_all("Личная переписка", via="atspi"), "Escape closed the room, not the menu")
    right_click(s, bubble(s, ANSWER))
    menu_item(s, "Ответить")
    area = list_rect(s)
    s.click(area.x + 4, area.y + 4)
    menu_gone(s)

    # In «Продажи» the copy says whose it was.
    s.key("Escape")
    dj.wait_until("the room closed", lambda: not s.find_all("Личная переписка", via="atspi"), 10)
    dj.wait_until("the row of «Продажи»", lambda: next((e for e in s.find_all(role="push button", via="atspi")
                                                       if e.name.startswith("Продажи") and e.rect.h), None),
                  20).click()
    s.find("Переслано от Борис", timeout=20, via="atspi")
    bubble(s, LAST)
    s.screenshot("forwarded-copy")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
