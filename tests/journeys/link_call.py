"""dunmar://call brings a call minimised to the background back, and does nothing when no
call is going on. Анна's program, in one team with Борис (the peer tool, a headless call
member on a 550 Hz tone), on the test back end with the media over loopback: started with
the link and no call, it shows its window as always and logs the link as opened to
nothing. Then she calls Борис from his row in the messenger, he answers, she minimises
the call to its pill ("Вернуться к звонку"); the link handed to the running program
brings the call screen back, and "Завершить" ends the call."""

import call_people as calls
import chat_people as cp
import cloud_peer
import dunmar_journey as dj
import team_world as tw
from sound_server import sound_server

CODE = "SSYLKA001"
TEAM = "Ссылки"
PILL = "Вернуться к звонку"


def journey(s):
    backend = s.start_backend(lifetime=400, teams=[(CODE, 5, TEAM)])
    server, sound = sound_server(mic_sink="voice", bus=s.env["DBUS_SESSION_BUS_ADDRESS"])
    env = dict(backend.program_env(), **sound, DUNMAR_CALL_LOOPBACK="1")
    try:
        tw.start_member(s, backend, "Анна", 1, CODE, TEAM, timeout=20, env=dict(sound, DUNMAR_CALL_LOOPBACK="1"))
        cp.take_nick(s, backend)
        boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris", team=CODE, call_tone=550)
        dj.wait_until("Борис in the team", lambda: [
            r for r in backend.requests("joinTeam") if r["status"] == 200][1:], 20)
        boris.open_room(cp.NICK)

        # Started with the link and no call: the window as always, the link logged.
        dj.check(s.stop() == 0, "the program did not quit cleanly")
        s.start("dunmar://call", env=env, timeout=20)
        s.wait_diag(r"^ссылка: не открыта — call: звонка нет$", timeout=15)
        s.find("Сообщения", role="push button", timeout=10)
        dj.check(not s.find_all("Завершить", role="push button", via="atspi"), "a call screen with no call")

        # A call with Борис, minimised to its pill.
        cp.open_list(s)
        calls.row_button(s, cp.row(s, "Борис").at_rest(), "Позвонить").click()
        dj.wait_until("Борис's engine in the call", lambda: boris.call_state()["phase"] == "active", 60, 0.3)
        s.find("Свернуть звонок", role="push button", timeout=20, via="atspi").at_rest().click()
        s.find(PILL, role="push button", timeout=15, via="atspi")
        dj.wait_until("the call screen minimised",
                      lambda: not s.find_all("Свернуть звонок", role="push button", via="atspi"), 10)
        s.screenshot("minimised")

        # The link handed to the running program: the call screen is back.
        code, output = s.run("dunmar://call")
        dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
        s.find("Свернуть звонок", role="push button", timeout=15, via="atspi")
        dj.wait_until("the pill gone", lambda: not s.find_all(PILL, via="atspi"), 10)
        s.screenshot("back")
        dj.check(boris.call_state()["phase"] == "active", "the link changed the call")

        s.find("Завершить", role="push button", timeout=10, via="atspi").at_rest().click()
        dj.wait_until("the call over", lambda: not s.find_all("Завершить", role="push button", via="atspi"), 30)
        dj.wait_until("Борис's engine idle", lambda: boris.call_state()["phase"] in ("idle", "ended"), 30, 0.3)
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
