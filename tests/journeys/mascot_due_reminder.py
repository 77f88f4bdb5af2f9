"""A due reminder's alert card over the mascot's nudge, on Thursday at 15:00 (UTC).
"Позвонить Борису" was due at 14:59: its card under the header reads "14:59" with
"+10 мин" and "Готово". Six minutes later the window becomes active again, and the nudge for
"Отправить отчёт" at 17:05, now within two hours, is chosen and remembered, but the
alert keeps the place. "+10 мин" by
mouse moves the reminder to the minute ten minutes on (its file says so) and lets the
nudge show. At 17:05 "Отправить отчёт" is due in turn, and its "Готово", pressed from the
keyboard, completes it."""

import datetime
import json
import os
import re

import calendar_seed as cs
import dunmar_journey as dj
import moving_clock

START = datetime.datetime(2027, 3, 18, 15, 0, tzinfo=datetime.timezone.utc)  # a Thursday
CALL = ("call-boris", "Позвонить Борису", START - datetime.timedelta(minutes=1))
REPORT = ("send-report", "Отправить отчёт", START + datetime.timedelta(hours=2, minutes=5))
NUDGE = "В 17:05 — «Отправить отчёт»"


def seed_reminders(s, reminders):
    """The local list "Напоминания", made the default, with each (uid, title, due) open."""
    folder = cs.local_calendar(s, "personal", "Напоминания", "reminders")
    for uid, title, due in reminders:
        with open(os.path.join(folder, uid + ".ics"), "w", encoding="utf-8") as f:
            f.write("\r\n".join(["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//journey//EN", "BEGIN:VTODO",
                                 "UID:" + uid, "DTSTAMP:" + cs.utc(START), "SUMMARY:" + title,
                                 "DUE:" + cs.utc(due), "STATUS:NEEDS-ACTION", "END:VTODO", "END:VCALENDAR", ""]))


def reminder_file(s, uid):
    return cs.unfolded(s.support_path("calendars", "personal", uid + ".ics"))


def due_minute(text):
    """The reminder's due time to the minute, as "YYYYMMDDTHHMM" (UTC), or None."""
    found = re.search(r"^DUE[^:\r\n]*:(\d{8}T\d{4})", text, re.M)
    return found.group(1) if found else None


def alert_card(s, title, timeout):
    """The alert card of `title`: the banner holding "+10 мин" and "Готово"."""
    def found():
        cards = [e for e in s.find_all(contains=title, via="atspi") if e.role == "alert"]
        buttons = {b.name: b for b in s.find_all(role="push button", via="atspi")
                   if b.name in ("+10 мин", "Готово") and any(c.rect.contains(b.rect) for c in cards)}
        return (cards[0], buttons) if len(buttons) == 2 else None
    return dj.wait_until("the alert card of «%s»" % title, found, timeout)


def alert_gone(s):
    dj.wait_until("the alert card gone", lambda: not s.find_all("+10 мин", role="push button", via="atspi"), 5)


def nudge_remembered(s):
    path = os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")
    try:
        with open(path, encoding="utf-8") as f:
            return "nudgeShown-rem-" + REPORT[0] in json.load(f)
    except (FileNotFoundError, ValueError):
        return False


def journey(s):
    clock = moving_clock.MovingClock(s, START)
    s.seed_settings({"onboarded": {"bool": True}, "nudges": {"bool": True},
                     "remindersAccessGranted": {"bool": True}})
    seed_reminders(s, [CALL, REPORT])
    # The window's card is for a reminder the helper's panel cannot take: here the
    # program runs without the helper's plug-in.
    s.start(env=dict(clock.env(), DUNMAR_HELPER_PLUGIN=""), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)

    # The reminders are checked every 20 s. The report, 2 h 5 min away, is no nudge yet.
    card, buttons = alert_card(s, CALL[1], 40)
    dj.check([e for e in s.find_all("14:59", via="atspi") if card.rect.contains(e.rect)],
             "the alert card shows no «14:59»")
    dj.check(not nudge_remembered(s), "a nudge was chosen at the start")
    # Six minutes on it is within two hours: the window, active again, chooses its
    # nudge, but the alert holds the banner.
    clock.move(6 * 60)
    s.minimise()
    s.wait_diag(r"в фоне", timeout=10)
    s.restore()
    dj.focus_window(s)
    dj.wait_until("the nudge for «%s» remembered" % REPORT[1], lambda: nudge_remembered(s), 15)
    dj.check(not s.find_all(NUDGE, via="atspi"), "the nudge shows beside the alert")
    s.screenshot("alert")

    before = clock.now()
    buttons["+10 мин"].click()
    dj.check(s.notice("Отложено · через 10 минут", timeout=10), "no notice of the snooze")
    after = clock.now()
    on = {(t + datetime.timedelta(minutes=10)).strftime("%Y%m%dT%H%M") for t in (before, after)}
    dj.wait_until("the reminder moved to %s" % sorted(on), lambda: due_minute(reminder_file(s, CALL[0])) in on, 10)
    dj.check("STATUS:NEEDS-ACTION" in reminder_file(s, CALL[0]), "the snoozed reminder is not open")
    # With the alert gone the nudge has the banner.
    s.find(NUDGE, timeout=10, via="atspi")
    alert_gone(s)
    s.screenshot("nudge")

    # 17:05: the report is due.
    clock.set(REPORT[2] + datetime.timedelta(seconds=5))
    alert_card(s, REPORT[1], 40)
    s.tab_to("Готово", role="push button")
    s.key("space")
    dj.check(s.notice("Готово · " + REPORT[1], timeout=10), "no notice of the completion")
    dj.wait_until("the report completed", lambda: "STATUS:COMPLETED" in reminder_file(s, REPORT[0]), 10)
    alert_gone(s)
    dj.check("STATUS:NEEDS-ACTION" in reminder_file(s, CALL[0]), "the snoozed reminder did not stay open")
    s.screenshot("done")


if __name__ == "__main__":
    dj.main(journey)
