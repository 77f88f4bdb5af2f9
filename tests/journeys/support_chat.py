"""The support chat from the settings, against the test back end on loopback. At first
it reads "Переписки пока нет" under its intro; a message typed and sent by Return shows in
the chat and reaches the back end with this computer's device line. With the back end's
"supportSend" failing, the send raises "Не отправилось — нет связи с облаком" and the
typed text stays in the field; mended, the same text goes by the send button."""

import platform

import dunmar_journey as dj


def field(s):
    """The composer's field (not its prompt), an editable text named by the prompt."""
    return dj.wait_until("the composer's field", lambda: next(
        (e for e in s.find_all(via="atspi") if e.role == "text" and e.name == "Сообщение"), None), 10)


def journey(s):
    backend = s.start_backend(lifetime=600)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
                     "cloudAIConsent": {"text": "device"}})
    s.start(env=backend.program_env(), timeout=15)

    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Поддержка", role="push button", at=(200, 450)).click()
    s.find("Переписки пока нет", timeout=10)
    s.find(contains="Пишите как есть: что не так, идея, вопрос", timeout=5)
    dj.wait_until("the chat loaded once it showed", lambda: backend.requests("supportThread"), 15)
    s.screenshot("support-empty")

    field(s).click()
    s.type_text("Не приходит сводка")
    s.key("Return")
    sent = dj.wait_until("the message at the back end", lambda: backend.requests("supportSend"), 15)
    body = sent[0]["body"]
    dj.check(body.get("text") == "Не приходит сводка", "the back end got %r" % body.get("text"))
    device = body.get("device", "")
    dj.check(device.startswith(platform.freedesktop_os_release().get("PRETTY_NAME", "\0"))
             and ", Дунмар " in device, "the device line reads %r" % device)
    s.find(contains="Не приходит сводка", timeout=10)
    dj.check(s.gone("Переписки пока нет"), "the empty state stayed beside a message")
    s.screenshot("support-sent")

    # The back end down: the notice, and the text stays for another try.
    backend.set_faults({"fail": ["supportSend"]})
    field(s).click()
    s.type_text("Ещё вопрос")
    s.key("Return")
    s.find("Не отправилось — нет связи с облаком", timeout=30)
    dj.check(field(s).text == "Ещё вопрос", "the field holds %r after the failure" % field(s).text)
    s.screenshot("support-failed")

    # Mended: the send button sends the same text.
    backend.set_faults({})
    s.find("Отправить", role="push button", via="atspi").click()
    dj.wait_until("the second message at the back end",
                  lambda: [r for r in backend.requests("supportSend")
                           if r["status"] == 200 and r["body"].get("text") == "Ещё вопрос"], 30)
    s.find(contains="Ещё вопрос", timeout=10)
    dj.wait_until("the field emptied", lambda: field(s).text in ("", "Сообщение"), 10)


dj.main(journey)
