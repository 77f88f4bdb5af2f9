"""A first message to someone in no team. Анна's program starts on the test back end,
signs her name, takes the nickname "anna" and joins no team; she never opens
«Сообщения». Борис (the peer tool, in no team either) finds her by the nickname and
writes. At once, without any page opened, the sidebar's «Сообщения» counts one room
and the notice «Новое сообщение» comes; reading the room takes the count away."""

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


dj.main(journey)
