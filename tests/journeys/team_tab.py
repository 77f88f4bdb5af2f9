"""The assignments tab in the real window: a task written with its due words, the
recipient after Return, "Только записать"; the row under the person's section and in
team.json, kept by a restart; pinned and unpinned by swipe and by keyboard; ticked into
the archive and back by mouse and by keyboard; one more handed out from the keyboard
through the share sheet; withdrawn from the row menu."""

import datetime
import json
import time

import dunmar_journey as dj

EPOCH = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
TITLE = "Отчёт по продажам"
SHORT_DAYS = ["Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"]


def team(s):
    text = s.read("team.json")
    return json.loads(text) if text else []


def record(s):
    for d in team(s):
        if d["title"] == TITLE:
            return d
    return None


def wait_record(s, what, check, timeout=5):
    return dj.wait_until(what, lambda: (lambda d: d if d is not None and check(d) else None)(record(s)), timeout)


def local_date(stored):
    return (EPOCH + datetime.timedelta(seconds=stored)).astimezone().date()


def due_label(day):
    """The short label the program gives a due day (as its dueLabel)."""
    count = (day - datetime.datetime.now().astimezone().date()).days
    if count == 0:
        return "Сегодня"
    if count == 1:
        return "Завтра"
    if 1 < count <= 6:
        return SHORT_DAYS[day.weekday()]
    return None


def open_tab(s):
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))


def swipe_right(s, title):
    row = dj.row_of(s, title).at_rest()
    y = row.rect.y + row.rect.h // 2
    s.drag((row.rect.x + 30, y), (row.rect.x + 30 + int(row.rect.w * 0.6), y))


def focus_row(s, title):
    """A tap on the row's text gives the row the keyboard (where the row came to rest)."""
    row = dj.row_of(s, title).at_rest()
    s.click(row.rect.x + 90, row.rect.y + row.rect.h // 2)


def journey(s):
    s.start(timeout=10)
    dj.finish_first_run(s)
    open_tab(s)
    dj.check(s.sees("Поручений пока нет", timeout=10), "the empty tab shows no empty card")
    s.screenshot("empty")

    # Compose: the task with its due words, Return to the recipient, the name.
    s.find("Что сделать", timeout=10, via="atspi").click()
    s.type_text("отчёт по продажам до пятницы")
    s.key("Return")
    s.type_text("Dazi")
    s.find("Только записать", role="push button", timeout=5, via="atspi")
    # The due chip shows the coming Friday.
    today = datetime.datetime.now().astimezone().date()
    friday = today + datetime.timedelta(days=(4 - today.weekday()) % 7 or 7)
    for day in (friday, today) if today.weekday() == 4 else (friday,):
        label = due_label(day)
        if label and s.sees(label, timeout=2, via="atspi"):
            break
    else:
        raise dj.JourneyError("no due chip for Friday in the composer")
    s.screenshot("composed")
    clicked = time.monotonic()
    s.find("Только записать", role="push button", timeout=5, via="atspi").click()
    d = wait_record(s, "the assignment in team.json", lambda d: d["person"] == "Dazi")
    dj.check("due" in d and local_date(d["due"]).weekday() == 4, "the due day is not a Friday: %r" % d)
    dj.check("sentAt" not in d, "«Только записать» sent the assignment")
    dj.check(s.notice("Поручено: Dazi", since=clicked), "no notice after «Только записать»")
    dj.row_of(s, TITLE)
    s.find("Dazi", role="push button", timeout=5, via="atspi")  # the person's section
    s.screenshot("recorded")

    # A restart keeps it.
    dj.check(s.stop() == 0, "the program did not end cleanly")
    s.start(timeout=10)
    open_tab(s)
    dj.row_of(s, TITLE)

    # Pin and unpin by swipe.
    swipe_right(s, TITLE)
    wait_record(s, "pinned by swipe", lambda d: d.get("pinned") is True)
    dj.check(s.sees("Закреплено", timeout=5), "no «Закреплено» section after the pin")
    swipe_right(s, TITLE)
    wait_record(s, "unpinned by swipe", lambda d: "pinned" not in d)

    # Pin and unpin by keyboard.
    focus_row(s, TITLE)
    s.key("p")
    wait_record(s, "pinned by keyboard", lambda d: d.get("pinned") is True)
    focus_row(s, TITLE)
    s.key("p")
    wait_record(s, "unpinned by keyboard", lambda d: "pinned" not in d)

    # Done into the archive by mouse, back by keyboard.
    dj.control_in_row(s, TITLE, ("Отметить сделанным",)).click()
    wait_record(s, "ticked", lambda d: d["done"] is True)
    s.find(contains="Архив", role="push button", timeout=5, via="atspi").click()
    dj.row_of(s, TITLE)
    s.screenshot("archive")
    focus_row(s, TITLE)
    s.key("space")
    wait_record(s, "unticked by keyboard", lambda d: d["done"] is False)
    focus_row(s, TITLE)
    s.key("space")
    wait_record(s, "ticked by keyboard", lambda d: d["done"] is True)
    # The archive folded when it emptied: open it again.
    s.find(contains="Архив", role="push button", timeout=5, via="atspi").click()
    dj.row_of(s, TITLE)
    dj.control_in_row(s, TITLE, ("Снять отметку",)).click()
    wait_record(s, "unticked by mouse", lambda d: d["done"] is False)

    # "Поручить" from the keyboard to someone outside the team: the share sheet,
    # "Скопировать", and the assignment counts as sent.
    s.find("Что сделать", timeout=5, via="atspi").click()
    s.type_text("позвонить в банк")
    s.key("Return")
    s.type_text("Dazi")
    s.key("Return")
    s.find("Скопировать", role="push button", timeout=10, via="atspi").click()
    dj.check(s.notice("Отправлено: Dazi"), "no notice after the copy")
    sent = dj.wait_until("the second assignment sent", lambda: next(
        (d for d in team(s) if d["title"] == "Позвонить в банк" and "sentAt" in d), None), 5)
    dj.check(sent.get("shareURL", "").startswith("https://dunmar.app/t/"), "no task link: %r" % sent)
    dj.row_of(s, "Позвонить в банк")
    s.screenshot("sent")

    # Withdrawn from the row menu.
    dj.row_of(s, TITLE).click(button=3)
    s.find(contains="Удалить", timeout=3).click()
    dj.wait_until("the assignment withdrawn", lambda: record(s) is None, 5)


dj.main(journey)
