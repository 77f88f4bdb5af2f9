"""The first message to a new contact goes sealed. Анна's program starts on the test back
end, takes the nickname "anna" and never opens «Сообщения»; her chat key is on the back
end all the same, published with her account. Борис (the peer tool) finds her by the
nickname and writes sealed: his client finds her key and nothing asks to go plain. When
Анна then opens the room, his message reads as he wrote it, sealed (no open lock)."""

import chat_people as cp
import cloud_peer
import dunmar_journey as dj
import team_world as tw

CODE = "PERVOE001"
TEAM = "Первое"
HELLO = "Привет, это Борис"


def journey(s):
    backend = s.start_backend(lifetime=300, teams=[(CODE, 5, TEAM)])
    tw.start_member(s, backend, "Анна", 1, CODE, TEAM)
    cp.take_nick(s, backend)
    boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris")
    boris.publish_key()
    room = boris.open_room(cp.NICK)

    # Her key went up with her account, before she ever opened the messenger.
    dj.wait_until("Анна's key on the back end", lambda: [
        r for r in backend.requests("chatKeySet") if r["status"] == 200 and r.get("account") == cp.account(s)], 30)
    dj.check(not s.find_all("Поиск чата", via="atspi"), "the messenger was open")
    sent = boris.command("send", room=room, text=HELLO, check=False)
    dj.check(sent.get("ok"), "Борис could not seal for Анна: %r" % sent)
    stored = [r["body"].get("text", "") for r in backend.requests("chatSend") if r["status"] == 200]
    dj.check(stored and stored[-1].startswith("e2c1:") and HELLO not in stored[-1], "stored as %r" % stored)

    cp.open_list(s)
    cp.row(s, "Борис").click()
    bubble = cp.wait_bubble(s, HELLO)
    dj.check(not [e for e in cp.inside(bubble, s.elements()) if e.name == "Не зашифровано"],
             "his sealed message shows the open lock")
    s.screenshot("read")


dj.main(journey)
