"""A reminder is added, completed, reopened from the archive, edited and deleted in the
real window, with the mouse and with the keyboard; the editor opens from a row and closes
by Escape, by a click on the backdrop and by a drag. A day said in number words
(«двадцать пятого мая в 10») is the reminder's due. Each step is checked in the
reminder's calendar file."""

import datetime
import re

import dunmar_journey as dj


def calendar_files(s):
    return dj.file_texts(s.support_path("calendars", "*", "*.ics"))


def one_file(s, what, check, timeout=5):
    def found():
        files = [text for text in calendar_files(s).values() if "BEGIN:VTODO" in text]
        return files[0] if len(files) == 1 and check(files[0]) else None
    return dj.wait_until(what, found, timeout)


def check_of(s, title):
    """The check circle in the row showing `title`."""
    return dj.control_in_row(s, title, ("Отметить", "Снять отметку"))


def click_row(s, title, button=1):
    row = dj.row_of(s, title).at_rest()
    s.click(row.rect.x + 300, row.rect.y + row.rect.h - 30, button=button)


def editor_open(s, timeout=10):
    return s.sees("Не повторять", timeout=timeout)


def editor_closed(s):
    """True once the editor's "Не повторять" has left the window."""
    return s.gone("Не повторять")


def journey(s):
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    code, output = s.run("dunmar://reminders")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    s.find(contains="Разрешить", timeout=10).click()

    # Add with the keyboard.
    s.find(contains="позвонить в ПЭК", timeout=10).click()
    s.type_text("купить хлеб")
    s.key("Return")
    s.find(contains="Купить хлеб", timeout=5)
    one_file(s, "the new reminder's file", lambda t: "SUMMARY:Купить хлеб" in t and "NEEDS-ACTION" in t)
    s.screenshot("added")

    # Complete with the mouse: the check circle.
    check_of(s, "Купить хлеб").click()
    one_file(s, "the reminder completed", lambda t: "STATUS:COMPLETED" in t)
    s.screenshot("completed")

    # Reopen from the archive.
    s.find(contains="Архив", role="push button", timeout=5, via="atspi").click()
    check_of(s, "Купить хлеб").click()
    one_file(s, "the reminder reopened", lambda t: "STATUS:COMPLETED" not in t)
    s.screenshot("reopened")

    # The editor from a click on the row; closed by Escape.
    click_row(s, "Купить хлеб")
    dj.check(editor_open(s), "a click on the row did not open the editor")
    s.screenshot("editor")
    s.key("Escape")
    dj.check(editor_closed(s), "Escape did not close the editor")

    # Edit the title, then close by a click on the backdrop.
    click_row(s, "Купить хлеб")
    dj.check(editor_open(s), "the editor did not open again")
    # The title field is the lower of the two lines showing the title (the row is above).
    # Clicked once the card has risen and stopped: a click on a moving card misses.
    field = s.at_rest("the editor's title field",
                      lambda: (lambda found: [max(found, key=lambda e: e.rect.y)] if len(found) > 1 else [])(
                          s.find_all(contains="Купить хлеб", via="ocr")), 5)[0]
    field.click()
    s.key("ctrl+a")
    s.type_text("Купить молоко")
    s.key("Return")
    one_file(s, "the edited title", lambda t: "SUMMARY:Купить молоко" in t)
    s.click(1100, 300)  # beside the card, inside the window
    dj.check(editor_closed(s), "a click on the backdrop did not close the editor")

    # Open once more and close by a drag down.
    click_row(s, "Купить молоко")
    dj.check(editor_open(s), "the editor did not open for the drag")
    top = s.find(contains="Напоминание", timeout=3)
    s.drag(top.rect.center, (top.rect.center[0], top.rect.center[1] + 500))
    dj.check(editor_closed(s), "a drag down did not close the editor")

    # The keyboard on the row: Space completes, Space again reopens, Delete deletes.
    s.find(contains="позвонить в", timeout=5).click()  # the field's prompt; OCR may drop the capitals
    s.key("Tab")
    s.key("space")
    one_file(s, "completed from the keyboard", lambda t: "STATUS:COMPLETED" in t)
    s.find(contains="Архив", role="push button", timeout=5, via="atspi")
    s.screenshot("keyboard-completed")
    # Reopen from the archive with the mouse, then delete from the keyboard.
    check_of(s, "Купить молоко").click()
    one_file(s, "reopened again", lambda t: "STATUS:COMPLETED" not in t)
    s.find(contains="позвонить в", timeout=5).click()  # the field's prompt; OCR may drop the capitals
    s.key("Tab")
    s.key("Delete")
    dj.wait_until("the reminder's file gone",
                  lambda: not any("BEGIN:VTODO" in t for t in calendar_files(s).values()), 5)

    # A day said in number words: 25 May at 10:00, this year's while it is still ahead.
    s.find(contains="позвонить в", timeout=5).click()  # the field's prompt; OCR may drop the capitals
    s.type_text("напомни двадцать пятого мая в 10 сдать отчёт")
    s.key("Return")
    today = datetime.date.today()
    may = datetime.date(today.year, 5, 25)
    may = may if may >= today else datetime.date(today.year + 1, 5, 25)
    worded = one_file(s, "the reminder of a day in words", lambda t: "SUMMARY:Напомни сдать отчёт" in t)
    due = re.search(r"^DUE[^:\n]*:(\S+)$", worded, re.M)
    dj.check(due and due.group(1).startswith(may.strftime("%Y%m%dT100000")),
             "the reminder is not due on %s at 10:00:\n%s" % (may, worded))
    s.find(contains="Напомни сдать отчёт", timeout=5)
    s.screenshot("day-in-words")
    click_row(s, "Напомни сдать отчёт", button=3)
    s.find(contains="Удалить", timeout=3).click()
    dj.wait_until("the worded reminder's file gone",
                  lambda: not any("BEGIN:VTODO" in t for t in calendar_files(s).values()), 5)

    # Add another and delete it with the row menu.
    s.find(contains="позвонить в", timeout=5).click()  # the field's prompt; OCR may drop the capitals
    s.type_text("полить цветы")
    s.key("Return")
    one_file(s, "the second reminder", lambda t: "SUMMARY:Полить цветы" in t)
    click_row(s, "Полить цветы", button=3)
    s.find(contains="Удалить", timeout=3).click()
    dj.wait_until("the second reminder's file gone",
                  lambda: not any("BEGIN:VTODO" in t for t in calendar_files(s).values()), 5)
    s.screenshot("deleted")

    # Access once granted is kept: after a restart the list shows without asking.
    s.find(contains="позвонить в", timeout=5).click()  # the field's prompt; OCR may drop the capitals
    s.type_text("проверить доступ")
    s.key("Return")
    one_file(s, "the kept reminder", lambda t: "SUMMARY:Проверить доступ" in t)
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")
    s.start(timeout=10)
    code, output = s.run("dunmar://reminders")
    dj.check(code == 0, "the second start after the restart ended with %d:\n%s" % (code, output))
    s.find(contains="Проверить доступ", timeout=10)
    dj.check(not s.sees("Разрешить", timeout=1), "the restart asked for reminders access again")


dj.main(journey)
