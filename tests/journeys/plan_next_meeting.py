"""The coming meetings on the plans tab and the next meeting from a plan: the tab lists
the seeded timed meetings (not the all-day one) with time, day, people and place, and
its "Назначить" opens an empty new-meeting sheet; from the plan the sheet opens with the
named speakers only (no "Я", no "Голос 3") and the phrase "Следующая встреча: <title>";
"Назначить" writes an event file with the participants line and an alarm 15 minutes
before, the invitation comes up in the share sheet, from which it is copied, and the new
meeting joins the tab's list."""

import datetime
import subprocess

import calendar_seed
import dunmar_journey as dj
import plan_store as ps


def seed_calendar(s):
    """A timed meeting in two hours with a person and a place, an all-day event of
    today and a meeting tomorrow at 11:00; returns the first's start, local."""
    folder = calendar_seed.calendar_folder(s)
    now = datetime.datetime.now().astimezone().replace(second=0, microsecond=0)
    review = now + datetime.timedelta(hours=2)
    tomorrow = (now + datetime.timedelta(days=1)).replace(hour=11, minute=0)
    day = lambda t: t.strftime("%Y%m%d")

    def event(uid, lines):
        calendar_seed.write_event(folder, uid, lines, stamp=now)

    event("review", calendar_seed.timed(review, 60) + ["SUMMARY:Обзор квартала", "LOCATION:Переговорная",
                                                      "ATTENDEE;CN=Иван Петров:mailto:ivan@example.org"])
    event("holiday", ["DTSTART;VALUE=DATE:" + day(now), "DTEND;VALUE=DATE:" + day(now + datetime.timedelta(days=1)),
                      "SUMMARY:Отпуск Ольги"])
    event("sales", calendar_seed.timed(tomorrow, 60) + ["SUMMARY:Разбор продаж"])
    return now, review


def upcoming_block(s, now, review):
    """The plans tab's coming meetings, and its "Назначить"."""
    s.find("Планы", role="push button", timeout=5).click()
    s.find("Встречи", role="heading", timeout=10)
    # (The today pane beside the page lists it too, in its own words.)
    row = s.find(contains="Обзор квартала, ", role="list item", timeout=10, via="atspi")
    day = "сегодня" if review.date() == now.date() else "завтра"
    dj.check(row.name == "%d:%02d, %s, Обзор квартала, Иван Петров · Переговорная" % (review.hour, review.minute, day),
             "the meeting's row reads %r" % row.name)
    sales = s.find(contains="Разбор продаж", role="list item", timeout=5, via="atspi")
    dj.check(", завтра, " in sales.name, "tomorrow's row reads %r" % sales.name)
    dj.check(sales.name.startswith("11:00, "), "tomorrow's row reads %r" % sales.name)
    dj.check(row.rect.y < sales.rect.y, "the rows are out of order")
    dj.check(not s.find_all(contains="Отпуск Ольги, ", via="atspi"), "an all-day event is listed")
    s.screenshot("upcoming")

    s.find("Назначить", role="push button", timeout=5).click()
    s.find("Новая встреча", role="heading", timeout=10)
    s.find("Встреча", timeout=5)  # the title of an empty phrase without people
    # The picker: a day on, then back.
    when = s.find(contains="День и время: ", role="push button", timeout=5)
    first = when.name
    when.click()
    s.find("Днём позже", role="push button", timeout=5).click()
    later = dj.wait_until("the start a day on", lambda: [e.name for e in s.find_all(
        contains="День и время: ", role="push button", via="atspi") if e.name != first] or None, 5)[0]
    s.screenshot("a day on")
    back = s.find("Днём раньше", role="push button", timeout=5)
    back.click()
    dj.wait_until("the start back", lambda: s.find_all(first, role="push button", via="atspi") or None, 5)
    dj.check(later != first, "the day did not move")
    s.screenshot("empty sheet")
    s.key("Escape")
    dj.wait_until("the sheet closed", lambda: not s.find_all("Новая встреча", role="heading", via="atspi") or None, 5)


def journey(s):
    m = ps.planning()
    ps.seed(s, [m])
    now, review = seed_calendar(s)
    s.start(timeout=10)
    dj.finish_first_run(s)
    upcoming_block(s, now, review)
    ps.open_plan(s, dj, m)
    before = set(calendar_seed.event_files(s))

    ps.choose_share(s, "Назначить следующую встречу")
    s.find("Новая встреча", role="heading", timeout=10)
    s.find("Марина", role="push button", timeout=5)
    s.find("Олег", role="push button", timeout=5)
    dj.check(not s.find_all("Я", role="push button", via="atspi") and not s.find_all("Голос 3", role="push button", via="atspi"),
             "the default voices or the user are offered")
    s.find(contains="Следующая встреча: " + m["title"], timeout=5)
    s.screenshot("sheet")

    s.find("Назначить", role="push button", timeout=5).click()
    # A fresh calendar may ask for access first, which shows nothing; the second tap saves.
    try:
        new = dj.wait_until("the event file", lambda: list(set(calendar_seed.event_files(s)) - before), 5)
    except dj.JourneyError:
        s.find("Назначить", role="push button", timeout=5).click()
        new = dj.wait_until("the event file after a second tap", lambda: list(set(calendar_seed.event_files(s)) - before), 5)
    ics = calendar_seed.unfolded(new[0])
    dj.check("Следующая встреча" in ics, "the event's title:\n" + ics)
    dj.check("Участники: Марина, Олег" in ics, "the participants line:\n" + ics)
    dj.check("TRIGGER:-PT15M" in ics, "the alarm:\n" + ics)

    s.find("Скопировать", role="push button", timeout=10).click()
    invite = dj.wait_until("the invitation on the clipboard", lambda: subprocess.run(
        ["xclip", "-o", "-selection", "clipboard"], capture_output=True, env=s.env, timeout=5).stdout.decode("utf-8"), 5)
    dj.check(invite.startswith("Приглашаю на встречу: Следующая встреча"), "the invitation reads %r" % invite)
    dj.wait_until("the sheet closed", lambda: not s.find_all("Новая встреча", role="heading", via="atspi") or None, 5)
    s.screenshot("scheduled")

    # The new meeting joins the coming meetings.
    s.find("Планы", role="push button", timeout=5).click()
    s.find(contains="Следующая встреча: " + m["title"] + ", ", role="list item", timeout=10, via="atspi")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
