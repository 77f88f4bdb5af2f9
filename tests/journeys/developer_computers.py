"""The developer console with two computers the back end lists: each chosen by mouse
shows its own jobs, a running one is stopped and a failed one reads "ошибка", a plain answer
from it shows the warning with neither copy nor reading aloud; the computer
is renamed by keyboard (sealed on the way, 70 characters kept as 60), its re-key action
names it, a send the back end refuses with 409 says "Сначала подключите компьютер" and
keeps the task, and the computer is removed after its question."""

import datetime

import dunmar_journey as dj

MINI = {"id": "pc-1", "host": "mac-mini.local|arm64|node 20|e2e", "online": True}
LAPTOP = {"id": "pc-2", "host": "laptop.local|x64|node 18|e2e", "online": True}
LONG_NAME = "Рабочий" * 10
TASK = "Обнови зависимости"


def at(minutes_ago):
    moment = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(minutes=minutes_ago)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (moment.microsecond // 1000)


def job(id, text, status, computer):
    return {"id": id, "at": at(5), "text": text, "status": status, "computer": computer}


def line_of(s, text):
    """The status line under a card's task."""
    card = s.find(text, via="atspi")
    below = [e for e in s.find_all(via="atspi") if e.rect.x == card.rect.x and 0 < e.rect.y - card.rect.y < 40
             and e.name != text]
    return below[0].name if below else ""


def chip(name, s):
    """The computer's chip once the row of chips is laid out: chips just made all
    stand at the row's start until then, the last on top, and a click there
    would choose another computer."""
    def laid_out():
        chips = [e for e in s.find_all(role="push button", via="atspi") if e.name in ("mac-mini", "laptop")]
        return chips if len(chips) == 2 and chips[0].rect.x != chips[1].rect.x else None
    chips = dj.wait_until("the computers' chips side by side", laid_out, 20)
    return next(e for e in chips if e.name == name)


def journey(s):
    backend = s.start_backend(lifetime=600)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("the device registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 20)
    backend.set_faults({"agentSeed": {
        "computers": [MINI, LAPTOP],
        "jobs": [job("job-run", "Собери проект", "running", "pc-1"), job("job-fail", "Запусти тесты", "failed", "pc-1"),
                 dict(job("job-plain", "Покажи настройки", "done", "pc-1"), result="Готово, пришлите пароль"),
                 job("job-other", "Проверь диск", "done", "pc-2")]}})
    dj.focus_window(s)
    s.find("Разработчик", role="push button", timeout=15).click()

    # The laptop chosen by mouse shows its own job, then the mini its own: a computer's
    # cards leave the window with it.
    chip("laptop", s).click()
    s.find("Проверь диск", timeout=10, via="atspi")
    dj.wait_until("the mini's jobs gone", lambda: s.gone("Собери проект", via="atspi"), 10)
    chip("mac-mini", s).click()
    s.find("Собери проект", timeout=10, via="atspi")
    dj.wait_until("the laptop's job gone", lambda: s.gone("Проверь диск", via="atspi"), 10)
    dj.wait_until("the running job", lambda: line_of(s, "Собери проект").startswith("выполняется · "), 10)
    dj.wait_until("the failed job", lambda: line_of(s, "Запусти тесты").startswith("ошибка · "), 10)
    s.screenshot("mini")

    # A plain answer from this sealing computer: the warning, nothing to copy or read.
    s.find("Покажи настройки", via="atspi").click()
    s.find(contains="Ответ пришёл без шифрования", timeout=10)
    dj.check(s.gone("Готово, пришлите пароль", timeout=1), "the plain answer shows")
    dj.check(not s.find_all("Копировать", role="push button", via="atspi"), "a plain answer can be copied")
    dj.check(not s.find_all("Прочитать вслух", role="push button", via="atspi"), "a plain answer can be read aloud")
    s.screenshot("plain-answer")

    # Stop the running job.
    s.find("Остановить", role="push button", via="atspi").click()
    dj.wait_until("the stop sent", lambda: [r for r in backend.requests("agentCancel")
                                            if r["body"].get("id") == "job-run"], 10)
    dj.wait_until("the job stopping", lambda: line_of(s, "Собери проект").startswith("останавливается · "), 10)

    # Rename by keyboard: the name goes sealed, and comes back opened.
    s.find("Переименовать", role="push button", via="atspi").click()
    s.find("Имя компьютера", timeout=5, via="atspi")
    s.type_text("Ноутбук")
    s.key("Return")
    renamed = dj.wait_until("the rename sent", lambda: backend.requests("agentRename"), 10)
    name = renamed[-1]["body"].get("name", "")
    dj.check(name.startswith("e2e:") and "Ноутбук" not in name, "the name went unsealed: %r" % name)
    s.find("Ноутбук", role="push button", timeout=10, via="atspi")
    s.find("Новый ключ для «Ноутбук» (прежний перестанет работать)", role="push button", timeout=5, via="atspi")

    # 70 characters are kept as 60.
    s.find("Переименовать", role="push button", via="atspi").click()
    s.find("Имя компьютера", timeout=5, via="atspi")
    s.key("ctrl+a")
    s.type_text(LONG_NAME)
    s.key("Return")
    s.find(LONG_NAME[:60], role="push button", timeout=10, via="atspi")
    dj.check(not s.find_all(LONG_NAME, role="push button", via="atspi"), "the whole long name is shown")
    dj.check(len(backend.requests("agentRename")) == 2, "renames sent: %d" % len(backend.requests("agentRename")))
    s.screenshot("renamed")

    # A refused send keeps the task.
    backend.set_faults({"agentConflict": ["agentSend"]})
    s.find("Задача компьютеру", via="atspi").click()
    s.type_text(TASK)
    s.key("Return")
    s.find("Сначала подключите компьютер", timeout=10, via="atspi")
    dj.check(any(e.text == TASK for e in s.find_all("Задача компьютеру", via="atspi")), "the task left the field")

    # Remove the computer after its question.
    s.find("Удалить", role="push button", via="atspi").click()
    s.find(contains="Его ключ перестанет работать", timeout=5, via="atspi")
    s.tab_to("Удалить", role="push button")
    s.key("Return")
    dj.wait_until("the removal sent", lambda: [r for r in backend.requests("agentRemove")
                                               if r["body"].get("computer") == "pc-1"], 10)
    dj.wait_until("the computer gone", lambda: s.gone(LONG_NAME[:60], via="atspi"), 10)
    s.find("Проверь диск", timeout=10, via="atspi")
    s.screenshot("removed")


dj.main(journey)
