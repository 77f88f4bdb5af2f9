"""A meeting recorded from the start option to the plan pane ("План готов") and on to its
plan screen, and a call recording opened with the program ("Open with") analysed to the
same pane; the user's own recognition server (scripted on 127.0.0.1) hears both, the
sound is espeak-ng speech played into the journey's own sound server. The stored meetings
are checked in their files: a meeting "Совещание", and a call whose contact comes from
the file's name."""

import glob
import json
import os
import subprocess

import dunmar_journey as dj
from sound_server import Recogniser, sound_server

SPOKEN = "Начнём планёрку. Иван готовит смету к пятнице. Анна созванивается с клиентом."


def espeak(path):
    subprocess.run(["espeak-ng", "-v", "ru", "-w", path, SPOKEN], check=True, capture_output=True)


def records(s):
    out = {}
    for path in glob.glob(s.support_path("meetings", "*.json")):
        with open(path, encoding="utf-8") as f:
            record = json.load(f)
        out[record["id"]] = record
    return out


def ready(s, source):
    found = [r for r in records(s).values() if r.get("source") == source and r.get("status") == "ready"]
    return found[0] if found else None


def journey(s):
    server, env = sound_server()
    recogniser = Recogniser(SPOKEN)
    try:
        s.seed_settings({"onboarded": {"bool": True}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})
        spoken = os.path.join(s.root, "spoken.wav")
        espeak(spoken)

        # A meeting from the microphone.
        s.start("--start-meeting", env=env, timeout=15)
        s.wait_diag(r"^запись началась: meeting$", timeout=15)
        s.find("Закончить", role="push button", timeout=15, via="atspi")
        player = subprocess.Popen(["paplay", "--device=virt", spoken], env=dict(os.environ, **env),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        player.wait(30)
        s.find("Закончить", role="push button", timeout=5, via="atspi").click()
        s.find("План готов", timeout=60, via="atspi")
        s.screenshot("meeting-plan")
        meeting = dj.wait_until("the ready meeting", lambda: ready(s, None), 10)
        dj.check(meeting["title"] == "Совещание", "title %r" % meeting["title"])
        dj.check(meeting["turns"] and "смету" in " ".join(t["text"] for t in meeting["turns"]),
                 "turns: %r" % meeting["turns"])
        dj.check(recogniser.requests == 1, "the server was asked %d times" % recogniser.requests)
        # «Открыть план»: the sheet closes on the meeting's plan screen.
        s.find("Открыть план", role="push button", timeout=5, via="atspi").click()
        dj.wait_until("the sheet closed", lambda: not s.find_all("Открыть план", via="atspi"), 10)
        s.find("Совещание", role="heading", timeout=10, via="atspi")

        # A call recording handed to the running program.
        call = os.path.join(s.home, "Звонок Иван Петров 2026-05-01 10.30.wav")
        with open(spoken, "rb") as src, open(call, "wb") as dst:
            dst.write(src.read())
        code, output = s.run(call)
        dj.check(code == 0, "opening the call ended with %d:\n%s" % (code, output))
        s.find("План готов", timeout=60, via="atspi")
        s.screenshot("call-plan")
        record = dj.wait_until("the ready call", lambda: ready(s, "call"), 10)
        dj.check(record.get("contact") == "Иван Петров", "contact %r" % record.get("contact"))
        dj.check(os.path.exists(call), "the opened file was taken away")
        dj.check(len(records(s)) == 2, "meetings: %r" % list(records(s)))
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        recogniser.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
