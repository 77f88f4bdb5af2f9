"""The day briefing opened at 00:23 (faketime, UTC) greets the night, not the morning:
"Доброй ночи", and no "Доброе утро" anywhere in the window."""

import datetime

import briefing_seed as seed
import dunmar_journey as dj

UTC = datetime.timezone.utc


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}})
    s.start(env=seed.faketime_env(datetime.datetime(2026, 12, 15, 0, 23, tzinfo=UTC)), timeout=15)
    s.wait_diag(r"^запуск")
    s.find("Сводка дня", timeout=15).click()
    s.find("Доброй ночи", timeout=10)
    s.find("Вт, 15 декабря 2026", timeout=5)
    dj.check(not s.find_all(contains="Доброе утро", via="atspi"), "the night briefing says «Доброе утро»")
    s.screenshot("night")


dj.main(journey)
