"""Handing a plan task to its owner from the plan screen: the row's "Поручить" opens the
assignment sheet with the task and its owner filled in, "Только записать" keeps the assignment
in team.json against the plan task, and the row then reads "Поручено: <name>"."""

import json

import dunmar_journey as dj
import plan_store as ps


def assignments(s):
    return json.loads(s.read("team.json") or "[]")


def journey(s):
    m = ps.planning()
    ps.seed(s, [m])
    first = m["stages"][0]["tasks"][0]
    s.start(timeout=10)
    dj.finish_first_run(s)
    ps.open_plan(s, dj, m)

    buttons = dj.wait_until("the rows' assign buttons", lambda: s.find_all(name="Поручить", via="atspi") or None, 10)
    min(buttons, key=lambda e: e.rect.y).click()
    s.find(contains="Прислать смету", role="label", timeout=10)
    keep = s.find("Только записать", role="push button", timeout=10)
    s.screenshot("sheet")
    keep.click()

    record = dj.wait_until("the assignment in team.json", lambda: next(
        (d for d in assignments(s) if d.get("planTaskID") == first["id"]), None), 10)
    dj.check(record.get("meetingID") == m["id"], "the assignment's meeting: %r" % record)
    # The sheet came filled in: the task's title, and its owner as the recipient.
    dj.check(record.get("title") == "Прислать смету" and record.get("person") == "Марина",
             "the assignment: %r" % record)
    s.find("Поручено: Марина", timeout=10, via="atspi")
    s.screenshot("assigned")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
