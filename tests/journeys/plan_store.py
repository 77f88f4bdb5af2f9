"""A seeded meetings folder for the plan screen's journeys: one analysed meeting with
named and unnamed speakers, decisions, stages with owners and due days, questions and a
transcript, its recording beside it."""

import json
import os
import struct
import time
import uuid
import wave

SINCE_2001 = 978307200


def new_id():
    return str(uuid.uuid4()).upper()


def write_wav(path, seconds):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(16000)
        w.writeframes(struct.pack("<%dh" % (16000 * seconds), *([0] * (16000 * seconds))))


def task(title, owner=None, due_days=None, done=False, priority=2):
    t = {"id": new_id(), "title": title, "priority": priority, "done": done, "sent": False}
    if owner is not None:
        t["owner"] = owner
    if due_days is not None:
        t["due"] = time.time() - SINCE_2001 + due_days * 86400
    return t


def planning(title="Планёрка по запуску"):
    now = time.time() - SINCE_2001
    return {
        "id": new_id(), "title": title, "createdAt": now - 3600, "duration": 25 * 60, "status": "ready",
        "speakers": [{"id": 0, "name": "Я", "color": 0}, {"id": 1, "name": "Марина", "color": 1},
                     {"id": 2, "name": "Голос 3", "color": 2}, {"id": 3, "name": "Олег", "color": 3}],
        "turns": [{"id": 0, "speaker": 0, "start": 0, "end": 30, "text": "Начнём с бюджета."},
                  {"id": 1, "speaker": 1, "start": 30, "end": 60, "text": "Смету пришлю в пятницу."},
                  {"id": 2, "speaker": 3, "start": 60, "end": 90, "text": "Макет за мной."}],
        "summary": "Обсудили запуск и бюджет.",
        "decisions": ["Запуск в апреле"],
        "questions": ["Кто проверит смету?"],
        "stages": [{"id": new_id(), "title": "Подготовка", "goal": "Собрать смету",
                    "tasks": [task("Прислать смету", owner=1, due_days=3), task("Сделать макет", owner=3)]},
                   {"id": new_id(), "title": "Запуск", "goal": "",
                    "tasks": [task("Объявить клиентам", due_days=10)]}],
    }


def seed(s, meetings):
    folder = s.support_path("meetings")
    os.makedirs(folder, exist_ok=True)
    for m in meetings:
        with open(os.path.join(folder, m["id"] + ".json"), "w", encoding="utf-8") as f:
            json.dump(m, f, ensure_ascii=False)
        write_wav(os.path.join(folder, m["id"] + ".wav"), 2)


def files_of(s, m):
    folder = s.support_path("meetings")
    return [os.path.join(folder, m["id"] + suffix) for suffix in (".json", ".wav")]


def open_plan(s, dj, m):
    """From the plans tab, the meeting's plan screen."""
    s.find("Планы", role="push button", timeout=5).click()
    s.find(contains=m["title"] + ", ", role="push button", timeout=10).click()
    s.find(m["title"], role="heading", timeout=10)


def choose_share(s, item):
    """Opens the share menu and chooses one of its items."""
    s.find("Поделиться", timeout=5).click()
    s.find(item, role="menu item", timeout=5).click()


def stand_in(folder, name, log):
    """A program on PATH that records its argument list, one JSON line a run, and copies
    the files it is handed with --attach (to show they were readable)."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("""#!/usr/bin/python3
import json, shutil, sys
args = sys.argv[1:]
copies = []
for i, a in enumerate(args):
    if a == "--attach" and i + 1 < len(args):
        dest = %r + ".copy-%%d" %% len(copies)
        shutil.copyfile(args[i + 1], dest)
        copies.append(dest)
with open(%r, "a", encoding="utf-8") as f:
    f.write(json.dumps({"args": args, "copies": copies}, ensure_ascii=False) + "\\n")
""" % (log, log))
    os.chmod(path, 0o755)
    return path


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]
