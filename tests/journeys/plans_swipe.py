"""The plans tab's cards pinned and deleted over a seeded meetings folder: a drag to the
right pins a card ("pinned" true in its file, the card moves to the top) and a second one
unpins it (no "pinned" key, the card back in its place); the same by the keyboard's P; a
drag to the left asks first: "Отмена" keeps the record and its recording, the keyboard's
Delete asks the same, "Удалить запись и план" takes both files, and the last card gone
leaves the empty card. The card's menu (a right click) pins and unpins too."""

import json
import os
import struct
import time
import uuid
import wave

import dunmar_journey as dj

SINCE_2001 = 978307200


def new_id():
    return str(uuid.uuid4()).upper()


def meeting(title, created):
    return {"id": new_id(), "title": title, "createdAt": created, "duration": 5 * 60, "status": "recorded",
            "speakers": [], "turns": [], "summary": "", "decisions": [], "questions": [], "stages": []}


def write_wav(path, seconds):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(16000)
        w.writeframes(struct.pack("<%dh" % (16000 * seconds), *([0] * (16000 * seconds))))


def seed(s):
    now = time.time() - SINCE_2001
    newer = meeting("Планёрка", now - 3600)
    older = meeting("Ретро", now - 86400)
    folder = s.support_path("meetings")
    os.makedirs(folder, exist_ok=True)
    for m in (newer, older):
        with open(os.path.join(folder, m["id"] + ".json"), "w", encoding="utf-8") as f:
            json.dump(m, f, ensure_ascii=False)
        write_wav(os.path.join(folder, m["id"] + ".wav"), 1)
    return newer, older


def files(s, m):
    return [os.path.exists(s.support_path("meetings", m["id"] + ext)) for ext in (".json", ".wav")]


def stored(s, m):
    try:
        with open(s.support_path("meetings", m["id"] + ".json"), encoding="utf-8") as f:
            return json.load(f)
    except (FileNotFoundError, ValueError):
        return None


def card(s, m):
    return s.find(contains=m["title"] + ", ", role="push button", timeout=10, via="atspi")


def first_is(s, m, other):
    """True once m's card stands above the other's (both from one reading of the tree)."""
    def above():
        seen = s.elements()
        mine, theirs = (s.find_all(contains=x["title"] + ", ", role="push button", among=seen) for x in (m, other))
        return mine and theirs and mine[0].rect.y < theirs[0].rect.y
    return dj.wait_until("%s above %s" % (m["title"], other["title"]), above, 5)


def swipe(s, m, right):
    """A drag across the card, once it has come to rest from the last move."""
    c = card(s, m).at_rest()
    y = c.rect.y + c.rect.h // 2
    start = c.rect.x + (40 if right else c.rect.w - 40)
    s.drag((start, y), (start + (1 if right else -1) * int(c.rect.w * 0.7), y))


def focus_card(s, m):
    """Tab until the card has the keyboard."""
    card(s, m)
    s.tab_to(contains=m["title"] + ", ", role="push button", limit=20)


def journey(s):
    newer, older = seed(s)
    s.seed_settings({"onboarded": {"bool": True}})
    s.start(timeout=10)
    dj.focus_window(s)
    s.find("Планы", role="push button", timeout=10).click()
    first_is(s, newer, older)
    s.screenshot("seeded")

    # Pin and unpin by a drag to the right.
    swipe(s, older, right=True)
    dj.wait_until("pinned by a drag", lambda: (stored(s, older) or {}).get("pinned") is True, 5)
    first_is(s, older, newer)
    s.screenshot("pinned")
    swipe(s, older, right=True)
    dj.wait_until("unpinned by a drag", lambda: "pinned" not in (stored(s, older) or {"pinned": 0}), 5)
    first_is(s, newer, older)

    # The same by the keyboard.
    focus_card(s, older)
    s.key("p")
    dj.wait_until("pinned by the keyboard", lambda: (stored(s, older) or {}).get("pinned") is True, 5)
    first_is(s, older, newer)
    s.key("p")
    dj.wait_until("unpinned by the keyboard", lambda: "pinned" not in (stored(s, older) or {"pinned": 0}), 5)
    first_is(s, newer, older)

    # And by the card's menu (a right click).
    card(s, newer).click(button=3)
    s.find("Закрепить", timeout=5, via="atspi").click()
    dj.wait_until("pinned by the menu", lambda: (stored(s, newer) or {}).get("pinned") is True, 5)
    card(s, newer).click(button=3)
    s.find("Открепить", timeout=5, via="atspi").click()
    dj.wait_until("unpinned by the menu", lambda: "pinned" not in (stored(s, newer) or {"pinned": 0}), 5)
    first_is(s, newer, older)

    # The keyboard's Delete asks; Escape keeps all.
    focus_card(s, older)
    s.key("Delete")
    s.find("Удалить «Ретро»?", timeout=5, via="atspi")
    s.find("Звук, расшифровка и план удалятся с этого компьютера.", timeout=5, via="atspi")
    s.key("Escape")
    dj.wait_until("the question gone", lambda: not s.find_all("Удалить «Ретро»?", via="atspi"), 5)
    dj.check(files(s, older) == [True, True], "Escape took files: %r" % files(s, older))

    # A drag to the left asks; "Отмена" keeps the record and its recording.
    swipe(s, newer, right=False)
    s.find("Удалить «Планёрка»?", timeout=5, via="atspi")
    s.screenshot("asked")
    s.find("Отмена", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the question gone", lambda: not s.find_all("Удалить «Планёрка»?", via="atspi"), 5)
    card(s, newer)
    dj.check(files(s, newer) == [True, True], "«Отмена» took files: %r" % files(s, newer))

    # Confirmed: both files go, the other card stays.
    swipe(s, newer, right=False)
    s.find("Удалить запись и план", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the record and the recording gone", lambda: files(s, newer) == [False, False], 5)
    dj.wait_until("the card gone", lambda: not s.find_all(contains="Планёрка, ", via="atspi"), 5)
    dj.check(files(s, older) == [True, True], "the other meeting lost files: %r" % files(s, older))
    dj.check(not s.find_all(contains="Планов пока нет", via="atspi"), "the empty card with one card left")

    # The last one: the empty card.
    swipe(s, older, right=False)
    s.find("Удалить запись и план", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the last meeting gone", lambda: files(s, older) == [False, False], 5)
    s.find("Планов пока нет", timeout=5, via="atspi")
    s.screenshot("empty")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
