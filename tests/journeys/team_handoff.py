"""Handing an assignment to someone outside the team through a messenger, on a desktop whose
mimeapps.list names a WhatsApp handler that records its link and exits 0 and a Telegram handler
that exits 1, and no sms: handler. The sheet offers only Telegram, WhatsApp and "Другое…";
Telegram (by keyboard) does not open and leaves the assignment unsent; WhatsApp (by mouse) gets
the link whose text decodes to the share text with its "/t/<code>" link, and the row reads
"отправлено"; a second assignment goes through "Другое…" → "Скопировать" and is sent with the
share text on the clipboard."""

import json
import os
import re
import urllib.parse

import dunmar_journey as dj

PERSON = "Ольга Белова"
PHONE = "79161234567"
FIRST = "Позвонить поставщику"
SECOND = "Сверить счета"


def private_desktop(root):
    """XDG data and config homes whose mimeapps.list names the handler scripts."""
    data = os.path.join(root, "desktop", "data")
    config = os.path.join(root, "desktop", "config")
    os.makedirs(os.path.join(data, "applications"))
    os.makedirs(config)
    records = os.path.join(root, "desktop")
    handlers = {"whatsapp": 0, "tg": 1}
    for scheme, status in handlers.items():
        script = os.path.join(records, "record-%s.sh" % scheme)
        with open(script, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s/%s.arg'\nexit %d\n" % (records, scheme, status))
        os.chmod(script, 0o700)
        with open(os.path.join(data, "applications", "record-%s.desktop" % scheme), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Record %s\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/%s;\n" % (scheme, script, scheme))
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n" + "".join(
            "x-scheme-handler/%s=record-%s.desktop\n" % (s, s) for s in handlers))
    # No system folders: only these handlers count, and xdg-open has less to read.
    none = os.path.join(root, "desktop", "none")
    os.makedirs(none)
    return {"XDG_DATA_HOME": data, "XDG_CONFIG_HOME": config, "XDG_DATA_DIRS": none, "XDG_CONFIG_DIRS": none}, records


def recorded(records, scheme):
    try:
        with open(os.path.join(records, scheme + ".arg"), encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f if line.strip()]
    except FileNotFoundError:
        return []


def team(s):
    return json.loads(s.read("team.json") or "[]")


def record(s, title):
    return next((d for d in team(s) if d["title"] == title), None)


def share_text(d):
    """The message of an assignment without a due day or note: the request, a blank line, the link."""
    return "%s, поручение: %s.\n\nДобавить к себе в задачи: %s" % (d["person"], d["title"], d["shareURL"])


def compose(s, what, pick):
    """The tab's composer: the task, Return, the person (from the contact picker, or typed, whose
    phone then comes from the earlier assignment), "Поручить" by mouse."""
    s.find("Что сделать", timeout=10, via="atspi").click()
    s.type_text(what)
    if pick:
        s.key("Return")
        s.find("Выбрать из контактов", role="push button", timeout=5, via="atspi").click()
        s.find(PERSON, role="push button", timeout=10, via="atspi").click()
    else:
        # The composer keeps the last recipient: typed afresh, its phone comes from team.json.
        s.find("Кому", timeout=5, via="atspi").click()
        s.key("ctrl+a")
        s.key("BackSpace")
        s.type_text(PERSON)
    s.find("Поручить", role="push button", timeout=5, via="atspi").click()


def choices_shown(s):
    s.find("Отправить: " + PERSON, timeout=10, via="atspi")
    s.find("+7 916 123-45-67", timeout=5, via="atspi")  # the phone the links carry
    names = {e.name for e in s.find_all(role="push button", via="atspi")}
    for present in ("Telegram", "WhatsApp", "Другое…", "Отмена"):
        dj.check(present in names, "the hand-off sheet lacks %r: %r" % (present, sorted(names)))
    dj.check("Сообщение" not in names, "«Сообщение» offered without an sms: handler")


def row_status(s, title):
    """The texts inside the assignment's row."""
    row = dj.row_of(s, title)
    return {e.name for e in s.find_all(via="atspi") if e.name and row.rect.contains(e.rect)}


def journey(s):
    env, records = private_desktop(s.root)
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    contacts = s.support_path("contacts")
    os.makedirs(contacts, exist_ok=True)
    with open(os.path.join(contacts, "olga.vcf"), "w", encoding="utf-8") as f:
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Белова;Ольга;;;\r\nFN:%s\r\n"
                "TEL;TYPE=CELL:+7 916 123-45-67\r\nEND:VCARD\r\n" % PERSON)
    env.update(backend.program_env())
    s.start(env=env, timeout=15)
    dj.wait_until("registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    code, output = s.run("dunmar://team", env=env)
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))

    # Not a member, with a phone: the messengers whose schemes have handlers, and "Другое…".
    compose(s, "позвонить поставщику", pick=True)
    choices_shown(s)
    s.screenshot("choices")
    first = dj.wait_until("the first assignment uploaded", lambda: (lambda d: d if d and d.get("shareUploaded")
                                                                   else None)(record(s, FIRST)), 15)
    dj.check(first.get("person") == PERSON and first.get("phone") == PHONE and "assignee" not in first,
             "the assignment: %r" % first)
    code = first["shareCode"]
    dj.check(first["shareURL"] == "https://dunmar.app/t/" + code, "the task link: %r" % first)
    dj.check([r for r in backend.requests("share") if r["status"] == 200 and r["body"].get("code") == code],
             "the back end got no share of %s" % code)

    # Telegram, from the keyboard (the first choice has the focus): its handler exits 1.
    s.key("Return")
    dj.check(s.notice("Приложение не открылось — отправьте через «Другое»", timeout=10),
             "no notice for the handler that failed")
    dj.check(recorded(records, "tg") == ["tg://resolve?phone=" + PHONE], "the Telegram link: %r"
             % recorded(records, "tg"))
    dj.check("sentAt" not in record(s, FIRST), "an assignment that did not open counts as sent")
    dj.check("отправлено" not in row_status(s, FIRST), "the unsent row reads «отправлено»")
    dj.check(s.clipboard() == share_text(first), "Telegram's text was not copied: %r" % s.clipboard())

    # Again from the row's send button; WhatsApp by mouse records its link and exits 0.
    s.find("Отправить " + PERSON, role="push button", timeout=5, via="atspi").click()
    choices_shown(s)
    s.find("WhatsApp", role="push button", timeout=5, via="atspi").click()
    dj.check(s.notice("Открыт чат: " + PERSON, timeout=10), "no notice for the opened chat")
    links = recorded(records, "whatsapp")
    dj.check(len(links) == 1, "the WhatsApp handler ran %d times" % len(links))
    match = re.fullmatch(r"whatsapp://send\?phone=(\d+)&text=([A-Za-z0-9._~%-]*)", links[0])
    dj.check(match is not None, "the WhatsApp link: %r" % links[0])
    dj.check(match.group(1) == PHONE, "the link's phone: %r" % links[0])
    dj.check(urllib.parse.unquote(match.group(2), errors="strict") == share_text(first),
             "the link's text: %r" % urllib.parse.unquote(match.group(2)))
    dj.check("/t/" + code in urllib.parse.unquote(match.group(2)), "the text lacks the task link")
    dj.wait_until("the first assignment sent", lambda: "sentAt" in record(s, FIRST), 5)
    dj.wait_until("the row reads «отправлено»", lambda: "отправлено" in row_status(s, FIRST), 5)
    s.screenshot("whatsapp")

    # A second one, the name typed: "Другое…", the share sheet's copy sends it, the text on the clipboard.
    compose(s, "сверить счета", pick=False)
    choices_shown(s)
    s.find("Другое…", role="push button", timeout=5, via="atspi").click()
    s.find("Скопировать", role="push button", timeout=10, via="atspi").click()
    dj.check(s.notice("Отправлено: " + PERSON, timeout=10), "no notice after the copy")
    second = dj.wait_until("the second assignment sent", lambda: (lambda d: d if d and "sentAt" in d
                                                                   else None)(record(s, SECOND)), 5)
    dj.check(second.get("phone") == PHONE, "the second assignment: %r" % second)
    dj.check(s.clipboard() == share_text(second), "the copied text: %r" % s.clipboard())
    dj.check(len(recorded(records, "whatsapp")) == 1 and len(recorded(records, "tg")) == 1,
             "«Другое…» ran a handler")
    dj.wait_until("the second row reads «отправлено»", lambda: "отправлено" in row_status(s, SECOND), 5)
    s.screenshot("other")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
