"""A back end that answers the agent wrongly, seen from the sheet «Мой компьютер». Beside
the user's tasks one reply hands the agent jobs the back end itself does not know: a sealed
text of 9 MiB, a genuine-looking task whose report the back end refuses (404), a task sealed
for another computer and one sealed 25 hours ago. The agent refuses the three with their
reasons, drops the refused report after logging it once, and the user's tasks still run:
their cards end «готово» with the answer, before and after that reply."""

import json
import os
import subprocess
import time
import uuid

import computer_agent as ca
import dunmar_journey as dj

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "agent", "dunmar-agent.mjs")


def sealed(s, secret, envelopes):
    """Each envelope sealed with the computer's agent secret by the agent script's own sealing."""
    program = ("import fs from 'node:fs';\nimport { sealText } from %s;\n"
               "const secret = Buffer.from(process.argv[1], 'base64url');\n"
               "const list = JSON.parse(fs.readFileSync(0, 'utf8'));\n"
               "process.stdout.write(JSON.stringify(list.map((e) => sealText(secret, JSON.stringify(e)))));\n"
               % json.dumps("file://" + os.path.realpath(SCRIPT)))
    out = subprocess.run(["node", "--input-type=module", "-e", program, secret], input=json.dumps(envelopes),
                         capture_output=True, text=True, timeout=dj.deadline(20), env=s.env)
    dj.check(out.returncode == 0, "sealing failed: %s" % out.stderr)
    return json.loads(out.stdout)


def send(s, text):
    """Types the task into the field, left of its button, and sends it with Return."""
    button = s.find("Диктовать", role="push button", timeout=5)
    x, y = button.rect.center
    s.click(x - 200, y)
    s.key("ctrl+a")
    s.type_text(text)
    dj.wait_until("the send button", lambda: s.find_all("Отправить", role="push button", via="atspi"), 5)
    s.key("Return")


def envelope(text, **fields):
    return dict({"text": text, "dir": "", "n": str(uuid.uuid4()).upper(), "at": int(time.time() * 1000)}, **fields)


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.focus_window(s)
    computer, agent, _ = ca.connect_from_settings(s, backend)
    s.find("На связи · " + ca.host_name(), timeout=dj.deadline(8))
    computer.answer_with("answer", "Ответ до")
    send(s, "Задача до")
    agent.wait_job(1, "done", timeout=dj.deadline(15))
    s.find(contains="готово", timeout=dj.deadline(8))

    secret = next(line[len("SECRET="):] for line in computer.key_lines() if line.startswith("SECRET="))
    ghost, elsewhere, old = sealed(s, secret, [
        envelope("Задача, которой нет на облаке"),
        envelope("Задача для другого компьютера", computer="pc-elsewhere"),
        envelope("Старая задача", at=int((time.time() - 25 * 3600) * 1000)),
    ])
    backend.set_faults({"agentTakeExtra": [
        {"id": "huge", "text": "e2e:" + "A" * (9 << 20) + "!"},
        {"id": "ghost", "text": ghost},
        {"id": "elsewhere", "text": elsewhere},
        {"id": "old", "text": old},
    ]})
    computer.answer_with("answer", "Ответ после")
    send(s, "Задача после")

    def ended(job_id):
        return next((status for job, status in agent.jobs() if job == job_id), None)

    dj.wait_until("the four jobs the back end does not know ended",
                  lambda: [ended(j) for j in ("huge", "ghost", "elsewhere", "old")] == ["failed", "done", "failed", "failed"],
                  dj.deadline(20))
    dj.wait_until("every job the agent took ended",
                  lambda: len(agent.jobs()) == 6 and all(status != "running" for _, status in agent.jobs()),
                  dj.deadline(15))
    said = agent.said()
    dj.check(any("задача huge: ошибка — слишком велика" in l for l in said), "the oversized job: %r" % said[-12:])
    dj.check(sum("задача ghost: облако не приняло отчёт (404)" in l for l in said) == 1,
             "the refused report was not logged once: %r" % said[-12:])
    dj.check(not any("нет связи" in l for l in said), "a refused report was taken for a lost connection")
    refused = [l for l in said if "не для этого запуска" in l]
    dj.check(len(refused) == 2, "refused envelopes: %r" % refused)
    dj.check([r["input"] for r in computer.runs()] == ["Задача до", "Задача, которой нет на облаке", "Задача после"]
             or [r["input"] for r in computer.runs()] == ["Задача до", "Задача после", "Задача, которой нет на облаке"],
             "claude was given %r" % [r["input"] for r in computer.runs()])
    s.find("Задача после", role="push button", timeout=dj.deadline(5)).click()
    s.find("Ответ после", timeout=dj.deadline(8))
    s.screenshot("broken-back-end")
    # The refused final report went once, and never again.
    ghosts = [r for r in backend.requests("agentDone") if r["body"].get("id") == "ghost"]
    dj.check(len([r for r in ghosts if r["body"].get("status") == "done"]) == 1,
             "the refused final report was sent %d times" % len(ghosts))


dj.main(journey)
