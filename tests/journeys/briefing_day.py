"""The day briefing from the sidebar on Tuesday 15 December 2026 at 09:30 (faketime, UTC):
"Сводка дня" shows the greeting and the date, "С чего начать" with the overdue task, the
urgent one of today and the next meeting, "Весь день" with the agenda, and "Смотрю, что у
вас сегодня…" until the scripted model's story, asked for with the Russian system text,
220 tokens and 0.4. Opening the briefing again asks again; with the model down the story
is built on the device."""

import datetime
import threading

import briefing_seed as seed
import dunmar_journey as dj
from scripted_model import ScriptedModel

UTC = datetime.timezone.utc
SYSTEM = ("Ты — помощник в приложении Дунмар. Скажи человеку 2–4 тёплых, но деловых предложения по-русски: "
          "что сегодня главное, с чего начать и о чём не забыть. Обращайся к человеку на «вы». Опирайся только "
          "на список. Без приветствия, без списков и эмодзи.")
STORY = "Начните с отчёта: он уже просрочен. Смету сдайте до вечера, а в 14:30 планёрка."
WAITING = "Смотрю, что у вас сегодня…"


def open_briefing(s):
    s.find("Сводка дня", timeout=15).click()
    s.find("С чего начать", timeout=15)


def leave_briefing(s):
    s.find("Понятно", role="push button", timeout=10).click()
    dj.check(s.gone("Весь день", timeout=10), "the briefing stayed after «Понятно»")


def journey(s):
    model = ScriptedModel(STORY)
    model.hold = threading.Event()
    model.use_in(s)
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}})
    seed.seed_tasks(s, [
        ("Отчёт", 2, datetime.datetime(2026, 12, 14, 10, 0, tzinfo=UTC)),
        ("Смета", 1, datetime.datetime(2026, 12, 15, 17, 0, tzinfo=UTC)),
        ("Без срока", 1, None),
    ])
    seed.seed_meetings(s, [("standup", "Планёрка", datetime.datetime(2026, 12, 15, 14, 30, tzinfo=UTC), 30)])
    s.start(env=seed.faketime_env(datetime.datetime(2026, 12, 15, 9, 30, tzinfo=UTC)), timeout=15)
    s.wait_diag(r"^запуск")

    open_briefing(s)
    s.find("Доброе утро", timeout=10)
    s.find("Вт, 15 декабря 2026", timeout=5)
    s.find(WAITING, timeout=10)
    for line in ("Просрочено: Отчёт", "Срочно сегодня: Смета", "В 14:30 — Планёрка"):
        s.find(line, timeout=10)
    dj.check(not s.find_all("Срочно сегодня: Без срока", via="atspi"), "a task without a due date was listed")
    s.find("Весь день", timeout=5)
    dj.wait_until("the agenda names the meeting and the tasks", lambda: [
        e for e in s.find_all(contains="Планёрка", via="atspi") if "Смета" in e.name], timeout=10)

    # The request: the agenda as the user text, the Russian system text, 220 tokens, 0.4.
    dj.wait_until("the story asked for", lambda: len(model.requests) == 1 or None, timeout=30)
    request = model.requests[0]
    dj.check(request["messages"][0]["content"] == SYSTEM, "the system text was %r" % request["messages"][0]["content"])
    dj.check("Планёрка" in request["messages"][1]["content"], "the user text was %r" % request["messages"][1]["content"])
    dj.check(request["max_tokens"] == 220, "max tokens %r" % request["max_tokens"])
    dj.check(abs(request["temperature"] - 0.4) < 1e-6, "temperature %r" % request["temperature"])
    dj.check(s.find_all(WAITING, via="atspi"), "the waiting text went before the story came")
    model.hold.set()
    s.find(STORY, timeout=30)
    dj.check(s.gone(WAITING, timeout=5), "the waiting text stayed beside the story")
    s.screenshot("briefing")

    # Opened again: asked again.
    leave_briefing(s)
    open_briefing(s)
    dj.wait_until("the story asked for again", lambda: len(model.requests) == 2 or None, timeout=30)
    s.find(STORY, timeout=30)

    # The model down: the story made on the device.
    model.status = 500
    leave_briefing(s)
    open_briefing(s)
    s.find("Сегодня 1 встреча и 2 срока. Начните с этого: просрочено: Отчёт.", timeout=30)
    model.close()


dj.main(journey)
