"""Deleting a meeting from its plan screen: the confirmation names the recording;
"Отмена" keeps the screen and the files; "Удалить запись и план" returns to the plans and
a moment later the meeting's JSON and WAV are gone, the other meeting stays."""

import os

import dunmar_journey as dj
import plan_store as ps


def journey(s):
    m, other = ps.planning(), ps.planning("Ретро команды")
    ps.seed(s, [m, other])
    s.start(timeout=10)
    dj.finish_first_run(s)
    ps.open_plan(s, dj, m)

    s.find("Удалить запись", role="push button", timeout=5).click()
    s.find("Удалить запись «%s»?" % m["title"], timeout=5)
    s.find(contains="удалятся с этого компьютера", timeout=5)
    s.screenshot("confirm")
    s.find("Отмена", role="push button", timeout=5).click()
    dj.wait_until("the dialog gone", lambda: not s.find_all("Удалить запись и план", role="push button") or None, 5)
    s.find(m["title"], role="heading", timeout=5)
    dj.check(all(os.path.exists(f) for f in ps.files_of(s, m)), "Отмена removed files")

    s.find("Удалить запись", role="push button", timeout=5).click()
    s.find("Удалить запись и план", role="push button", timeout=5).click()
    s.find(contains=other["title"] + ", ", role="push button", timeout=10)
    dj.wait_until("the meeting's files gone", lambda: not any(os.path.exists(f) for f in ps.files_of(s, m)), 5)
    dj.wait_until("the card gone", lambda: not s.find_all(contains=m["title"] + ", ", role="push button") or None, 5)
    dj.check(all(os.path.exists(f) for f in ps.files_of(s, other)), "the other meeting lost files")
    s.screenshot("deleted")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
