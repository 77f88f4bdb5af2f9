"""The chat list in the real window against the test back end: an empty account's
"Сообщения" shows "Пока тихо"; after joining a team with Борис the team room shows, and
"Написать" in the nickname search takes the route to the direct room, whose cover closes
with Escape; the search finds Борис by "бор" and nothing by "zz"; the chips work by mouse
and by keyboard."""

import cloud_peer
import dunmar_journey as dj
import team_world as tw

CODE = "OTDEL0001"
TEAM = "Отдел"
QUIET = "Переписка появится с каждым, кто принял ваше поручение в Дунмаре. Или пригласите человека ссылкой."


def rooms_after(backend, count):
    return [r for r in backend.requests("chatRooms") if r["status"] == 200][count:]


def open_list(s):
    s.find("Сообщения", role="push button", timeout=15).click()


def journey(s):
    backend = s.start_backend(lifetime=400, teams=[(CODE, 5, TEAM)])
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("the device registered",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    dj.focus_window(s)

    # An account without rooms.
    open_list(s)
    s.find("Пока тихо", timeout=20)
    dj.check(s.sees(QUIET, timeout=5), "the empty card has no text")
    s.screenshot("quiet")

    # In a team with Борис: the team room, titled as a team room.
    tw.sign_and_join(s, backend, "Анна", 1, CODE, TEAM)
    cloud_peer.start_peer(s, backend, name="Борис", nick="boris", team=CODE)
    dj.wait_until("Борис in the team", lambda: [r for r in backend.requests("joinTeam") if r["status"] == 200][1:], 20)
    open_list(s)
    s.find(contains="Общий · " + TEAM, role="push button", timeout=20)

    # "Написать" in the nickname search: the room is made and the list loads to open it.
    code, output = s.run("dunmar://u?n=boris")
    dj.check(code == 0, "the link ended with %d:\n%s" % (code, output))
    s.find("@boris", timeout=20, via="atspi")
    before = len(rooms_after(backend, 0))
    s.find("Написать", role="push button", timeout=10).click()
    dj.wait_until("the direct room made", lambda: [r for r in backend.requests("nickChat") if r["status"] == 200], 15)
    dj.wait_until("the list loaded for the room", lambda: rooms_after(backend, before), 15)
    # The room's cover opens once the room is made; other fetches of the rooms (the
    # sidebar's count) may come before it, so the cover itself is what is awaited.
    s.find("Личная переписка", timeout=15, via="atspi")
    s.screenshot("written")
    # The cover closes with Escape; the list loads again.
    loads = len(rooms_after(backend, 0))
    s.key("Escape")
    dj.wait_until("the room's cover closed", lambda: not s.find_all("Личная переписка", via="atspi"), 10)
    dj.wait_until("the list loaded after the room closed", lambda: rooms_after(backend, loads), 15)
    s.find(contains="Борис, ", role="push button", timeout=15)

    # The search, reached by keyboard: "бор" finds Борис, "zz" nothing.
    s.find("Поиск чата", timeout=10, via="atspi")
    s.tab_to("Поиск чата")
    s.type_text("бор")
    s.find(contains="Борис, ", role="push button", timeout=10)
    s.key("ctrl+a")
    s.type_text("zz")
    s.find("Ничего не нашлось", timeout=10)
    dj.check(not s.find_all(contains="Общий · ", role="push button"), "a room still shows for zz")
    s.screenshot("no-match")
    s.find("Очистить", role="push button", timeout=5).click()
    s.find(contains="Общий · " + TEAM, role="push button", timeout=10)

    # The chips: "Личные" by keyboard leaves the direct room, "Группы" by mouse the team room.
    s.tab_to("Личные", role="push button")
    s.key("Return")
    dj.wait_until("the team room gone", lambda: not s.find_all(contains="Общий · ", role="push button"), 10)
    s.find(contains="Борис, ", role="push button", timeout=5)
    s.find("Группы", role="push button", timeout=5).click()
    s.find(contains="Общий · " + TEAM, role="push button", timeout=10)
    dj.wait_until("the direct room gone", lambda: not s.find_all(contains="Борис, ", role="push button"), 10)
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
