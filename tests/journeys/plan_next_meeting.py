"""The next meeting from a plan: the new-meeting sheet opens with the named speakers
only (no "Я", no "Голос 3") and the phrase "Следующая встреча: <title>"; "Назначить"
writes an event file with the participants line and an alarm 15 minutes before, and the
invitation comes up in the share sheet, from which it is copied."""

import glob
import os
import subprocess
import time

import dunmar_journey as dj
import plan_store as ps


def event_files(s):
    return glob.glob(s.support_path("calendars", "*", "*.ics"))


def unfolded(path):
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\r\n ", "").replace("\n ", "")
    # iCalendar escapes commas and semicolons in text values.
    return text.replace("\\,", ",").replace("\\;", ";")


def journey(s):
    m = ps.planning()
    ps.seed(s, [m])
    s.start(timeout=10)
    dj.finish_first_run(s)
    ps.open_plan(s, dj, m)
    before = set(event_files(s))

    ps.choose_share(s, "Назначить следующую встречу")
    s.find("Новая встреча", role="heading", timeout=10)
    s.find("Марина", role="push button", timeout=5)
    s.find("Олег", role="push button", timeout=5)
    dj.check(not s.find_all("Я", role="push button", via="atspi") and not s.find_all("Голос 3", role="push button", via="atspi"),
             "the default voices or the user are offered")
    s.find(contains="Следующая встреча: " + m["title"], timeout=5)
    s.screenshot("sheet")

    s.find("Назначить", role="push button", timeout=5).click()
    # A fresh calendar may ask for access first; the second tap saves.
    time.sleep(1)
    if not set(event_files(s)) - before:
        s.find("Назначить", role="push button", timeout=5).click()
    new = dj.wait_until("the event file", lambda: list(set(event_files(s)) - before), 5)
    ics = unfolded(new[0])
    dj.check("Следующая встреча" in ics, "the event's title:\n" + ics)
    dj.check("Участники: Марина, Олег" in ics, "the participants line:\n" + ics)
    dj.check("TRIGGER:-PT15M" in ics, "the alarm:\n" + ics)

    s.find("Скопировать", role="push button", timeout=10).click()
    invite = dj.wait_until("the invitation on the clipboard", lambda: subprocess.run(
        ["xclip", "-o", "-selection", "clipboard"], capture_output=True, env=s.env, timeout=5).stdout.decode("utf-8"), 5)
    dj.check(invite.startswith("Приглашаю на встречу: Следующая встреча"), "the invitation reads %r" % invite)
    dj.wait_until("the sheet closed", lambda: not s.find_all("Новая встреча", role="heading") or None, 5)
    s.screenshot("scheduled")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
