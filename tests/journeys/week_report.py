"""The week report on a Friday: with the program's clock started (faketime, UTC) on Friday
18 December 2026 at 16:59:20 and two tasks done that week, one "dunmar.week-report" waits
for 17:00; at 17:00 the notification server shows "Отчёт недели готов" and its click opens
the report. The scripted model is down at first: the failure line and "Пересобрать" show;
with the model back, "Пересобрать" asks again, "Подвожу итоги…" shows while the reply is
held, then the summary, the focus steps and the figures. "Отправить текстом" puts the
report's text in the share sheet (copied to the clipboard); "PDF" twice leaves two files
that pdftotext reads; with the scratch folder blocked "PDF" says "Отчёт не сохранился".
Closed, the report comes back through the link dunmar://week."""

import datetime
import glob
import json
import os
import shutil
import subprocess
import threading
import faketime
import uuid

import dunmar_journey as dj
from notification_server import Notifications
from scripted_model import ScriptedModel

SINCE_2001 = 978307200
UTC = datetime.timezone.utc
REPLY = ("ИТОГ:\nНеделя прошла ровно: закрыты отчёт и смета.\nФОКУС:\n"
         "1. Закрыть договор\n2. Позвонить Олегу\n3. Собрать планёрку")


class HeldModel(ScriptedModel):
    """The scripted model whose replies wait while `held` is cleared."""

    def __init__(self, answer):
        self.held = threading.Event()
        self.held.set()
        self._reply = answer
        super().__init__(answer)

    @property
    def answer(self):
        self.held.wait(120)
        return self._reply

    @answer.setter
    def answer(self, value):
        self._reply = value


def seed_done_tasks(s):
    def done(title, when):
        moment = when.timestamp() - SINCE_2001
        return {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
                "due": "Без срока", "priority": 2, "done": True, "doneAt": moment, "createdAt": moment - 3600,
                "isFresh": False, "dueSuggested": False}
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump([done("Отчёт", datetime.datetime(2026, 12, 14, 10, 0, tzinfo=UTC)),
                   done("Смета", datetime.datetime(2026, 12, 16, 12, 0, tzinfo=UTC))], f, ensure_ascii=False)


def pending_reports(s):
    text = s.read("notifications.json")
    if not text:
        return []
    return [r for r in json.loads(text).get("pending", []) if r.get("identifier") == "dunmar.week-report"]


def exports(s):
    return sorted(glob.glob(os.path.join(s.home, "cache", "Dunmar", "scratch", "week-report", "*", "*.pdf")))


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, timeout=30).stdout.decode()


def close_share_sheet(s):
    s.key("Escape")
    dj.wait_until("the share sheet gone", lambda: not s.find_all(name="Отправить письмом", via="atspi") or None, 10)


def journey(s):
    notifications = Notifications(s)
    model = HeldModel(REPLY)
    model.status = 500
    model.use_in(s)
    seed_done_tasks(s)
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}})
    env = faketime.env(zone="UTC", FAKETIME="@2026-12-18 16:59:20")
    s.start(env=env, timeout=15)
    s.wait_diag(r"^запуск")

    # Before five: one request, for 17:00 that day.
    waiting = dj.wait_until("the week report pending", lambda: pending_reports(s) or None, timeout=20)
    dj.check(len(waiting) == 1, "pending: %r" % waiting)
    shown = notifications.wait("Отчёт недели готов", timeout=90)
    dj.check("три шага" in shown["body"], "the notification reads %r" % shown["body"])
    dj.wait_until("nothing pending once shown", lambda: not pending_reports(s) or None, timeout=10)

    notifications.click(shown)
    s.find(name="Неделя", timeout=15)
    s.find(contains="18 декабря", timeout=5)
    # The figures are the device's own: two tasks done.
    s.find(name="дела сделано", timeout=5)
    s.find(name="Дела", timeout=5)

    # The model is down.
    s.find(contains="Модель не ответила — цифры посчитаны на устройстве.", timeout=60)
    rebuild = s.find(name="Пересобрать", role="push button", timeout=5)
    s.screenshot("failed")

    # Back, held: the waiting line, then the summary.
    model.status = 200
    model.held.clear()
    asked = len(model.requests)
    rebuild.click()
    s.find(name="Подвожу итоги…", timeout=15)
    dj.wait_until("the model asked again", lambda: len(model.requests) > asked or None, timeout=15)
    request = model.requests[-1]
    dj.check(request.get("max_tokens") == 900 and abs(request.get("temperature", 0) - 0.3) < 1e-6,
             "the request: %r" % {k: request.get(k) for k in ("max_tokens", "temperature")})
    model.held.set()
    s.find(contains="Неделя прошла ровно", timeout=30)
    s.find(name="Позвонить Олегу", timeout=5)
    s.find(name="Фокус на следующую неделю".upper(), timeout=5)
    dj.check(s.gone("Подвожу итоги…", timeout=5), "the waiting line stayed")
    s.screenshot("summary")

    # The text.
    s.find(name="Отправить текстом", role="push button", timeout=5).click()
    s.find(name="Скопировать", timeout=10).click()
    text = dj.wait_until("the report on the clipboard",
                         lambda: (lambda t: t if t and t.startswith("Отчёт недели · ") else None)(s.clipboard()), 10)
    dj.check("Неделя прошла ровно" in text and "Фокус на следующую неделю:" in text, "the text: %r" % text)

    # Two PDFs of one week: two files.
    for round in (1, 2):
        s.find(name="PDF", role="push button", timeout=5).click()
        dj.wait_until("export %d written" % round, lambda: len(exports(s)) == round or None, 15)
        s.find(name="Сохранить как…", timeout=10)
        close_share_sheet(s)
    for path in exports(s):
        read = pdf_text(path)
        # Section titles are drawn in capitals.
        for wanted in ("ОТЧЁТ НЕДЕЛИ", "Фокус на следующую неделю", "Составлено в Дунмаре · стр. 1", "дела сделано"):
            dj.check(wanted.upper() in read.upper(), "%s lacks %r:\n%s" % (os.path.basename(path), wanted, read))

    # A scratch folder that takes nothing: the program makes its mode 0700 again before
    # each export, so a file stands where the exports' folder goes.
    folder = os.path.join(s.home, "cache", "Dunmar", "scratch", "week-report")
    shutil.move(folder, folder + ".kept")
    with open(folder, "w") as f:
        f.write("в пути файл")
    s.find(name="PDF", role="push button", timeout=5).click()
    dj.check(s.notice("Отчёт не сохранился", timeout=10), "no notice of the failed PDF")
    os.remove(folder)
    shutil.move(folder + ".kept", folder)
    dj.check(len(exports(s)) == 2, "a file came of the failed export")

    # Closed, and back through the link.
    s.key("Escape")
    dj.check(s.gone("Отправить текстом", timeout=10), "the report did not close")
    code, output = s.run("dunmar://week", env=env)
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    s.find(name="Отправить текстом", role="push button", timeout=15)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
