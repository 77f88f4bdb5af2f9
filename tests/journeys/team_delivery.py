"""An assignment delivered inside one team on the test back end: A, back in its window,
picks the member Борис and hands a task to him with «Поручить» ("Борис получит поручение
в Дунмар"); B's window, minimised and shown again, fetches its inbox: "Поручение от Анны"
and the task in «Задачи», where B answers "В работе"; A's row reads "в работе" once the
tab reads the statuses again; B ticks the task off by keyboard and it is done at A."""

import time

import dunmar_journey as dj
import team_world as tw

CODE = "SKLAD0002"
TASK = "Проверить склад"


def assignment(a):
    return next((d for d in tw.team(a) if d["title"] == TASK), None)


def incoming(b):
    return next((t for t in b.tasks_json() or [] if t.get("title") == TASK), None)


def state_sent(backend, state):
    return [r for r in backend.requests("taskState") if r["status"] == 200 and r["body"].get("state") == state]


def come_back(s):
    """The window minimised and shown again: the activation refreshes what the back end holds.
    Back from the background it refreshes only when more than 5 s passed since the last
    refresh: the program's first activation, or the last time it came back."""
    last = getattr(s, "refreshed_at", None) or s.program.started + s.window_after
    dj.wait_until("more than 5 s since the last refresh", lambda: time.monotonic() - last > 6 or None, 15)
    s.minimise()
    s.wait_diag(r"^в фоне$", timeout=10)
    s.restore()
    s.refreshed_at = time.monotonic()


def reread_statuses(a):
    """Away to «Задачи» and back: the assignments tab reads the statuses as it comes into view."""
    a.find("Задачи", role="push button", timeout=5).click()
    dj.wait_until("the tasks tab", lambda: not a.find_all(name="Что сделать", via="atspi") or None, 10)
    a.find("Поручения", role="push button", timeout=5).click()


def journey(a):
    backend = a.start_backend(lifetime=400, teams=[(CODE, 3, "Склад")])
    tw.start_member(a, backend, "Анна", 1, CODE, "Склад")
    b = a.peer("b")
    tw.start_member(b, backend, "Борис", 2, CODE, "Склад", timeout=20)

    # A comes back to its window, which loads the team's members: Борис is a quick pick.
    come_back(a)
    code, output = a.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    a.find("Что сделать", timeout=10, via="atspi").click()
    a.type_text("проверить склад")
    a.find("Борис", role="push button", timeout=15, via="atspi").click()
    a.find("Поручить", role="push button", timeout=5, via="atspi").click()
    dj.check(a.notice("Борис получит поручение в Дунмар", timeout=15), "no notice after «Поручить»")
    sent = dj.wait_until("the assignment sent in team.json",
                         lambda: (lambda d: d if d and "sentAt" in d else None)(assignment(a)), 10)
    dj.check(sent.get("assignee") and sent.get("shareUploaded") is True, "not sent to the account: %r" % sent)

    # B comes back to its window: the activation fetches the inbox.
    come_back(b)
    dj.check(b.notice("Поручение от Анны: " + TASK, timeout=20), "no notice of the incoming task")
    task = dj.wait_until("the task in B's tasks.json", lambda: incoming(b), 10)
    dj.check(task.get("shareCode") == sent["shareCode"] and task.get("sourceLabel") == "от Анны",
             "the incoming task: %r" % task)
    dj.wait_until("B's acceptance on the back end", lambda: state_sent(backend, "accepted"), 10)
    b.find("Задачи", role="push button", timeout=5).click()
    dj.row_of(b, TASK)
    b.screenshot("incoming")

    # B answers "В работе".
    dj.control_in_row(b, TASK, ("Ответить отправителю",)).click()
    b.find("В работе", role="menu item", timeout=5).click()
    dj.check(b.notice("Отправителю: «В работе»", timeout=10), "no notice after «В работе»")
    dj.wait_until("the answer in B's tasks.json", lambda: (incoming(b) or {}).get("shareState") == "working", 5)
    dj.wait_until("the answer on the back end", lambda: state_sent(backend, "working"), 10)

    # A's tab reads it.
    reread_statuses(a)
    dj.check(a.notice("Борис: в работе — " + TASK, timeout=15), "no notice of B's answer at A")
    dj.wait_until("the status in team.json", lambda: (assignment(a) or {}).get("state") == "working", 5)
    dj.control_in_row(a, TASK, ("в работе",))
    a.screenshot("working")

    # B ticks it off from the keyboard (a tap on the text gives the row the keyboard, Space
    # ticks); A's assignment is done.
    row = dj.row_of(b, TASK)
    b.click(row.rect.x + 90, row.rect.y + row.rect.h // 2)
    b.key("space")
    dj.wait_until("done in B's tasks.json", lambda: (incoming(b) or {}).get("done") is True, 5)
    dj.wait_until("done on the back end", lambda: state_sent(backend, "done"), 10)
    reread_statuses(a)
    dj.check(a.notice("Борис сделал: " + TASK, timeout=15), "no notice of the finished task at A")
    done = dj.wait_until("done in team.json", lambda: (lambda d: d if d and d["done"] else None)(assignment(a)), 5)
    dj.check(done.get("state") == "done" and "doneAt" in done, "the finished assignment: %r" % done)
    a.find(contains="Архив", role="push button", timeout=5, via="atspi")
    a.screenshot("done")
    dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")


dj.main(journey)
