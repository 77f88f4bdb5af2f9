"""Support from both sides, two programs against one test back end on loopback. The owner's
world (the back end's support owner) opens "Сообщения", the chip "Поддержка" and its row
"Ответы пользователям": "Обращений пока нет". The user's world sends "Не приходит сводка"
from the settings' support chat. The owner reopens the inbox from the keyboard: one waiting
row, "1 ждёт ответа · всего 1"; opens it, answers "Проверьте уведомления" and closes it,
which the back end takes. The user's program, active again, shows 1 on the settings row
"Поддержка" until the chat is opened, and the chat shows "Дунмар" with the answer."""

import dunmar_journey as dj

QUESTION = "Не приходит сводка"
ANSWER = "Проверьте уведомления"


def registered(backend, n):
    return len([r for r in backend.requests("register") if r["status"] == 200]) >= n


def editable(s, name):
    return dj.wait_until("the field «%s»" % name, lambda: next(
        (e for e in s.find_all(via="atspi") if e.role == "text" and e.name == name), None), 15)


def counter(s, title):
    """The count on a settings row, or "" without one."""
    seen = s.elements()
    row = next((e for e in seen if e.name == title and e.role == "push button" and e.rect.w), None)
    dj.check(row is not None, "no settings row «%s»" % title)
    return next((e.name for e in seen if e.name.isdigit() and e.rect.w and row.rect.contains(e.rect)), "")


def journey(owner):
    backend = owner.start_backend(lifetime=600, support_owner="acc-1")
    cloud = {"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
             "cloudAIConsent": {"text": "device"}}

    # The owner's world makes the first account: the support owner's.
    owner.seed_settings(cloud)
    owner.start(env=backend.program_env(), timeout=15)
    dj.wait_until("the owner's account", lambda: registered(backend, 1), 30)
    owner.find("Сообщения", role="push button", timeout=15).click()
    owner.find("Поддержка", role="push button", timeout=15).click()
    owner.find("Ответы пользователям", role="push button", timeout=15).click()
    owner.find("Обращений пока нет", timeout=20)
    owner.screenshot("owner-empty")
    owner.key("Escape")
    dj.check(owner.gone("Обращений пока нет"), "the inbox stayed up")

    user = owner.peer("user")
    user.seed_settings(cloud)
    user.start(env=backend.program_env(), timeout=15)
    dj.wait_until("the user's account", lambda: registered(backend, 2), 30)
    user.find("Настройки", role="push button", timeout=10).click()
    user.scroll_until_shown("Поддержка", role="push button", at=(200, 450)).click()
    user.find("Переписки пока нет", timeout=15)
    editable(user, "Сообщение").click()
    user.type_text(QUESTION)
    user.key("Return")
    user.find(contains=QUESTION, timeout=15)
    # Another page: the chat is left.
    user.find("Уведомления", role="push button", via="atspi", timeout=5).click()
    dj.check(user.gone(QUESTION), "the support chat stayed up")

    # The owner, by keyboard: the row focused and taken with Return.
    owner.tab_to("Ответы пользователям", role="push button")
    owner.key("Return")
    owner.find("1 ждёт ответа · всего 1", timeout=20)
    dj.check(owner.gone("Обращений пока нет"), "the empty card stayed beside a thread")
    owner.screenshot("owner-waiting")
    owner.find("Без имени", role="push button", timeout=10).click()
    owner.find(contains=QUESTION, timeout=15)
    editable(owner, "Ответ").click()
    owner.type_text(ANSWER)
    owner.key("Return")
    owner.find(contains=ANSWER, timeout=15)
    # The thread's own "Закрыть", in its header below the frames' (which only dismiss).
    closes = dj.wait_until("the thread's «Закрыть»", lambda: [
        e for e in owner.find_all(name="Закрыть", role="push button", via="atspi") if e.rect.w] or None, 10)
    max(closes, key=lambda e: e.rect.y).click()
    for op in ("supportReply", "supportClose"):
        dj.wait_until("the back end's " + op, lambda: [r for r in backend.requests(op) if r["status"] == 200], 20)
    owner.find("0 ждут ответа · всего 1", timeout=20)
    owner.screenshot("owner-answered")

    # The user's program comes back: the answer counted on the row until the chat opens.
    user.minimise()
    user.wait_diag(r"^в фоне$", timeout=10)
    user.restore()
    dj.check(user.notice("Ответ поддержки", timeout=30), "no notice «Ответ поддержки»")
    user.screenshot("user-back")
    dj.wait_until("the unread answer on «Поддержка»", lambda: counter(user, "Поддержка") == "1", 30)
    user.screenshot("user-counter")
    user.find("Поддержка", role="push button", timeout=5).click()
    user.find(contains="Дунмар: " + ANSWER, timeout=15)
    user.screenshot("user-answer")
    dj.wait_until("the counter gone", lambda: counter(user, "Поддержка") == "", 15)

    dj.check(owner.stop() == 0 and user.stop() == 0, "a program did not quit cleanly")


dj.main(journey)
