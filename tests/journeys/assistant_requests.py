"""Typed requests to the assistant in the real window: one sets a reminder, which shows
in the reminders' calendar file, and the reply's undo takes it away again."""

import dunmar_journey as dj


def reminder_files(s):
    return [text for text in dj.file_texts(s.support_path("calendars", "*", "*.ics")).values()
            if "BEGIN:VTODO" in text]


def journey(s):
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    # Reminders need access once.
    code, output = s.run("dunmar://reminders")
    dj.check(code == 0, "opening the reminders ended with %d:\n%s" % (code, output))
    s.find(contains="Разрешить", timeout=10).click()

    code, output = s.run("dunmar://assistant")
    dj.check(code == 0, "opening the assistant ended with %d:\n%s" % (code, output))
    s.find(contains="Напишите или скажите", timeout=10)
    s.find(name="Запрос помощнику", timeout=10, via="atspi").click()
    s.type_text("напомни завтра в 10 позвонить маме")
    s.key("Return")
    s.wait_diag(r"^команда: reminder")
    dj.wait_until("the reminder's file",
                  lambda: any("SUMMARY:Позвонить маме" in t for t in reminder_files(s)), 10)
    s.screenshot("reminder-made")

    # The reply's undo.
    s.find(name="Отменить", role="push button", timeout=10, via="atspi").click()
    dj.wait_until("the reminder's file gone", lambda: not reminder_files(s), 10)
    s.find(contains="Отменил", timeout=10)
    s.screenshot("undone")


dj.main(journey)
