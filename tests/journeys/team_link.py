"""A task link by a second start, against the test back end: A hands a task to someone
outside the team and copies it from the share sheet; B opens its link, confirms, and the
task is in B's «Задачи»; the same link again, confirmed, is "Это поручение уже в задачах"."""

import json

import dunmar_journey as dj

TITLE = "Позвонить в банк"


def tasks_titled(s):
    return [t for t in s.tasks_json() or [] if t.get("title") == TITLE]


def open_link(s, link):
    code, output = s.run(link)
    dj.check(code == 0, "the link's start ended with %d:\n%s" % (code, output))
    s.find("Добавить поручение?", timeout=20)
    s.find("Добавить", role="push button", timeout=10).click()


def journey(a):
    backend = a.start_backend(lifetime=400)
    cloud = {"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}}
    a.seed_settings(cloud)
    a.start(env=backend.program_env(), timeout=15)
    dj.wait_until("A registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    code, output = a.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    a.find("Что сделать", timeout=15, via="atspi").click()
    a.type_text("позвонить в банк")
    a.key("Return")
    a.type_text("Dazi")
    a.key("Return")
    a.find("Скопировать", role="push button", timeout=15, via="atspi").click()
    sent = dj.wait_until("the assignment sent with its link", lambda: next(
        (d for d in json.loads(a.read("team.json") or "[]") if d["title"] == TITLE and d.get("shareUploaded")), None),
        15)
    link = sent["shareURL"]
    dj.check(link.startswith("https://dunmar.app/t/"), "no task link: %r" % link)

    b = a.peer("b")
    b.seed_settings(cloud)
    b.start(env=backend.program_env(), timeout=20)
    dj.wait_until("B registered", lambda: len([r for r in backend.requests("register") if r["status"] == 200]) >= 2,
                  30)
    open_link(b, link)
    dj.wait_until("the task in B's tasks.json", lambda: tasks_titled(b), 20)
    b.find(contains=TITLE, role="list item", timeout=10)
    dj.wait_until("B's acceptance on the back end",
                  lambda: [r for r in backend.requests() if r["body"].get("state") == "accepted"], 15)
    b.screenshot("added")

    open_link(b, link)
    dj.check(b.notice("Это поручение уже в задачах", timeout=10), "no notice for the link opened again")
    titles = tasks_titled(b)
    dj.check(len(titles) == 1, "the task is %d times in B's tasks" % len(titles))
    dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")


dj.main(journey)
