"""A due reminder goes to the helper's panel, Thursday 15:00 (UTC): with the panel
hidden, "Позвонить Борису", due at 15:00, pops it with "Напоминание · 15:00" and the
title, while the window shows no alert card of its own. "Готово" on the panel answers
"Отметил в Напоминаниях", completes the reminder in its file, and the panel hides
2.5 s later. The second reminder, due at 15:10, pops it again; "+10 мин" moves it ten
minutes on and keeps it open."""

import datetime
import os
import re

import calendar_seed as cs
import dunmar_journey as dj
import helper_panel as hp
import moving_clock

START = datetime.datetime(2027, 3, 18, 15, 0, 20, tzinfo=datetime.timezone.utc)  # a Thursday
CALL = ("call-boris", "Позвонить Борису", datetime.datetime(2027, 3, 18, 15, 0, tzinfo=datetime.timezone.utc))
REPORT = ("send-report", "Отправить отчёт", datetime.datetime(2027, 3, 18, 15, 10, tzinfo=datetime.timezone.utc))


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
    found = re.search(r"^DUE[^:\r\n]*:(\d{8}T\d{4})", text, re.M)
    return found.group(1) if found else None


def no_alert_card(s, title):
    cards = [e for e in s.find_all(contains=title, via="atspi") if e.role == "alert"]
    dj.check(not cards, "the window shows an alert card of its own: %r" % cards)


def panel_button(s, name):
    """The panel's choice `name`, inside the smaller of the program's two windows (the
    choices read as text, so the window's own buttons of the same name stay apart)."""
    def found():
        shown = sorted(hp.windows(s), key=lambda w: w["rect"].w * w["rect"].h)
        if len(shown) != 2:
            return None
        return next((e for e in s.find_all(name, role="label", via="atspi")
                     if shown[0]["rect"].contains(e.rect)), None)
    return dj.wait_until("the panel's «%s»" % name, found, dj.deadline(5))


def journey(s):
    clock = moving_clock.MovingClock(s, START)
    hp.seed(s, remindersAccessGranted={"bool": True})
    seed_reminders(s, [CALL, REPORT])
    s.start(env=clock.env(), timeout=20)
    s.wait_diag(r"^настольный помощник: готов", timeout=dj.deadline(20))
    hp.panel_shown(s, False, timeout=1)

    # The reminders are checked every 20 s.
    s.find(contains="Напоминание · 15:00", timeout=dj.deadline(40), via="atspi")
    s.find(contains=CALL[1], timeout=dj.deadline(5), via="atspi")
    hp.panel_shown(s, True)
    s.wait_diag(r"^настольный помощник: напоминание$", timeout=dj.deadline(5))
    no_alert_card(s, CALL[1])
    s.screenshot("reminder")

    panel_button(s, "Готово").click()
    s.find("Отметил в Напоминаниях", timeout=dj.deadline(5), via="atspi")
    dj.wait_until("the reminder completed", lambda: "STATUS:COMPLETED" in reminder_file(s, CALL[0]), dj.deadline(10))
    hp.panel_shown(s, False, timeout=10)
    no_alert_card(s, CALL[1])

    # 15:10: the report is due; its "+10 мин" moves it on.
    clock.set(REPORT[2] + datetime.timedelta(seconds=5))
    s.find(contains="Напоминание · 15:10", timeout=dj.deadline(40), via="atspi")
    hp.panel_shown(s, True)
    no_alert_card(s, REPORT[1])
    before = clock.now()
    panel_button(s, "+10 мин").click()
    s.find("Напомню через 10 минут", timeout=dj.deadline(5), via="atspi")
    after = clock.now()
    on = {(t + datetime.timedelta(minutes=10)).strftime("%Y%m%dT%H%M") for t in (before, after)}
    dj.wait_until("the reminder moved to %s" % sorted(on), lambda: due_minute(reminder_file(s, REPORT[0])) in on,
                  dj.deadline(10))
    dj.check("STATUS:NEEDS-ACTION" in reminder_file(s, REPORT[0]), "the snoozed reminder is not open")
    hp.panel_shown(s, False, timeout=10)
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")


dj.main(journey)
