"""The assignments tab offers a seeded meeting's plan tasks that have an owner ("Из
совещаний — поручить?"); "Поручить" hands one to its owner by mouse, through the share
sheet, and the other by keyboard; each leaves the card, is kept in team.json against its
plan task, and is offered no more after a restart."""

import dunmar_journey as dj
import plan_store as ps
import team_world as tw


def open_tab(s):
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))


def offered(s, task):
    return s.find_all(name="Поручить: " + task["title"], role="push button", via="atspi")


def assignment_of(s, task):
    return next((d for d in tw.team(s) if d.get("planTaskID") == task["id"]), None)


def journey(s):
    m = ps.planning()
    ps.seed(s, [m])
    estimate, mockup = m["stages"][0]["tasks"]
    s.start(timeout=10)
    dj.finish_first_run(s)
    open_tab(s)

    # The two owned tasks are offered; the task without an owner is not.
    s.find("Поручить: " + estimate["title"], role="push button", timeout=10, via="atspi")
    s.find("Поручить: " + mockup["title"], role="push button", timeout=5, via="atspi")
    dj.check(not s.find_all(name="Поручить: Объявить клиентам", via="atspi"), "a task without an owner is offered")
    s.screenshot("offered")

    # By mouse: to Марина, who is not in a team, through the share sheet.
    offered(s, estimate)[0].click()
    s.find("Скопировать", role="push button", timeout=10, via="atspi").click()
    dj.check(s.notice("Отправлено: Марина"), "no notice after the copy")
    record = dj.wait_until("the assignment in team.json", lambda: assignment_of(s, estimate), 5)
    dj.check(record["person"] == "Марина" and record.get("meetingID") == m["id"] and "due" in record
             and "sentAt" in record, "the assignment: %r" % record)
    dj.wait_until("the suggestion gone", lambda: not offered(s, estimate), 5)
    dj.check(offered(s, mockup), "the other suggestion went too")

    # By keyboard: from the recipient field Tab to the other one, Space, and the share
    # sheet's "Скопировать".
    s.find("Кому", timeout=5, via="atspi").click()
    s.tab_to("Поручить: " + mockup["title"], role="push button", limit=8)
    s.key("space")
    s.find("Скопировать", role="push button", timeout=10, via="atspi").click()
    dj.check(s.notice("Отправлено: Олег"), "no notice after the keyboard's «Поручить»")
    dj.wait_until("the second assignment in team.json", lambda: assignment_of(s, mockup), 5)
    dj.wait_until("the second suggestion gone", lambda: not offered(s, mockup), 5)
    s.screenshot("assigned")

    # A restart offers neither again.
    dj.check(s.stop() == 0, "the program did not quit cleanly")
    s.start(timeout=10)
    open_tab(s)
    dj.row_of(s, mockup["title"])
    dj.check(not offered(s, estimate) and not offered(s, mockup), "an assigned task is offered again")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
