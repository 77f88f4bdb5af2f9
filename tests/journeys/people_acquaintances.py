"""Acquaintances in the team tab's people strip: the first one added through the empty
card and the sheet by mouse, the second by keyboard alone, a third from a vCard file
opened with the program and picked in the contact picker. Each step is checked in
people.json, and the strip still shows them after a restart."""

import datetime
import json
import os

import dunmar_journey as dj


def people(s):
    text = s.read("people.json")
    return json.loads(text) if text else None


def person_named(s, name, check=lambda p: True, timeout=5):
    """The record of `name` in people.json once `check` holds for it."""
    def found():
        data = people(s)
        if not data:
            return None
        records = data if isinstance(data, list) else data.get("people", [])
        return next((p for p in records if p.get("name") == name and check(p)), None)
    return dj.wait_until("%s in people.json" % name, found, timeout)


def sheet_open(s, timeout=10):
    return s.sees("Новое знакомство", timeout=timeout)


def sheet_closed(s):
    """True once the sheet's heading has left the window."""
    return s.gone("Новое знакомство", via="atspi")


def journey(s):
    s.start(timeout=10)
    s.wait_diag(r"^запуск")
    # Reminders access first, so that a follow-up gets its reminder.
    code, output = s.run("dunmar://reminders")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    s.find(contains="Разрешить", timeout=10).click()
    s.find(contains="позвонить в ПЭК", timeout=10)
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))

    # An empty dossier: the inviting card opens the sheet; Escape closes it, storing nothing.
    s.find("Деловые знакомства", role="push button", timeout=10).click()
    dj.check(sheet_open(s), "the empty card did not open the sheet")
    s.screenshot("sheet-empty")
    s.key("Escape")
    dj.check(sheet_closed(s), "Escape did not close the sheet")
    dj.check(people(s) in (None, []), "closing the sheet stored something")

    # By mouse: the card, a name, "Через 3 дня", "Сохранить".
    s.find("Деловые знакомства", role="push button", timeout=5).click()
    dj.check(sheet_open(s), "the sheet did not open again")
    s.find("Имя и фамилия", timeout=5).click()
    s.type_text("Анна Петрова")
    s.find("Компания", timeout=5).click()
    s.type_text("Ромашка")
    s.find("Через 3 дня", timeout=5).click()
    s.screenshot("sheet-filled")
    s.find("Сохранить", role="push button", timeout=5).click()
    anna = person_named(s, "Анна Петрова", lambda p: "followUp" in p)
    dj.check(anna.get("company") == "Ромашка", "the company was not stored: %r" % anna)
    dj.check("followUp" in anna, "the follow-up was not set: %r" % anna)
    dj.check(sheet_closed(s), "saving did not close the sheet")
    s.find("Анна Петрова", role="push button", timeout=5)
    # The follow-up's reminder: "Связаться: …" three days on, at the default hour (9:00).
    due = (datetime.date.today() + datetime.timedelta(days=3)).strftime("%Y%m%dT090000")
    dj.wait_until("the reminder to get in touch", lambda: next(
        (t for t in s.calendars().values() if "SUMMARY:Связаться: Анна Петрова" in t and due in t), None), 5)
    s.screenshot("strip-one")

    # By keyboard: the focus came back to "Знакомство"; Return opens the sheet with the
    # focus in the name field.
    s.find("Знакомство", role="push button", timeout=5)
    dj.focus_window(s)
    s.key("Return")
    dj.check(sheet_open(s, timeout=5), "Return on \"Знакомство\" did not open the sheet")
    s.type_text("Борис Козлов")
    # name → "Из контактов" → company → role → place → note → the five chips → "Сохранить"
    for _ in range(4):
        s.key("Tab")
    s.type_text("Expo 2026")
    s.key("Tab")  # the note
    s.key("Tab")  # the chips: "Завтра"
    s.key("Tab")  # "Через 3 дня"
    s.key("Tab")  # "Через неделю"
    s.key("Tab")  # "Через месяц"
    s.key("space")
    s.key("Tab")
    s.key("Tab")
    s.key("Return")
    boris = person_named(s, "Борис Козлов", lambda p: "followUp" in p)
    dj.check(boris.get("metWhere") == "Expo 2026", "the place was not stored: %r" % boris)
    dj.check("followUp" in boris, "the follow-up was not set: %r" % boris)
    dj.check(sheet_closed(s), "saving from the keyboard did not close the sheet")
    s.find("Борис Козлов", role="push button", timeout=5)

    # A vCard file opened with the program lands in the contact book.
    card = os.path.join(s.root, "vera.vcf")
    with open(card, "w", encoding="utf-8") as f:
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Смирнова;Вера;;;\r\nFN:Вера Смирнова\r\n"
                "TEL;TYPE=HOME:+7 495 000-00-00\r\nTEL;TYPE=CELL:8 (916) 111-22-33\r\n"
                "EMAIL:vera@example.org\r\nEND:VCARD\r\n")
    code, output = s.run(card)
    dj.check(code == 0, "opening the vCard file ended with %d:\n%s" % (code, output))
    s.wait_diag(r"^контакты: добавлено 1", timeout=10)

    # Picked in the sheet's contact picker; Escape first closes only the picker.
    s.find("Знакомство", role="push button", timeout=5).click()
    dj.check(sheet_open(s), "the sheet did not open for the contact")
    s.find("Из контактов", role="push button", timeout=5).click()
    s.find("Вера Смирнова", role="push button", timeout=10)
    s.screenshot("picker")
    s.key("Escape")
    dj.wait_until("the picker closed", lambda: not s.find_all("Вера Смирнова", role="push button", via="atspi"), 5)
    dj.check(sheet_open(s, timeout=1), "Escape in the picker closed the sheet too")
    s.find("Из контактов", role="push button", timeout=5).click()
    s.find("Вера Смирнова", role="push button", timeout=10).click()
    s.find("Открепить", role="push button", timeout=5)  # the contact row came in
    s.screenshot("picked")
    s.find("Сохранить", role="push button", timeout=5).click()
    vera = person_named(s, "Вера Смирнова")
    dj.check(vera.get("phone") == "79161112233", "the mobile number was not stored: %r" % vera)
    dj.check(vera.get("email") == "vera@example.org", "the e-mail was not stored: %r" % vera)
    dj.check(sheet_closed(s), "saving the picked contact did not close the sheet")

    # Kept after a restart, newest first.
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")
    s.start(timeout=10)
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start after the restart ended with %d:\n%s" % (code, output))
    for name in ("Вера Смирнова", "Борис Козлов", "Анна Петрова"):
        s.find(name, role="push button", timeout=10)
    dj.check(not s.sees("Деловые знакомства", timeout=0.5), "the empty card shows beside the dossiers")


dj.main(journey)
