"""Chat invitations by link, against the test back end, with Борис as the peer tool.
Анна's program is started with Борис's web invitation: "Начать переписку?" with its
message comes up, "Начать" (by mouse) accepts it and the room with Борис opens. A
second invitation in the app-scheme form, handed to the running program, is accepted
by Return and opens the room again; the same link once more says "Приглашение уже
принято" and opens nothing. No code reaches diag.log."""

import chat_people as cp
import cloud_peer
import dunmar_journey as dj

ASK = "Начать переписку?"
MESSAGE = "Тот, кто прислал ссылку, сможет писать вам и звонить в Дунмаре."


def accepted(backend):
    return [r for r in backend.requests("chatAccept") if r["status"] == 200]


def room_open(s):
    s.find("Личная переписка", timeout=20, via="atspi")
    s.find("Борис", role="push button", timeout=10, via="atspi")


def close_room(s):
    s.key("Escape")
    dj.wait_until("the room closed", lambda: not s.find_all("Личная переписка", via="atspi"), 10)


def asked(s):
    s.find(ASK, timeout=20)
    s.find(MESSAGE, timeout=5)


def journey(s):
    backend = s.start_backend(lifetime=300)
    boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris")
    first = boris.invite()
    dj.check(first["url"].startswith("https://dunmar.app/m/"), "the invitation is %r" % first)

    # Started with the web link: asked, accepted by mouse, the room opens.
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(first["url"], env=backend.program_env(), timeout=15)
    asked(s)
    dj.check(not accepted(backend), "accepted before the user said so")
    s.screenshot("asked")
    s.find("Начать", role="push button", timeout=5).click()
    room_open(s)
    dj.check(len(accepted(backend)) == 1 and accepted(backend)[0]["body"].get("code") == first["code"],
             "the back end accepted %r" % accepted(backend))
    s.screenshot("room")
    close_room(s)

    # Handed to the running program in the app-scheme form: Return accepts it.
    second = boris.invite()
    link = "dunmar://chat?c=" + second["code"].lower()
    code, output = s.run(link)
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    asked(s)
    s.key("Return")
    room_open(s)
    dj.check(accepted(backend)[-1]["body"].get("code") == second["code"], "the code went as %r" % accepted(backend))
    close_room(s)

    # The same link again: the back end's word, and nothing opens.
    code, output = s.run(link)
    dj.check(code == 0, "the third start ended with %d:\n%s" % (code, output))
    asked(s)
    s.key("Return")
    dj.check(s.notice("Приглашение уже принято", timeout=15), "no notice for an invitation used before")
    dj.check(not s.find_all("Личная переписка", via="atspi"), "a used invitation opened the room")
    for c in (first["code"], second["code"]):
        dj.check(not any(c in t or c.lower() in t for _, t in s.diag_lines()), "a code reached diag.log")


dj.main(journey)
