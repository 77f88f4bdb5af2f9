"""The notifications page on Friday 18 December 2026 at 10:00 (faketime, UTC) with two
tasks due that day, one on Saturday, one overdue and two done that week. A fresh
install shows 9:00, "Утро" and "Каждый день" chosen and the switches on (the nudges
stored off by the harness). "Вечер"
by mouse lays the evening briefs out; "Утро" by keyboard takes the mornings away;
without a slot the day chips take no choice; "Отчёт недели" off takes
"dunmar.week-report" away; "Сроки поручений мне" off is stored."""

import datetime
import json
import os
import uuid

import briefing_seed as seed
import dunmar_journey as dj

UTC = datetime.timezone.utc


SWITCHES = ("Подсказки помощника при входе", "За час до встречи", "Сроки поручений мне", "Отчёт недели · пятница 17:00")


def seed_tasks(s):
    def task(title, priority, due=None, done_at=None):
        row = {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
               "due": "Без срока", "priority": priority, "done": done_at is not None,
               "createdAt": seed.stamp(datetime.datetime(2026, 12, 1, 9, 0, tzinfo=UTC)),
               "isFresh": False, "dueSuggested": False}
        if due is not None:
            row["dueDate"] = seed.stamp(due)
        if done_at is not None:
            row["doneAt"] = seed.stamp(done_at)
        return row
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump([task("Отчёт", 3, due=datetime.datetime(2026, 12, 18, 12, 0, tzinfo=UTC)),
                   task("Смета", 1, due=datetime.datetime(2026, 12, 18, 15, 0, tzinfo=UTC)),
                   task("Дача", 3, due=datetime.datetime(2026, 12, 19, 10, 0, tzinfo=UTC)),
                   task("Давнее", 2, due=datetime.datetime(2026, 12, 15, 10, 0, tzinfo=UTC)),
                   task("Договор", 2, done_at=datetime.datetime(2026, 12, 14, 10, 0, tzinfo=UTC)),
                   task("Планёрка", 2, done_at=datetime.datetime(2026, 12, 16, 12, 0, tzinfo=UTC))],
                  f, ensure_ascii=False)


def pending(s, prefix):
    text = s.read("notifications.json")
    if not text:
        return []
    return sorted(r["identifier"] for r in json.loads(text).get("pending", [])
                  if r.get("identifier", "").startswith(prefix))


def briefs(mornings=(), evenings=()):
    return sorted(["dunmar.morning-brief.morning.%d" % n for n in mornings]
                  + ["dunmar.morning-brief.evening.%d" % n for n in evenings])


def stored(s, key):
    prefs = s.read("Preferences", "ru.talvek.dunmar.json")
    if not prefs:
        return None
    value = json.loads(prefs).get(key)
    return None if value is None else next(iter(value.values()))


def lays_out(s, what, want):
    dj.wait_until(what, lambda: pending(s, "dunmar.morning-brief.") == want or None, timeout=30)


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}})
    seed_tasks(s)
    s.start(env=seed.faketime_env(datetime.datetime(2026, 12, 18, 10, 0, tzinfo=UTC)), timeout=15)
    s.wait_diag(r"^запуск")
    # Friday is 0: its morning has gone; Sunday is a day off with only overdue work.
    lays_out(s, "the morning briefs pending", briefs(mornings=(1, 3, 4, 5, 6)))
    dj.wait_until("the week report pending", lambda: pending(s, "dunmar.week-report") or None, timeout=30)

    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Уведомления", role="push button", at=(200, 450)).click()
    s.find("Сводка дел", timeout=10, via="atspi")
    left = s.window["rect"].x + 401
    chosen = {e.name for e in s.find_all(role="push button", via="atspi") if e.checked and e.rect.x >= left}
    # The harness stores the mascot's nudges off (they would move the page); the rest is as installed.
    dj.check(chosen == {"9:00", "Утро 8:00", "Каждый день"} | set(SWITCHES[1:]), "a fresh install shows %r chosen" % chosen)
    switches = [e for e in s.find_all(role="push button", via="atspi") if e.name in SWITCHES]
    dj.check(len(switches) == 4, "the four switches: %r" % [(e.name, e.checked) for e in switches])
    dj.check(not s.find_all(contains="Пока они приходят, только когда Дунмар открыт", via="atspi"),
             "the note on closed-app messages shows before the back end has spoken")
    s.screenshot("fresh")

    # "Вечер" by mouse: the evening briefs join.
    s.find("Вечер 19:00", role="push button", timeout=5).click()
    lays_out(s, "the evening briefs laid out", briefs(mornings=(1, 3, 4, 5, 6), evenings=(0, 2, 3, 4, 5, 6)))

    # "Утро" by keyboard: the mornings go.
    s.tab_to("Утро 8:00", role="push button")
    s.key("space")
    lays_out(s, "the morning briefs taken away", briefs(evenings=(0, 2, 3, 4, 5, 6)))

    # The last slot off: nothing pending, and the day chips take no choice.
    s.find("Вечер 19:00", role="push button", timeout=5).click()
    lays_out(s, "no briefs", [])
    dj.wait_until("no slot chosen", lambda: stored(s, "briefSlots") == [] or None, timeout=10)
    s.find("По будням", role="push button", timeout=5).click()
    s.find("Показать сводку сейчас", role="push button", timeout=5)
    dj.check(stored(s, "briefDays") in (None, "daily"), "a day chip took a choice: %r" % stored(s, "briefDays"))
    s.screenshot("no-slots")

    # The week report off takes its notification away.
    report = s.find("Отчёт недели · пятница 17:00", role="push button", timeout=5)
    report.click()
    dj.wait_until("the week report taken away", lambda: not pending(s, "dunmar.week-report") or None, timeout=30)
    # The preferences reach their file a moment after the change that lays the notices out.
    dj.wait_until("weekReportPush stored off", lambda: stored(s, "weekReportPush") is False or None, timeout=10)

    # The deadline reminders' switch by keyboard.
    s.tab_to("Сроки поручений мне", role="push button")
    s.key("space")
    dj.wait_until("the deadline switch stored", lambda: stored(s, "deadlineNudges") is False or None, timeout=10)
    s.screenshot("switched")


dj.main(journey)
