"""Another account's nickname link against the test back end: the search opens
prefilled and finds the person; "В знакомства" puts the account on a new dossier
entry. A second link, to a person whose name a dossier entry without an account
bears, asks "Это «…» из досье?" and links that entry only when the user says so."""

import json
import os
import uuid

import cloud_peer
import dunmar_journey as dj

PETROVA = str(uuid.uuid4()).upper()


def seed_people(s):
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump([{"id": PETROVA, "name": "Анна Петрова", "company": "Ромашка", "role": "", "email": "",
                    "metWhere": "", "notes": [], "createdAt": 800000000}], f, ensure_ascii=False)


def people(s):
    text = s.read("people.json")
    return json.loads(text) if text else []


def open_link(s, link):
    code, output = s.run(link)
    dj.check(code == 0, "the link ended with %d:\n%s" % (code, output))


def journey(s):
    backend = s.start_backend(lifetime=300)
    ivan, _ = cloud_peer.start_peer(s, backend, name="Иван Смирнов", nick="ivan.s")
    anna, _ = cloud_peer.start_peer(s, backend, name="Анна Петрова", nick="anna.p")
    seed_people(s)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("the device registered",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200][2:], 30)
    dj.focus_window(s)

    # A stranger's web link: found, then a new entry with the account.
    open_link(s, "https://dunmar.app/u/ivan.s")
    s.find("Иван Смирнов", timeout=20)
    dj.check(s.sees("@ivan.s", timeout=5), "the found card shows no nickname")
    s.screenshot("found")
    s.find("В знакомства", role="push button", timeout=5).click()
    dj.check(s.notice("Иван Смирнов — в Дунмаре, досье связано", timeout=10), "no notice after linking")
    entry = dj.wait_until("the new entry with the account",
                          lambda: next((p for p in people(s) if p.get("account") == ivan), None), 10)
    dj.check(entry["name"] == "Иван Смирнов" and entry["id"] != PETROVA, "the account went to %r" % entry)

    # The same-name entry is offered, not taken: the switch by keyboard, then the link.
    open_link(s, "dunmar://u?n=anna.p")
    question = s.find("Это «Анна Петрова» из досье?", timeout=20, via="atspi")
    s.screenshot("same-name")
    question.click()
    dj.wait_until("the switch on", lambda: s.find("Это «Анна Петрова» из досье?", via="atspi").checked, 5)
    s.find("В знакомства", role="push button", timeout=5).click()
    dj.check(s.notice("Анна Петрова — в Дунмаре, досье связано", timeout=10), "no notice after linking")
    linked = dj.wait_until("the dossier entry holding the account",
                           lambda: next((p for p in people(s) if p["id"] == PETROVA and p.get("account") == anna),
                                        None), 10)
    dj.check(linked.get("company") == "Ромашка", "the entry lost its fields: %r" % linked)
    dj.check(len(people(s)) == 2, "an extra entry appeared: %r" % people(s))
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
