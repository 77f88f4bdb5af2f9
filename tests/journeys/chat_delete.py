"""Анна deletes messages in her room with Борис, starting each time from the message
menu's "Удалить" (a secondary click on the bubble). Her message of 47 h 59 min offers
"Удалить у всех" and "Удалить у меня" and says a marker stays; deleting it for everyone
crumbles the bubble, its text leaves the accessibility tree with it, and the mark
"Сообщение удалено" stands in its place, here and with Борис (and after a restart). Her message of 48 h and Борис's
fresh one offer only "Удалить у меня" and say it goes on this device only; deleted so,
by keyboard and by mouse, they are gone here, stay with Борис, and stay gone after a
restart ("chatHidden.<room>" in the settings)."""

import time

import chat_people as cp
import dunmar_journey as dj

ALMOST = "Счёт за ноябрь"      # sent 47 h 59 min ago
OLD = "Договор у юристов"      # sent 48 h ago
PEER = "Пришли реквизиты"      # Борис's, fresh
LAST = "Спасибо, получил"      # Борис's, after the deletions
MARKER = "«Удалить у всех» — сообщение исчезнет и у собеседников, на его месте останется пометка."
DEVICE = "Сообщение пропадёт только на этом устройстве."


def open_delete(s, text):
    """The delete dialog of the bubble `text`, from its menu."""
    bubble = cp.wait_bubble(s, text)
    bubble.click(button=3)
    s.find("Удалить", timeout=10).click()
    s.find("Удалить сообщение?", timeout=10, via="atspi")
    return bubble


def offered(s):
    return [e.name for e in s.find_all(role="push button", via="atspi") if e.name.startswith("Удалить у")]


def send(s, text):
    cp.composer(s).click()
    s.type_text(text)
    s.key("Return")
    cp.wait_bubble(s, text)


def halves(s, bubble):
    """The pixels of the bubble's left and right quarters (less its rounded ends)."""
    r = bubble.rect
    left = dj.Rect(r.x + 8, r.y + 4, r.w // 4, r.h - 8)
    right = dj.Rect(r.x + r.w * 3 // 4 - 8, r.y + 4, r.w // 4, r.h - 8)
    return s.display.pixels(left), s.display.pixels(right)


def distance(a, b):
    """How far apart two readings of one place are: the mean difference of their bytes."""
    if len(a) != len(b) or not a:
        return 255
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def crumbles(s, bubble, whole, timeout):
    """True once the bubble shows its left quarter gone while its right quarter is
    still what `whole` had, up to the text's smoothing in the taken picture (a mean
    of about 7 against more than 50 under the dialog's shade): the dust wipes it
    from the left. Read as fast as the screen can be, since that lasts about a
    quarter of a second."""
    end = time.monotonic() + dj.deadline(timeout)
    while time.monotonic() < end:
        left, right = halves(s, bubble)
        if distance(left, whole[0]) > 20 and distance(right, whole[1]) < 10:
            return True
    return False


def journey(s):
    backend, boris = cp.start(s, send_ages=((1, 47 * 3600 + 59 * 60), (2, 48 * 3600)))
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    send(s, ALMOST)
    send(s, OLD)
    boris.send(room, PEER)
    cp.wait_bubble(s, PEER)
    ids = {m["text"]: m["id"] for m in boris.messages(room)}
    dj.check(set(ids) >= {ALMOST, OLD, PEER}, "Борис holds %r" % ids)

    # 47 h 59 min: both ways, and the word about the marker.
    whole = halves(s, cp.wait_bubble(s, ALMOST))
    bubble = open_delete(s, ALMOST)
    dj.check(offered(s) == ["Удалить у всех", "Удалить у меня"], "offered %r" % offered(s))
    s.find(MARKER, timeout=5, via="atspi")
    s.screenshot("dialog-everyone")
    s.find("Удалить у всех", role="push button", via="atspi").click()
    dj.check(crumbles(s, bubble, whole, 10), "the bubble did not crumble")
    s.screenshot("crumbling")
    s.gone(ALMOST, timeout=15, via="atspi")
    mark = s.find("Сообщение удалено", timeout=10, via="atspi")
    dj.check(mark.rect.y < cp.wait_bubble(s, OLD).rect.y, "the mark is not where the message was")
    dj.wait_until("the marker with Борис", lambda: [
        m for m in boris.messages(room) if m["id"] == ids[ALMOST] and m["ref"] == "deleted"], 15)
    deletes = [r for r in backend.requests("chatDelete") if r["status"] == 200]
    dj.check(len(deletes) == 1 and deletes[0]["body"].get("id") == ids[ALMOST], "deletes %r" % deletes)

    # 48 h: only here, by keyboard (the dialog's first button has the focus).
    open_delete(s, OLD)
    dj.check(offered(s) == ["Удалить у меня"], "offered %r" % offered(s))
    s.find(DEVICE, timeout=5, via="atspi")
    s.key("Return")
    s.gone(OLD, timeout=15, via="atspi")

    # Борис's message: only here, by mouse.
    open_delete(s, PEER)
    dj.check(offered(s) == ["Удалить у меня"], "offered %r" % offered(s))
    s.find(DEVICE, timeout=5, via="atspi")
    s.find("Удалить у меня", role="push button", via="atspi").click()
    s.gone(PEER, timeout=15, via="atspi")

    hidden = dj.wait_until("the hidden list", lambda: (lambda v: v if v and len(v.get("list", [])) == 2 else None)(
        cp.settings(s).get("chatHidden." + room)), 10)
    dj.check(sorted(x.get("text") for x in hidden["list"]) == sorted([ids[OLD], ids[PEER]]),
             "chatHidden.%s holds %r" % (room, hidden))
    kept = {m["id"]: m for m in boris.messages(room)}
    dj.check(kept[ids[OLD]]["ref"] == "" and kept[ids[OLD]]["text"] == OLD, "Борис lost %r" % OLD)
    dj.check(kept[ids[PEER]]["ref"] == "" and kept[ids[PEER]]["text"] == PEER, "Борис lost %r" % PEER)
    dj.check(len([r for r in backend.requests("chatDelete")]) == 1, "deleting here asked the back end")
    boris.send(room, LAST)
    cp.wait_bubble(s, LAST)
    s.screenshot("after")

    # After a restart the hidden ones stay hidden.
    dj.check(s.stop() == 0, "the program did not end cleanly")
    s.start(env=backend.program_env(), timeout=15)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    cp.wait_bubble(s, LAST)
    for text in (ALMOST, OLD, PEER):
        dj.check(not cp.bubbles(s, text), "%r is back after the restart" % text)
    s.find("Сообщение удалено", timeout=10, via="atspi")
    s.screenshot("restarted")


# The bubble crumbles: the desktop's animations stay on.
dj.main(journey, animations=True)
