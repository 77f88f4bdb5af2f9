"""A second start with dunmar://tasks hands the link to the running program over the
session bus and ends; the running window shows the tasks tab, its empty card with
the sleeping mascot."""

import dunmar_journey as dj


def journey(s):
    s.start(timeout=8)
    s.wait_diag(r"^запуск")
    code, output = s.run("dunmar://tasks")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    dj.check(s.program.running(), "the first program ended")
    s.find("Задачи", timeout=10)
    s.find(contains="Задач пока нет")
    mascot = s.find("Дунмар", role="image", timeout=5, via="atspi")
    dj.check(mascot.rect.w > 20 and mascot.rect.h > 20, "the empty card's mascot is not drawn: %r" % (mascot.rect,))
    s.screenshot("tasks-tab")
    mine = [w for w in s.windows() if w["class"][0] == "dunmar"]
    dj.check(len(mine) == 1, "expected one window, saw %d: %r" % (len(mine), [w["title"] for w in mine]))


dj.main(journey)
