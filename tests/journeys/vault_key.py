"""The account key carried between two computers of one user, against the test back end
on loopback. A makes the key at its first pass; its vault card shows it by mouse and
copies it: the clipboard, read with xclip, holds the key with the secret hint. B, on the
same account, needs the key: a wrong one is refused with "Ключ не подошёл"; the key put
on B's clipboard with spaces around it is pasted into the field and taken, B's card is
ready and a pass follows that brings A's task. Neither program writes the key to its
diagnostics."""

import base64
import json
import os
import re
import subprocess
import time
import uuid

import dunmar_journey as dj

SINCE_2001 = 978307200
TASK = "Позвонить Ивану"


def seed_task(s, title):
    task = {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
            "due": "Без срока", "priority": 2, "done": False, "createdAt": time.time() - SINCE_2001 - 30,
            "isFresh": False, "dueSuggested": False}
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump([task], f, ensure_ascii=False)


def has_task(s, title):
    return any(t["title"] == title for t in s.tasks_json() or [])


def xclip(s, *args):
    p = subprocess.run(["xclip", "-o", "-selection", "clipboard"] + list(args), capture_output=True, env=s.env,
                       timeout=5)
    return p.stdout.decode("utf-8", "replace") if p.returncode == 0 else None


def open_settings(s):
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Выберите раздел слева", timeout=5)


def shown_key(s):
    return next((e.name for e in s.find_all(contains="DUNMAR-", via="atspi")
                 if re.fullmatch(r"DUNMAR-[A-Za-z0-9+/]{43}=", e.name)), None)


def show_and_copy(a):
    open_settings(a)
    a.find("Сквозное шифрование", timeout=15)
    a.find("Показать ключ", role="push button", timeout=15).click()
    key = dj.wait_until("the key on A's vault card", lambda: shown_key(a), 10)
    a.find("Скрыть ключ", role="push button", timeout=5)
    a.find("Скопировать", role="push button", timeout=5).click()
    a.find("Скопировано", role="push button", timeout=5)
    dj.wait_until("the key on A's clipboard", lambda: xclip(a) == key, 10)
    targets = (xclip(a, "-t", "TARGETS") or "").split()
    dj.check("x-kde-passwordManagerHint" in targets, "no secret hint among %r" % targets)
    dj.check(xclip(a, "-t", "x-kde-passwordManagerHint") == "secret", "the hint is not \"secret\"")
    a.screenshot("a-key-copied")
    return key


def enter_alert(b):
    """The enter-key alert by mouse; its field has the keyboard."""
    b.find("Ввести ключ", role="push button", timeout=5).click()
    b.find("Ключ с другого устройства", role="dialog", timeout=5)


def wrong_key(b):
    enter_alert(b)
    b.type_text("DUNMAR-" + base64.b64encode(b"k" * 32).decode())
    b.find("Готово", role="push button", timeout=5).click()
    b.find("Ключ не подошёл", timeout=20)
    b.screenshot("b-wrong-key")
    b.key("Return")  # "Понятно"
    dj.check(b.gone("Ключ не подошёл"), "the wrong-key alert stayed")
    b.find("Нужен ключ шифрования", timeout=5)


def pasted_key(b, key):
    subprocess.run(["xclip", "-selection", "clipboard"], input=("  " + key + "   ").encode(), env=b.env, timeout=5)
    dj.wait_until("the padded key on B's clipboard", lambda: xclip(b) == "  " + key + "   ", 10)
    enter_alert(b)
    b.key("ctrl+v")
    b.find("Готово", role="push button", timeout=5).click()
    b.find("Показать ключ", role="push button", timeout=20)
    b.find("Сквозное шифрование", timeout=5)
    dj.check(b.gone("Ключ не подошёл", timeout=2), "B refused the key A copied")
    b.screenshot("b-key-taken")


def journey(a):
    backend = a.start_backend(lifetime=600, one_account=True, signed_in=True)
    cloud = {"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
             "cloudAIConsent": {"text": "device"}}

    a.seed_settings(cloud)
    seed_task(a, TASK)
    a.start(env=backend.program_env(), timeout=15)
    a.wait_diag(r"синхронизация: tasks v\d+, записей 1 · зашифровано", timeout=40)
    key = show_and_copy(a)

    b = a.peer("b")
    b.seed_settings(cloud)
    b.start(env=backend.program_env(), timeout=15)
    b.wait_diag(r"синхронизация: нужен ключ шифрования", timeout=40)
    open_settings(b)
    b.find("Нужен ключ шифрования", timeout=20)
    dj.check(not has_task(b, TASK), "B has A's task without the key")
    wrong_key(b)
    passes = len(backend.requests("syncState"))
    pasted_key(b, key)
    dj.wait_until("a pass after the key", lambda: len(backend.requests("syncState")) > passes, 30, 0.2)
    dj.wait_until("A's task on B", lambda: has_task(b, TASK), 40, 0.3)
    b.find(contains="Обновлено в", timeout=30)

    # B shows the same key.
    b.find("Показать ключ", role="push button", timeout=5).click()
    dj.wait_until("B's key the same as A's", lambda: shown_key(b) == key, 10)

    dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")
    for s in (a, b):
        dj.check(key[7:30] not in s.diag_log(), "the key is in %s's diagnostics" % s.name)


dj.main(journey)
