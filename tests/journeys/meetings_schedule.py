"""A new meeting from one typed phrase: the plans tab's "Назначить" opens the sheet;
"Встреча с Олегом завтра в 15 про диван" gives the title without the day and time and
the start tomorrow at 15:00; the contact picker adds a second person, who joins the
dossier; "Назначить" writes the event file with both people (the dossier's "Олег", whom
the phrase names, and not its "Иван", whose letters only sit inside "диван") and the
alarm 15 minutes before; the sheet closes with the save, and a moment later the invitation
signed with "myName" comes up in the share sheet, from which it is copied."""

import datetime
import os
import re

import calendar_seed as cs
import dunmar_journey as dj

PHRASE = "Встреча с Олегом завтра в 15 про диван"
TITLE = "Встреча с Олегом про диван"
CONTACT = "Мария Соколова"


def save_button(s):
    """The sheet's "Назначить": the widest of that name (the tab's own sits beneath)."""
    return max(s.find_all("Назначить", role="push button", via="atspi"), key=lambda e: e.rect.w)


def dtstart(ics):
    match = re.search(r"^DTSTART[^:\r\n]*:(\d{8}T\d{6}Z?)", ics, re.M)
    dj.check(match is not None, "no start in:\n" + ics)
    return match.group(1)


def journey(s):
    cs.seed_calendar(s, [])
    cs.seed_people(s, [("Олег", []), ("Иван", [])])
    s.seed_settings({"myName": {"text": "Сергей"}})
    contacts = s.support_path("contacts")
    os.makedirs(contacts, exist_ok=True)
    with open(os.path.join(contacts, "maria.vcf"), "w", encoding="utf-8") as f:
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Соколова;Мария;;;\r\nFN:%s\r\n"
                "TEL;TYPE=CELL:+7 916 555-12-34\r\nEND:VCARD\r\n" % CONTACT)
    s.start(timeout=20)
    dj.finish_first_run(s)
    s.find("Планы", role="push button", timeout=5).click()
    s.find("Встречи", role="heading", timeout=10)
    s.find("На неделе встреч нет", timeout=10, via="atspi")

    s.find("Назначить", role="push button", timeout=5).click()
    s.find("Новая встреча", role="heading", timeout=10)
    # The dossier's people are offered; a blank request starts in the phrase field.
    s.find("Олег", role="push button", timeout=5)
    s.find("Иван", role="push button", timeout=5)
    s.type_text(PHRASE)
    s.find(TITLE, timeout=10, via="atspi")
    tomorrow = (datetime.datetime.now().astimezone() + datetime.timedelta(days=1)).replace(
        hour=15, minute=0, second=0, microsecond=0)
    s.find(contains=", 15:00 · 60 мин", timeout=5, via="atspi")
    s.screenshot("phrase")

    # A second person from the contact book.
    s.find("Из контактов", role="push button", timeout=5).click()
    s.find(CONTACT, role="push button", timeout=10).click()
    dj.wait_until("the picker closed", lambda: not s.find_all("Добавить файл vCard", via="atspi") or None, 10)
    s.find(CONTACT, role="push button", timeout=5)  # its chip, chosen
    dj.wait_until("the contact in the dossier", lambda: CONTACT in cs.people_names(s) or None, 10)

    before = set(cs.event_files(s))
    save_button(s).click()
    # A fresh calendar may ask for access first, which shows nothing; the second tap saves.
    try:
        new = dj.wait_until("the event file", lambda: list(set(cs.event_files(s)) - before) or None, 5)
    except dj.JourneyError:
        save_button(s).click()
        new = dj.wait_until("the event file after a second tap", lambda: list(set(cs.event_files(s)) - before) or None, 5)
    ics = cs.unfolded(new[0])
    dj.check("SUMMARY:" + TITLE in ics, "the event's title:\n" + ics)
    dj.check("Участники: %s, Олег" % CONTACT in ics, "the participants line:\n" + ics)
    dj.check("Иван" not in ics, "the dossier's Иван came in:\n" + ics)
    dj.check("TRIGGER:-PT15M" in ics, "the alarm:\n" + ics)
    start = dtstart(ics)
    expected = (cs.utc(tomorrow) if start.endswith("Z") else tomorrow.strftime("%Y%m%dT%H%M%S"))
    dj.check(start == expected, "the start %s, not %s" % (start, expected))

    dj.wait_until("the sheet closed", lambda: not s.find_all("Новая встреча", role="heading", via="atspi") or None, 5)
    s.find("Скопировать", role="push button", timeout=10).click()
    invite = dj.wait_until("the invitation on the clipboard", lambda: s.clipboard() or None, 5)
    dj.check(invite.startswith("Приглашаю на встречу: " + TITLE + "\nКогда: "), "the invitation reads %r" % invite)
    dj.check(invite.endswith("\n— Сергей"), "the invitation's signature: %r" % invite)
    dj.wait_until("the share sheet closed", lambda: not s.find_all("Скопировать", role="push button", via="atspi") or None, 5)
    s.find(contains=TITLE + ", ", role="list item", timeout=10, via="atspi")
    s.screenshot("scheduled")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
