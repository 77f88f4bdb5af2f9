"""The morning briefs on Friday 18 December 2026 (faketime, UTC, from 07:59:30), with the
morning slot on (the default), two tasks due that day and one overdue: the pending list
holds "dunmar.morning-brief.morning.<n>" for the work days of the coming week (Saturday
and Sunday have only overdue work, left out on days off); at 08:00 the notification
server shows "Доброе утро · 2 дела сегодня"; clicking it opens the day briefing. A
six-day work week picked in the settings lays the briefs out again: Saturday's joins."""

import datetime
import json

import briefing_seed as seed
import dunmar_journey as dj
from notification_server import Notifications

UTC = datetime.timezone.utc


def pending_briefs(s):
    text = s.read("notifications.json")
    if not text:
        return []
    return sorted(r.get("identifier", "") for r in json.loads(text).get("pending", [])
                  if r.get("identifier", "").startswith("dunmar.morning-brief."))


def briefs(*days):
    return sorted("dunmar.morning-brief.morning.%d" % n for n in days)


def journey(s):
    notifications = Notifications(s)
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}})
    seed.seed_tasks(s, [
        ("Отчёт", 3, datetime.datetime(2026, 12, 18, 12, 0, tzinfo=UTC)),
        ("Смета", 1, datetime.datetime(2026, 12, 18, 15, 0, tzinfo=UTC)),
        ("Давнее", 2, datetime.datetime(2026, 12, 15, 10, 0, tzinfo=UTC)),
    ])
    s.start(env=seed.faketime_env(datetime.datetime(2026, 12, 18, 7, 59, 30, tzinfo=UTC)), timeout=15)
    s.wait_diag(r"^запуск")

    # Friday (0), then Monday to Thursday (3 … 6).
    dj.wait_until("the week's briefs pending", lambda: pending_briefs(s) == briefs(0, 3, 4, 5, 6) or None, timeout=30)
    shown = notifications.wait("Доброе утро · 2 дела сегодня", timeout=90)
    dj.check(shown["body"] == "• Смета\n• Отчёт\nПросрочено: 1", "the brief reads %r" % shown["body"])

    notifications.click(shown)
    s.find("С чего начать", timeout=20)
    s.find("Весь день", timeout=5)
    s.find("Просрочено: Давнее", timeout=5)

    # The work schedule changed: Saturday is a work day now; Friday's brief has come.
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("График работы", role="push button", at=(200, 450)).click()
    s.find("6/1 (пн–сб)", role="push button", timeout=10).click()
    dj.wait_until("the briefs laid out again", lambda: pending_briefs(s) == briefs(1, 3, 4, 5, 6) or None, timeout=30)


dj.main(journey)
