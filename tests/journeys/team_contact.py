"""An assignment to a contact with the program, in no team. Борис (B) signs his name on the
test back end and joins no team; Анна (A) knows him as a dossier linked to his account,
«Борис Котов», and joins no team either. On «Поручения» she types the task, then «Бор» in
«Кому»: the chip «Борис Котов» offers itself; picked, «Поручить» sends it through the back
end ("Борис Котов получит поручение в Дунмар"), no share sheet comes, and «Кому» is empty
again. B's window, minimised and shown again, fetches its inbox: "Поручение от Анны" and
the task in his «Задачи»."""

import json
import os
import time
import uuid

import chat_people as cp
import dunmar_journey as dj
import team_world as tw

TASK = "Проверить смету"
NAME = "Борис Котов"


def sign(s, backend, name):
    ended, output = s.run("dunmar://team")
    dj.check(ended == 0, "the second start ended with %d:\n%s" % (ended, output))
    s.find("Как вас подписать", timeout=15, via="atspi").click()
    s.type_text(name)
    s.key("Return")
    dj.wait_until("the name %r on the back end" % name, lambda: [
        r for r in backend.requests("profile") if r["status"] == 200 and r["body"].get("name") == name], 15)


def start(s, backend, joined):
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=20)
    dj.wait_until("registered", lambda: len([r for r in backend.requests("register") if r["status"] == 200]) >= joined,
                  30)


def come_back(s):
    """Minimised and shown again: the activation fetches the inbox (more than 5 s after the last)."""
    last = s.program.started + s.window_after
    dj.wait_until("more than 5 s since the last refresh", lambda: time.monotonic() - last > 6 or None, 15)
    s.minimise()
    s.wait_diag(r"^в фоне$", timeout=10)
    s.restore()


def journey(a):
    backend = a.start_backend(lifetime=400)
    b = a.peer("b")
    start(b, backend, 1)
    sign(b, backend, NAME)
    account = dj.wait_until("B's account", lambda: cp.account(b), 10)

    os.makedirs(a.support_path(), exist_ok=True)
    with open(a.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump([{"id": str(uuid.uuid4()).upper(), "name": NAME, "company": "", "role": "", "email": "",
                    "metWhere": "", "notes": [], "createdAt": 800000000, "account": account, "nick": "boris"}],
                  f, ensure_ascii=False)
    start(a, backend, 2)
    sign(a, backend, "Анна")
    dj.check(not backend.requests("joinTeam"), "somebody joined a team")

    a.find("Что сделать", timeout=10, via="atspi").click()
    a.type_text(TASK.lower())
    who = a.find("Кому", timeout=10, via="atspi")
    who.click()
    a.type_text("Бор")
    # The chip under the field (the people strip further down names him too).
    chip = dj.wait_until("the chip «%s» under «Кому»" % NAME, lambda: next(
        (e for e in a.find_all(NAME, role="push button", via="atspi")
         if e.rect.w and who.rect.y < e.rect.y < who.rect.y + 80), None), 10)
    a.screenshot("offered")
    chip.click()
    dj.wait_until("the name in «Кому»", lambda: a.find("Кому", timeout=5, via="atspi").text == NAME, 10)
    a.find("Поручить", role="push button", timeout=5, via="atspi").click()
    dj.check(a.notice(NAME + " получит поручение в Дунмар", timeout=15), "no notice after «Поручить»")
    sent = dj.wait_until("the assignment sent in team.json", lambda: next(
        (d for d in tw.team(a) if d["title"] == TASK and "sentAt" in d), None), 10)
    dj.check(sent.get("assignee") == account and sent.get("shareUploaded") is True,
             "not sent to B's account: %r" % sent)
    shared = [r for r in backend.requests("share") if r["status"] == 200]
    dj.check(shared and shared[-1]["body"].get("assignee") == account, "the back end's share: %r" % shared)
    dj.check(not a.find_all("Скопировать", via="atspi"), "a share sheet came for a contact with the program")
    field = a.find("Кому", timeout=5, via="atspi")
    dj.check(field.text in ("", field.name), "«Кому» kept %r after the send" % field.text)
    a.screenshot("sent")

    come_back(b)
    dj.check(b.notice("Поручение от Анны: " + TASK, timeout=20), "no notice of the incoming task at B")
    task = dj.wait_until("the task in B's tasks.json",
                         lambda: next((t for t in b.tasks_json() or [] if t.get("title") == TASK), None), 10)
    dj.check(task.get("shareCode") == sent["shareCode"], "the incoming task: %r" % task)
    b.screenshot("incoming")


dj.main(journey)
