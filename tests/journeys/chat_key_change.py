"""Борис changes his chat key while Анна has their room open: the key-change panel
shows; "Сверить код" shows the eight emoji and twelve digits Борис's own client
computes; Return refuses with "Ключ шифрования собеседника изменился — сверьте код,
сообщение не ушло" and keeps the text; "Доверять новому ключу", and the send goes,
sealed, and Борис opens it. The message under the new key shows only its warning until
"Показать всё равно"."""

import chat_people as cp
import dunmar_journey as dj

REFUSAL = "Ключ шифрования собеседника изменился — сверьте код, сообщение не ушло"
HELLO = "Привет, это Борис"
CHANGED = "Я поменял телефон"
ANSWER = "Проверю код и отвечу"
WARNING = "⚠️ Не удалось подтвердить отправителя"


def shown_code(s):
    """(the emoji, the digits without spaces) the panel shows."""
    seen = s.elements()
    digits = next((e.name for e in seen if e.name.replace(" ", "").isdigit() and len(e.name.replace(" ", "")) == 12),
                  None)
    icons = next((e.name for e in seen if len(e.name.split(" ")) == 8 and not any(c.isalnum() for c in e.name)), None)
    return (icons.split(" ") if icons else None), (digits.replace(" ", "") if digits else None)


def journey(s):
    backend, boris = cp.start(s)
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)
    boris.send(room, HELLO)

    # Анна opens the room: Борис's key is pinned at first sight, no panel.
    cp.open_list(s)
    cp.row(s, "Борис").click()
    cp.wait_bubble(s, HELLO)
    dj.check(not s.find_all("Доверять новому ключу", via="atspi"), "a panel before any change")

    # A new key, and a message under it: the panel shows.
    boris.new_key()
    boris.send(room, CHANGED)
    s.find(WARNING, timeout=30, via="atspi")
    s.find("Доверять новому ключу", role="push button", timeout=15)
    s.screenshot("panel")
    dj.check(not s.find_all(contains=CHANGED, via="atspi"), "the text under the new key shows before it is asked for")
    s.find("Показать всё равно", role="push button", timeout=5).click()
    cp.wait_bubble(s, WARNING + "\n" + CHANGED)
    dj.wait_until("the reveal button gone", lambda: not s.find_all("Показать всё равно", via="atspi"), 10)

    # "Сверить код" by mouse: the code Борис's client computes for Анна.
    anna = dj.wait_until("Анна's account", lambda: cp.settings(s).get("dunmarCloudAccount", {}).get("text"), 10)
    icons, digits = boris.safety_code(room, anna)
    dj.check(len(icons) == 8 and len(digits) == 12 and digits.isdigit(), "Борис's code is %r %r" % (icons, digits))
    s.find("Сверить код", role="push button", timeout=5).click()
    dj.wait_until("the code in the panel", lambda: shown_code(s) == (icons, digits), 10,
                  last=lambda: dj.check(False, "the panel shows %r, Борис %r" % (shown_code(s), (icons, digits))))
    s.screenshot("codes")
    s.find("Скрыть код", role="push button", timeout=5).click()
    dj.wait_until("the code hidden", lambda: shown_code(s) == (None, None), 10)

    # Return refuses while the key waits for trust; the text stays, the code shows again.
    sends = len(cp.stored_texts(backend))
    cp.composer(s).click()
    s.type_text(ANSWER)
    s.key("Return")
    dj.check(s.notice(REFUSAL, timeout=10), "no refusal notice")
    dj.check(cp.composer_text(s) == ANSWER, "the field holds %r" % cp.composer_text(s))
    dj.wait_until("the code shown with the refusal", lambda: shown_code(s) == (icons, digits), 10)
    dj.check(len(cp.stored_texts(backend)) == sends, "a text went out before the trust")

    # "Доверять новому ключу" by keyboard; then Return sends, sealed for the new key.
    s.tab_to("Доверять новому ключу", role="push button")
    s.key("space")
    dj.wait_until("the panel gone", lambda: not s.find_all("Доверять новому ключу", via="atspi"), 10)
    cp.composer(s).click()
    s.key("Return")
    cp.wait_bubble(s, ANSWER)
    sent = dj.wait_until("the answer on the back end", lambda: cp.stored_texts(backend)[sends:], 15)
    dj.check(len(sent) == 1 and sent[0].startswith("e2c1:") and "Проверю" not in sent[0], "stored %r" % sent)
    read = boris.read_last(room)
    dj.check(read["text"] == ANSWER and read["sealed"], "Борис read %r" % read)
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
