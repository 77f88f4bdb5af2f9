"""A name from the first run, and one name for a contact who has none. A new user's
first start on the test back end: the first step offers «Как вас подписать»; «Анна»
typed there is the account's name once the flow ends, and the profile row says the name
is saved rather than «войти, чтобы сохранить». Then «dana», who set a nickname and no
name (the peer tool), writes to Анна: the chat list and the room's header call her
«@dana», not Анна's own nickname the room was made with."""

import chat_people as cp
import cloud_peer
import dunmar_journey as dj

HELLO = "Привет от Даны"


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env())
    s.find(contains="Шаг 1 из 4", timeout=15)
    s.find("Как вас подписать", timeout=10, via="atspi").click()
    s.type_text("Анна")
    for number in (2, 3, 4):
        s.find("Далее", role="push button").click()
        s.find(contains="Шаг %d из 4" % number)
    s.find("Начать", role="push button").click()
    dj.wait_until("her name on the back end", lambda: [
        r for r in backend.requests("profile") if r["status"] == 200 and r["body"].get("name") == "Анна"], 30)

    cp.open_profile(s)
    s.find(contains="имя сохранено", timeout=10)
    dj.check(not s.find_all(contains="войти, чтобы сохранить", via="atspi"), "the row says the name is not saved")
    s.screenshot("profile")
    s.find("Дунмар", role="push button", timeout=10).click()

    cp.take_nick(s, backend)
    dj.wait_until("Анна's key on the back end", lambda: [
        r for r in backend.requests("chatKeySet") if r["status"] == 200 and r.get("account") == cp.account(s)], 30)
    dana = cloud_peer.start_chat_peer(s, backend, nick="dana")
    dana.publish_key()
    room = dana.open_room(cp.NICK)
    dana.send(room, HELLO)

    cp.open_list(s)
    cp.row(s, "@dana").click()
    cp.wait_bubble(s, HELLO)
    s.find("@dana", timeout=10, via="atspi")
    dj.check(not s.find_all(contains=cp.NICK + ", ", role="push button", via="atspi"),
             "a row under Анна's own nickname")
    s.screenshot("room")


dj.main(journey)
