"""The meetings folder as the program finds it at start: every good meeting file stays as it
is, a damaged one and one whose record names another meeting are set aside (never read again
as if they were ours), and a file whose name is no meeting id is left alone."""

import glob
import json
import os
import uuid

import dunmar_journey as dj


def meeting(mid, title):
    task = {"id": str(uuid.uuid4()).upper(), "title": "Отправить смету", "priority": 1,
            "done": False, "sent": False}
    return {
        "id": mid, "title": title, "createdAt": 800000000, "duration": 5.5, "status": "ready",
        "speakers": [{"id": 0, "name": "Я", "color": 0}],
        "turns": [{"id": 0, "speaker": 0, "start": 0, "end": 5.5, "text": "Отправлю смету до пятницы."}],
        "summary": "Смета к пятнице.", "decisions": [], "questions": [],
        "stages": [{"id": str(uuid.uuid4()).upper(), "title": "Срочное", "goal": "", "tasks": [task]}],
    }


def journey(s):
    folder = s.support_path("meetings")
    os.makedirs(folder, exist_ok=True)
    good, broken, foreign = (str(uuid.uuid4()).upper() for _ in range(3))
    files = {
        good + ".json": json.dumps(meeting(good, "Планёрка"), ensure_ascii=False, indent=4).encode(),
        broken + ".json": b'{"id": "' + broken.encode() + b'", "title": ',
        foreign + ".json": json.dumps(meeting(good, "Чужая запись"), ensure_ascii=False).encode(),
        "notes.json": b"not a meeting",
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    s.wait_painted()
    lines = s.wait_diag(r"не читается как запись совещания", count=2, timeout=10)
    for name in (broken, foreign):
        dj.check(any(name in line for line in lines), "no set-aside line for %s: %s" % (name, lines))
        dj.check(not os.path.exists(os.path.join(folder, name + ".json")), "%s.json was not set aside" % name)
        kept = glob.glob(os.path.join(folder, name + ".json.unreadable-*"))
        dj.check(len(kept) == 1, "%s: set aside as %s" % (name, kept))
        with open(kept[0], "rb") as f:
            dj.check(f.read() == files[name + ".json"], "the set-aside copy of %s changed" % name)
    for name in (good + ".json", "notes.json"):
        with open(os.path.join(folder, name), "rb") as f:
            dj.check(f.read() == files[name], "%s changed" % name)
    s.screenshot("after-start")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # The next start reads the good meeting again and nothing set aside.
    s.start(timeout=10)
    s.wait_diag(r"^запуск", count=2)
    s.wait_painted()
    dj.check(s.program.running(), "the program ended")
    set_aside = [t for _, t in s.diag_lines() if "не читается как запись совещания" in t]
    dj.check(len(set_aside) == 2, "a set-aside file was read again: %s" % set_aside)
    with open(os.path.join(folder, good + ".json"), "rb") as f:
        dj.check(f.read() == files[good + ".json"], "the good meeting changed")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
