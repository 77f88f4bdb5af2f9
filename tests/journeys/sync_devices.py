"""Two computers of one user against the test back end on loopback: each program has its
own home, session bus and display; the back end puts both devices on one signed-in account.
A starts first and makes the account key; its settings show the pass on the sync card and,
by mouse, the key on the vault card, which copies it to A's clipboard. B's first start
registers on the same account and says it needs the key; B's vault card asks for it, and
the key A showed is entered there by keyboard. A task typed on A reaches B's tasks.json and
window; a task ticked and another deleted on A are ticked and gone on B; a task typed on B
reaches A. B quits and starts again: it keeps its tasks and receives the one A typed
meanwhile. B is killed (SIGKILL) in the middle of a pass, once the back end handed out its
upload slot; started again, it loses nothing and the two files end equal, every task once.
A's sync switch goes off by mouse and on by keyboard, and its header asks for a pass.
Neither program writes the key to its diagnostics."""

import json
import os
import re
import hashlib
import signal
import time
import uuid

import dunmar_journey as dj

SINCE_2001 = 978307200
VAULT_SERVICE = "ru.talvek.dunmar.vault"
# A pass every 60 s, plus the upload 4 s after a change.
ONE_TICK = 90
# The upload slot a killed program leaves behind holds the collection this long.
SLOT_LIFETIME = 15


def seed_task(s, title):
    task = {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
            "due": "Без срока", "priority": 2, "done": False, "createdAt": time.time() - SINCE_2001 - 30,
            "isFresh": False, "dueSuggested": False}
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump([task], f, ensure_ascii=False)


def task(s, title):
    return next((t for t in s.tasks_json() or [] if t["title"] == title), None)


def ask(s, request):
    """Types a request into the assistant's field and sends it, once the field shows it."""
    s.find(name="Запрос помощнику", timeout=15, via="atspi").click()
    dj.wait_until("the request field focused", lambda: any(
        e.focused for e in s.find_all(name="Запрос помощнику", via="atspi")), 5)
    s.type_text(request)
    dj.wait_until("the request in its field", lambda: any(
        e.text == request for e in s.find_all(name="Запрос помощнику", via="atspi")), 5)
    s.key("Return")


def ask_for_task(s, request, title, timeout=15):
    ask(s, request)
    return dj.wait_until("the task %r in tasks.json" % title, lambda: task(s, title), timeout)


def dismiss_cloud_notice(s):
    """The assistant says once that the cloud model is off (the user chose the device)."""
    if s.sees("Облачный ИИ выключен", timeout=5):
        s.find("Понятно", timeout=5).click()
        dj.wait_until("the notice gone", lambda: not s.sees("Облачный ИИ выключен", timeout=0.5), 10)


def settings(s):
    return s._read_json(s.support_path("Preferences", "ru.talvek.dunmar.json")) or {}


def vault_item(s):
    """The account id (from the setting the vault writes for it) and its key item's path."""
    account = next((k.split(".", 1)[1] for k in settings(s) if k.startswith("vaultRemoteKey.")), None)
    if not account:
        return None
    name = hashlib.sha256(VAULT_SERVICE.encode() + b"\0" + account.encode()).hexdigest() + ".item"
    path = s.support_path("keychain", name)
    return (account, path) if os.path.exists(path) else None


def open_settings(s):
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Выберите раздел слева", timeout=5)


def shown_key(s):
    return next((e.name for e in s.find_all(contains="DUNMAR-", via="atspi")
                 if re.fullmatch(r"DUNMAR-[A-Za-z0-9+/]{43}=", e.name)), None)


def show_key(a):
    """A's key as its vault card shows it, by mouse; copied, it is on A's clipboard."""
    open_settings(a)
    a.find(contains="Обновлено в", timeout=30)  # the sync card: A's passes went through
    a.find("Сквозное шифрование", timeout=15)
    a.find("Показать ключ", role="push button", timeout=5).click()
    key = dj.wait_until("the key on A's vault card", lambda: shown_key(a), 10)
    a.find("Скрыть ключ", role="push button", timeout=5)
    a.find("Скопировать", role="push button", timeout=5).click()
    a.find("Скопировано", role="push button", timeout=5)
    dj.check(a.clipboard() == key, "A's clipboard does not hold the key it shows")
    a.screenshot("a-key-shown")
    a.key("Escape")
    a.find("Настройки", role="push button", timeout=5)
    return key


def enter_key(b, key):
    """By mouse: a wrong key refused, "Начать заново" called off. Then the key typed
    into B's vault card, by keyboard."""
    open_settings(b)
    b.find("Нужен ключ шифрования", timeout=20)
    b.find("Ввести ключ", role="push button", timeout=5).click()
    b.find("Ключ с другого устройства", timeout=5)
    b.type_text("DUNMAR-wrong")
    b.find("Готово", role="push button", timeout=5).click()
    b.find("Ключ не подошёл", timeout=15)
    b.find("Понятно", role="push button", timeout=5).click()
    dj.check(b.gone("Ключ не подошёл"), "the wrong-key alert stayed")
    b.find("Начать заново", role="push button", timeout=5).click()
    b.find("Начать заново?", timeout=5)
    b.find("Отмена", role="push button", timeout=5).click()
    dj.check(b.gone("Начать заново?"), "the start-over alert stayed")
    b.find("Нужен ключ шифрования", timeout=5)
    b.tab_to("Ввести ключ", role="push button", key="shift+Tab")  # from "Начать заново"
    b.key("Return")
    b.find("Ключ с другого устройства", timeout=5)
    b.type_text(key)
    b.key("Return")
    b.find("Сквозное шифрование", timeout=20)
    dj.check(b.gone("Ключ не подошёл"), "B refused the key A showed")
    b.find(contains="Обновлено в", timeout=30)  # B's sync card shows the pass the key started
    b.screenshot("b-key-entered")
    b.key("Escape")
    b.find("Настройки", role="push button", timeout=5)


SYNC_TITLE = "Все устройства — одно целое"


def sync_switch(s, seen=None):
    return [e for e in (seen if seen is not None else s.find_all(SYNC_TITLE, via="atspi"))
            if e.name == SYNC_TITLE and e.role != "push button"]


def stored_switch(s):
    value = settings(s).get("syncDevices")
    return value.get("bool") if isinstance(value, dict) else value


def walk_sync_card(s, backend):
    """The switch off by mouse and on again by keyboard; the header by keyboard asks for a pass."""
    open_settings(s)
    s.find("Сквозное шифрование", timeout=15)
    dj.wait_until("the switch", lambda: sync_switch(s), 5)[0].click()
    s.find("Выключено — каждое устройство само по себе", timeout=5)
    dj.check(s.gone("Сквозное шифрование"), "the vault card stayed with sync off")
    dj.wait_until("the switch stored off", lambda: stored_switch(s) is False, 5)
    s.screenshot("sync-off")
    s.tab_to(pick=lambda seen: sync_switch(s, seen))
    s.key("space")
    dj.wait_until("the switch stored on", lambda: stored_switch(s) is True, 5)
    s.find("Сквозное шифрование", timeout=15)
    s.find(contains="Обновлено в", timeout=30)
    asked = len(backend.requests("syncState"))
    s.tab_to(SYNC_TITLE, role="push button", key="shift+Tab")
    s.key("Return")
    dj.wait_until("a pass asked for by the header", lambda: len(backend.requests("syncState")) > asked, 15, 0.2)
    s.key("Escape")
    s.find("Настройки", role="push button", timeout=5)


def shows_row(s, title):
    return any(e.role == "list item" for e in s.find_all(contains=title, via="atspi"))


def journey(a):
    backend = a.start_backend(lifetime=900, one_account=True, signed_in=True, slot_lifetime=SLOT_LIFETIME)
    # Past the first run; the assistant's questions answered on the device.
    cloud = {"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
             "cloudAIConsent": {"text": "device"}}

    # A: one task on disk before the start, one typed to the assistant.
    a.seed_settings(cloud)
    seed_task(a, "Позвонить Ивану")
    a.start(env=backend.program_env(), timeout=15)
    a.wait_diag(r"синхронизация: tasks v\d+, записей 1 · зашифровано", timeout=30)
    code, output = a.run("dunmar://assistant")
    dj.check(code == 0, "opening the assistant ended with %d:\n%s" % (code, output))
    a.find(contains="Напишите или скажите", timeout=15)
    ask(a, "задача купить молоко завтра")
    dj.wait_until("the typed task in A's tasks.json", lambda: task(a, "Купить молоко"), 15)
    dismiss_cloud_notice(a)
    a.wait_diag(r"синхронизация: tasks v\d+, записей 2 · зашифровано", timeout=30)
    dj.wait_until("A's vault key in its key store", lambda: vault_item(a), 15)
    key = show_key(a)

    # B: the same account, no key yet: nothing is exchanged until the key is entered.
    b = a.peer("b")
    b.seed_settings(cloud)
    b.start(env=backend.program_env(), timeout=15)
    b.wait_diag(r"синхронизация: нужен ключ шифрования", timeout=30)
    dj.check(task(b, "Купить молоко") is None, "B has A's task without the key")
    enter_key(b, key)
    milk = dj.wait_until("A's typed task in B's tasks.json", lambda: task(b, "Купить молоко"), 30)
    dj.check(task(b, "Позвонить Ивану") is not None, "A's seeded task did not reach B")
    mine = task(a, "Купить молоко")
    dj.check(milk["id"] == mine["id"] and milk.get("dueDate") == mine.get("dueDate"),
             "B's copy differs: %r / %r" % (milk, mine))
    # B may mirror the tasks into reminders of its own (a task's reminder id is
    # derived from the task, so B's equals A's); an id B holds names a reminder
    # B wrote itself, never one that only came along from A.
    def written_by_b():
        texts = "\n".join(b.calendars().values())
        ids = [t["reminderID"] for t in b.tasks_json() or [] if t.get("reminderID")]
        return all(("UID:" + rid) in texts for rid in ids) or None
    dj.wait_until("every reminder id on B naming a reminder of B's", written_by_b, 15)
    code, output = b.run("dunmar://tasks")
    dj.check(code == 0, "opening B's tasks ended with %d:\n%s" % (code, output))
    dj.row_of(b, "Купить молоко")
    dj.row_of(b, "Позвонить Ивану")
    b.screenshot("b-received")

    # On A: the milk ticked, the call deleted from its row's menu.
    code, output = a.run("dunmar://tasks")
    dj.check(code == 0, "opening A's tasks ended with %d:\n%s" % (code, output))
    dj.control_in_row(a, "Купить молоко", ("Отметить сделанным",)).click()
    dj.wait_until("the milk done on A", lambda: task(a, "Купить молоко")["done"], 10)
    dj.wait_until("the ticked task gone from the open rows",
                  lambda: not a.find_all(contains="Купить молоко", role="list item", via="atspi"), 10)
    row = dj.row_of(a, "Позвонить Ивану").at_rest()
    a.click(row.rect.x + 300, row.rect.y + row.rect.h - 30, button=3)
    a.find(contains="Удалить", timeout=5).click()
    dj.wait_until("the call deleted on A", lambda: task(a, "Позвонить Ивану") is None, 10)
    a.screenshot("a-edited")

    # B gets both at its next pass: in its file and in its window.
    dj.wait_until("the milk done on B", lambda: (task(b, "Купить молоко") or {}).get("done"), ONE_TICK, 0.5)
    dj.wait_until("the call gone on B", lambda: task(b, "Позвонить Ивану") is None, ONE_TICK, 0.5)
    dj.wait_until("B's rows follow", lambda: not shows_row(b, "Позвонить Ивану")
                  and not shows_row(b, "Купить молоко"), 15, 0.3)
    b.find("Архив · 1", role="push button", timeout=10)  # the milk, done, in the archive
    b.screenshot("b-edited")

    # And back: a task typed on B reaches A.
    code, output = b.run("dunmar://assistant")
    dj.check(code == 0, "opening B's assistant ended with %d:\n%s" % (code, output))
    b.find(contains="Напишите или скажите", timeout=15)
    ask(b, "задача отправить отчёт завтра")
    made = dj.wait_until("the task in B's tasks.json", lambda: task(b, "Отправить отчёт"), 15)
    dismiss_cloud_notice(b)
    back = dj.wait_until("B's task in A's tasks.json", lambda: task(a, "Отправить отчёт"), ONE_TICK, 0.5)
    dj.check(back["id"] == made["id"], "A's copy has another id")
    dj.row_of(a, "Отправить отчёт")
    a.screenshot("a-received")

    # Both files end equal, task by task.
    def by_id(s):
        return {t["id"]: (t["title"], t["done"]) for t in s.tasks_json() or []}
    dj.wait_until("the same tasks on both", lambda: by_id(a) == by_id(b), 15)

    # B quits; A types a task meanwhile; B's next start keeps its own and receives it.
    kept = by_id(b)
    dj.check(b.stop() == 0, "B did not quit cleanly")
    code, output = a.run("dunmar://assistant")
    dj.check(code == 0, "opening A's assistant ended with %d:\n%s" % (code, output))
    a.find(contains="Напишите или скажите", timeout=15)
    ask_for_task(a, "задача заказать пропуск завтра", "Заказать пропуск")
    dismiss_cloud_notice(a)
    a.wait_diag(r"синхронизация: tasks v\d+, записей 3 · зашифровано", timeout=30)
    b.start(env=backend.program_env(), timeout=15)
    dj.check(all(k in by_id(b) for k in kept), "B lost tasks over its restart")
    dj.wait_until("A's task in B's tasks.json after its restart", lambda: task(b, "Заказать пропуск"), 30, 0.5)
    code, output = b.run("dunmar://tasks")
    dj.check(code == 0, "opening B's tasks ended with %d:\n%s" % (code, output))
    dj.row_of(b, "Заказать пропуск")
    b.screenshot("b-restarted")

    # B types a task and is killed once the back end handed out its upload slot.
    code, output = b.run("dunmar://assistant")
    dj.check(code == 0, "opening B's assistant ended with %d:\n%s" % (code, output))
    b.find(contains="Напишите или скажите", timeout=15)
    puts = len(backend.requests("syncPut"))
    ask_for_task(b, "задача проверить склад завтра", "Проверить склад")
    dj.wait_until("B's upload under way", lambda: len(backend.requests("syncPut")) > puts, ONE_TICK, 0.02)
    os.killpg(b.program.pid, signal.SIGKILL)
    b.program.process.wait(10)
    dj.check(task(b, "Проверить склад") is not None, "the killed B lost its task")
    b.start(env=backend.program_env(), timeout=15)
    # When the kill left the slot unused, B's upload waits for it to lapse and
    # its next pass; A reads it on the pass after.
    dj.wait_until("B's task in A's tasks.json after the kill", lambda: task(a, "Проверить склад"),
                  SLOT_LIFETIME + 2 * ONE_TICK, 0.5)
    dj.wait_until("the same tasks on both after the kill", lambda: by_id(a) == by_id(b), ONE_TICK, 0.5)
    titles = [t["title"] for t in a.tasks_json()]
    dj.check(len(titles) == len(set(titles)) == 4, "A's tasks after the kill: %r" % titles)
    walk_sync_card(a, backend)
    dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")
    for s in (a, b):
        dj.check(key[7:30] not in s.diag_log(), "the key is in %s's diagnostics" % s.name)


dj.main(journey)
