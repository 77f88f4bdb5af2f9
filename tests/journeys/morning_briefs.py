"""The morning briefs on Friday 18 December 2026 (faketime, UTC, from 07:59:30) with the
morning and evening slots on, two tasks due that day, one on Saturday and one overdue.
The pending list holds "dunmar.morning-brief.<slot>.<n>" for the coming week, save the
briefs whose day is a day off with only overdue work (Sunday's morning, Saturday's
evening about Sunday); Friday's evening one reads "На завтра · 1 дело завтра". At 08:00
the notification server shows "Доброе утро · 2 дела сегодня"; clicking it opens the day
briefing. "Каждый день" picked in the settings' work schedule lays the briefs out again:
Sunday's come, Friday's morning one has gone off."""

import datetime
import json

import briefing_seed as seed
import dunmar_journey as dj
from notification_server import Notifications

UTC = datetime.timezone.utc


def pending(s):
    text = s.read("notifications.json")
    if not text:
        return []
    return [r for r in json.loads(text).get("pending", [])
            if r.get("identifier", "").startswith("dunmar.morning-brief.")]


def pending_briefs(s):
    return sorted(r["identifier"] for r in pending(s))


def briefs(mornings, evenings):
    return sorted(["dunmar.morning-brief.morning.%d" % n for n in mornings]
                  + ["dunmar.morning-brief.evening.%d" % n for n in evenings])


def journey(s):
    notifications = Notifications(s)
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True},
                     "briefSlots": {"list": [{"text": "morning"}, {"text": "evening"}]}})
    seed.seed_tasks(s, [
        ("Отчёт", 3, datetime.datetime(2026, 12, 18, 12, 0, tzinfo=UTC)),
        ("Смета", 1, datetime.datetime(2026, 12, 18, 15, 0, tzinfo=UTC)),
        ("Дача", 3, datetime.datetime(2026, 12, 19, 10, 0, tzinfo=UTC)),
        ("Давнее", 2, datetime.datetime(2026, 12, 15, 10, 0, tzinfo=UTC)),
    ])
    s.start(env=seed.faketime_env(datetime.datetime(2026, 12, 18, 7, 59, 30, tzinfo=UTC)), timeout=15)
    s.wait_diag(r"^запуск")

    # Friday is 0; Saturday and Sunday are days off (Monday to Friday work).
    week = briefs(mornings=(0, 1, 3, 4, 5, 6), evenings=(0, 2, 3, 4, 5, 6))
    dj.wait_until("the week's briefs pending", lambda: pending_briefs(s) == week or None, timeout=30)
    evening = next(r for r in pending(s) if r["identifier"] == "dunmar.morning-brief.evening.0")
    dj.check(evening.get("title") == "На завтра · 1 дело завтра", "Friday's evening brief reads %r" % evening.get("title"))

    shown = notifications.wait("Доброе утро · 2 дела сегодня", timeout=90)
    dj.check(shown["body"] == "• Смета\n• Отчёт\nПросрочено: 1", "the brief reads %r" % shown["body"])

    notifications.click(shown)
    s.find("С чего начать", timeout=20)
    s.find("Весь день", timeout=5)
    s.find("Просрочено: Давнее", timeout=5)

    # Every day a work day: Sunday's briefs join; Friday's morning one has gone off.
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("График работы", role="push button", at=(200, 450)).click()
    s.find("Каждый день", role="push button", timeout=10).click()
    every_day = briefs(mornings=(1, 2, 3, 4, 5, 6), evenings=(0, 1, 2, 3, 4, 5, 6))
    dj.wait_until("the briefs laid out again", lambda: pending_briefs(s) == every_day or None, timeout=30)


dj.main(journey)
