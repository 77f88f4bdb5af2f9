"""The person card opened from the people strip over a seeded people.json: a follow-up
chosen by mouse and by keyboard, a note added by mouse and by keyboard, a field edited,
a conflicting contact from the book answered all three ways and detached, "Позвонить"
and "Написать SMS" reaching stub handlers of tel: and sms:, and the dossier deleted after
its question. Each step is checked in people.json."""

import datetime
import json
import os
import urllib.parse
import uuid

import dunmar_journey as dj

EPOCH = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
ANNA = str(uuid.uuid4()).upper()
OLEG = str(uuid.uuid4()).upper()


def seconds(moment):
    return (moment - EPOCH).total_seconds()


def local_midnight(days_ahead):
    """The start of the local day `days_ahead` days from today, as stored."""
    today = datetime.datetime.now().astimezone().date()
    day = today + datetime.timedelta(days=days_ahead)
    return seconds(datetime.datetime.combine(day, datetime.time()).astimezone())


def seed(s):
    now = seconds(datetime.datetime.now(datetime.timezone.utc))
    people = [
        {"id": ANNA, "name": "Анна Петрова", "company": "Ромашка", "role": "", "email": "anna@example.org",
         "phone": "79160000001",
         "metWhere": "Форум", "notes": [], "createdAt": now - 60, "followUp": local_midnight(-1)},
        {"id": OLEG, "name": "Олег Сидоров", "company": "", "role": "", "email": "",
         "metWhere": "", "notes": [], "createdAt": now - 120},
    ]
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump(people, f, ensure_ascii=False)


def install_stub_handlers(s):
    """A program for tel: and sms: in the private XDG folders that records its argument."""
    record = os.path.join(s.root, "opened.txt")
    script = os.path.join(s.root, "stub-handler.sh")
    with open(script, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % record)
    os.chmod(script, 0o755)
    apps = os.path.join(s.user_home, ".local", "share", "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "dunmar-stub-phone.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Stub phone\nExec=%s %%u\n"
                "MimeType=x-scheme-handler/tel;x-scheme-handler/sms;\nNoDisplay=true\n" % script)
    config = os.path.join(s.user_home, ".config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/tel=dunmar-stub-phone.desktop\n"
                "x-scheme-handler/sms=dunmar-stub-phone.desktop\n")
    return record


def opened_links(record):
    try:
        with open(record, encoding="utf-8") as f:
            return f.read().split()
    except FileNotFoundError:
        return []


def people(s):
    text = s.read("people.json")
    return {p["id"]: p for p in json.loads(text)} if text else {}


def anna_where(s, what, check, timeout=5):
    return dj.wait_until(what, lambda: (lambda p: p if p is not None and check(p) else None)(people(s).get(ANNA)),
                         timeout)


def pick_contact(s):
    """The card's "Прикрепить контакт", then the book's contact; the conflict question comes up."""
    s.find("Прикрепить контакт", role="push button", timeout=5).click()
    s.find(contains="Сергеевна", role="push button", timeout=10, via="atspi").click()
    s.find("В контакте другой номер или почта", timeout=5)


def question_gone(s, title):
    """Waits for the card's question to close (its answer is taken by then)."""
    dj.wait_until("the question %r closed" % title, lambda: not s.find_all(title, role="label", via="atspi"), 5)


def open_card(s):
    """The card opens from the strip of the team tab."""
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    s.find(contains="Анна", role="push button", timeout=10, via="atspi").click()
    s.find("Что важно помнить", timeout=10)


def journey(s):
    seed(s)
    record = install_stub_handlers(s)
    s.start(timeout=10)
    dj.finish_first_run(s)
    open_card(s)
    dj.check(s.sees("Связался ✓", timeout=5), "the due follow-up has no «Связался ✓»")
    dj.check(s.sees("Форум", timeout=3), "the «Знакомство» block does not show where they met")
    s.screenshot("card")

    # A follow-up by mouse: a week ahead.
    s.find("Через неделю", role="push button", timeout=5).click()
    # The notice lives about two seconds: look for it before waiting on the file.
    dj.check(s.notice("Напомню связаться"), "no notice after choosing a follow-up")
    anna_where(s, "the follow-up a week ahead", lambda p: p.get("followUp") == local_midnight(7))
    # By keyboard: the chip before it, "Завтра".
    s.key("shift+Tab")
    s.key("space")
    anna_where(s, "the follow-up tomorrow", lambda p: p.get("followUp") == local_midnight(1))
    dj.check(s.sees("Убрать", timeout=5), "a follow-up ahead has no «Убрать»")
    s.find("Убрать", role="push button", timeout=5).click()
    anna_where(s, "the follow-up removed", lambda p: "followUp" not in p)

    # A note by mouse.
    s.find("Что важно помнить", timeout=5).click()
    s.type_text("Любит чай")
    s.find("Добавить заметку", role="push button", timeout=5).click()
    anna_where(s, "the first note", lambda p: [n["text"] for n in p["notes"]] == ["Любит чай"])
    # A note by keyboard: type, Tab to the add button, Return.
    s.find("Что важно помнить", timeout=5).click()
    s.type_text("Call back in May")
    s.key("Tab")
    s.key("Return")
    anna_where(s, "the second note after the first",
               lambda p: [n["text"] for n in p["notes"]] == ["Любит чай", "Call back in May"])
    s.screenshot("notes")

    # An edited field: the menu's "Изменить", then the role.
    s.find("Ещё", role="push button", timeout=5).click()
    s.find("Изменить", timeout=5).click()
    s.find("Должность", timeout=5).click()
    s.type_text("CEO")
    anna_where(s, "the role typed", lambda p: p["role"] == "CEO")
    s.screenshot("edited")

    # "Позвонить" by mouse dials the stored number; "Написать SMS" from the keyboard greets by the first name.
    s.find("Позвонить", role="push button", timeout=5).click()
    dj.wait_until("the tel: link at the stub handler",
                  lambda: "tel:+79160000001" in opened_links(record), 10)
    s.tab_to("Написать SMS", role="push button")  # past the other tiles and "Пригласить"
    s.key("Return")
    dj.wait_until("the sms: link at the stub handler",
                  lambda: any(l.startswith("sms:+79160000001?body=") for l in opened_links(record)), 10)
    body = next(l for l in opened_links(record) if l.startswith("sms:"))
    greeting = urllib.parse.unquote(body.split("body=", 1)[1])
    dj.check(greeting == "Анна, добрый день!", "the SMS greeting was %r" % greeting)

    # A contact from the book whose number differs: "Отмена", "Оставить записанные", then
    # "Взять из контакта" from the keyboard; "Открепить" takes back what came from it.
    card = os.path.join(s.root, "anna.vcf")
    with open(card, "w", encoding="utf-8") as f:
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Петрова;Анна Сергеевна;;;\r\nFN:Анна Сергеевна Петрова\r\n"
                "TEL;TYPE=CELL:8 (916) 000-00-02\r\nEMAIL:anna.p@example.org\r\nEND:VCARD\r\n")
    code, output = s.run(card)
    dj.check(code == 0, "opening the vCard file ended with %d:\n%s" % (code, output))
    s.wait_diag(r"^контакты: добавлено 1", timeout=10)
    pick_contact(s)
    s.screenshot("conflict")
    s.find("Отмена", role="push button", timeout=5).click()
    question_gone(s, "В контакте другой номер или почта")
    # The card shows the model at once; the file follows from the writer.
    dj.check(not s.find_all("Открепить", role="push button", via="atspi"), "«Отмена» attached the contact")
    anna = people(s)[ANNA]
    dj.check("contact" not in anna and anna.get("phone") == "79160000001", "«Отмена» changed the dossier: %r" % anna)
    pick_contact(s)
    s.find("Оставить записанные", role="push button", timeout=5).click()
    anna_where(s, "the contact attached, the recorded number kept",
               lambda p: "contact" in p and p.get("phone") == "79160000001" and p.get("email") == "anna@example.org")
    s.find("Открепить", role="push button", timeout=5).click()
    anna_where(s, "the contact detached, the recorded number kept",
               lambda p: "contact" not in p and p.get("phone") == "79160000001")
    pick_contact(s)
    s.key("Return")  # the first answer has the focus: "Взять из контакта"
    anna_where(s, "the contact's number and e-mail taken",
               lambda p: "contact" in p and p.get("phone") == "79160000002" and p.get("email") == "anna.p@example.org")
    s.find("Открепить", role="push button", timeout=5).click()
    anna_where(s, "the contact's number and e-mail gone with it",
               lambda p: "contact" not in p and "phone" not in p and p.get("email") == "")
    s.screenshot("detached")

    # Deletion: the menu's "Удалить", Escape keeps the dossier; then confirmed by keyboard.
    s.find("Ещё", role="push button", timeout=5).click()
    s.find("Удалить", timeout=5).click()
    dj.check(s.sees("Удалить Анна Петрова?", timeout=5), "no delete question")
    s.key("Escape")
    question_gone(s, "Удалить Анна Петрова?")
    dj.check(ANNA in people(s), "Escape on the question deleted the dossier")
    dj.check(s.sees("Анна Петрова", timeout=3), "Escape on the question closed the card")
    s.find("Ещё", role="push button", timeout=5).click()
    s.find("Удалить", timeout=5).click()
    s.find("Удалить Анна Петрова?", timeout=5)
    s.key("Return")
    dj.wait_until("the dossier gone from people.json", lambda: ANNA not in people(s) and OLEG in people(s), 5)
    dj.check(s.gone("Что важно помнить"), "the card stayed open after the deletion")
    s.screenshot("deleted")
    dj.check(s.stop() == 0, "the program did not stop cleanly")


dj.main(journey)
