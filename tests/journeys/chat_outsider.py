"""A first message to someone in no team. Анна's program starts on the test back end,
signs her name, takes the nickname "anna" and joins no team; she never opens
«Сообщения». Борис (the peer tool, in no team either) finds her by the nickname and
writes. At once, without any page opened, the sidebar's «Сообщения» counts one room
and the notice «Новое сообщение» comes; reading the room takes the count away.
Then, in the room: «Ответить» puts his line whole in the bar over the composer; the first
Escape lets the reply go and keeps the room, the second leaves it; with the room open, the
sidebar's «Задачи» and «Звонки» open their pages."""

import chat_people as cp
import cloud_peer
import dunmar_journey as dj

HELLO = "Здравствуйте, это Борис"


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env())
    dj.wait_until("Анна registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    ended, output = s.run("dunmar://team")
    dj.check(ended == 0, "the second start ended with %d:\n%s" % (ended, output))
    s.find("Как вас подписать", timeout=15, via="atspi").click()
    s.type_text("Анна")
    s.key("Return")
    dj.wait_until("her name on the back end", lambda: [
        r for r in backend.requests("profile") if r["status"] == 200 and r["body"].get("name") == "Анна"], 15)
    cp.take_nick(s, backend)
    dj.wait_until("Анна's key on the back end", lambda: [
        r for r in backend.requests("chatKeySet") if r["status"] == 200 and r.get("account") == cp.account(s)], 30)
    dj.wait_until("her realtime channel", lambda: backend.realtime_open(cp.account(s)), 30)
    dj.check(not backend.requests("joinTeam"), "somebody joined a team")

    boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris")
    boris.publish_key()
    room = boris.open_room(cp.NICK)
    dj.check(cp.sidebar_badge(s) == "", "a count before any message")
    boris.send(room, HELLO)

    dj.check(s.notice("Новое сообщение", timeout=20), "no notice of Борис's message")
    dj.wait_until("the sidebar's count", lambda: cp.sidebar_badge(s) == "1", 20)
    dj.check(not s.find_all("Поиск чата", via="atspi"), "the messenger was open")
    s.screenshot("counted")

    cp.open_list(s)
    cp.row(s, "Борис", unread=True).click()
    cp.wait_bubble(s, HELLO)
    dj.wait_until("the count gone once read", lambda: cp.sidebar_badge(s) == "", 20)

    # The reply bar holds his whole line, above the composer.
    x, y = cp.wait_bubble(s, HELLO).rect.center
    s.click(x, y, button=3)
    s.find("Ответить", role="menu item", timeout=10, via="atspi").click()
    s.find("Ответ: Борис", timeout=10, via="atspi")
    field = cp.composer(s)
    lines = dj.wait_until("the answered line in the bar", lambda: [
        e for e in s.find_all(HELLO, via="atspi") if e.rect.h and e.rect.y + e.rect.h <= field.rect.y
        and e.rect.y >= field.rect.y - 80], 10)
    s.screenshot("reply-bar")
    dj.check(lines[0].rect.h >= 14, "the bar's line is cut to %d pixels" % lines[0].rect.h)

    # Escape: first the reply goes, the room stays; then the room goes.
    s.type_text("Да")
    s.key("Escape")
    dj.wait_until("the reply let go", lambda: not s.find_all("Ответ: Борис", via="atspi"), 10)
    dj.check(s.find_all("Личная переписка", via="atspi"), "the first Escape closed the room")
    dj.check(cp.composer_text(s) == "Да", "the text typed went with the reply: %r" % cp.composer_text(s))
    s.key("Escape")
    dj.wait_until("the room closed by the second Escape", lambda: not s.find_all("Личная переписка", via="atspi"), 10)

    # With the room open, the sidebar works.
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    sidebar_entry(s, "Звонки").click()
    dj.wait_until("the calls page over the room", lambda: not s.find_all("Личная переписка", via="atspi"), 10)
    s.screenshot("calls")
    cp.open_list(s)
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    sidebar_entry(s, "Задачи").click()
    dj.wait_until("the tasks page over the room", lambda: not s.find_all("Личная переписка", via="atspi"), 10)
    s.screenshot("tasks")

def sidebar_entry(s, title):
    return next(e for e in s.find_all(title, role="push button", via="atspi") if e.rect.x < 240 and e.rect.w)


dj.main(journey)
