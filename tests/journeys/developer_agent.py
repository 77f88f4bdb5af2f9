"""The developer console with the stand-in agent on the same machine, connected from the
computer sheet: the agent's folder is offered as a chip; "Найди TODO в проекте" typed and
sent into "~/Projects/site" waits for the computer, runs, and is stopped from its card
("останавливается", then "остановлено"); the agent opened that task for that folder. Then
a task dictated into the console's field (the fixture speech model writes "Обнови
зависимости в проекте"; espeak-ng says it into the journey's sound server) stands there
unsent, goes with Return and comes back answered; its card opens to the answer with
"Копировать" and "Прочитать вслух". The back end saw only sealed texts."""

import os
import subprocess

import computer_agent as ca
import dunmar_journey as dj
from sound_server import captures, sound_server

TYPED = "Найди TODO в проекте"
SPOKEN = "Обнови зависимости в проекте"
FOLDER = "~/Projects/site"
ANSWER = "Обновлено 3 пакета"
PREFERENCES = ("Preferences", "ru.talvek.dunmar.json")


def field(s):
    return s.find("Задача компьютеру", timeout=5, via="atspi")


def buttons(s, name):
    return s.find_all(name, role="push button", via="atspi")


def journey(s):
    server, sound = sound_server()
    try:
        backend = s.start_backend(lifetime=400)
        s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
        s.install_speech_model(SPOKEN)
        wav = os.path.join(s.root, "task.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "600", "-w", wav, SPOKEN], check=True, capture_output=True)

        idle = captures(sound)
        s.start(env=dict(backend.program_env(), **sound), timeout=15)
        dj.focus_window(s)
        computer = ca.connect_from_settings(s)
        held = ca.start_agent(s, backend, computer.key_file, folders=[FOLDER], mode="hold")
        held.wait_online()
        s.find(contains="На связи", timeout=4)
        s.key("Escape")
        dj.check(s.gone("Задачи ИИ на вашем компьютере", timeout=10, via="atspi"), "Escape did not leave the settings")

        # The console from the sidebar: the folder, a typed task, its stop.
        s.find("Разработчик", role="push button", timeout=10).click()
        s.find(FOLDER, timeout=6, via="atspi").click()
        dj.wait_until("the folder kept for the computer", lambda: FOLDER in (s.read(*PREFERENCES) or ""), 10)
        field(s).click()
        s.type_text(TYPED)
        dj.wait_until("the send button", lambda: buttons(s, "Отправить"), 5)
        s.key("Return")
        ca.sent_card(s, TYPED)
        held.wait_job(1, timeout=20)
        s.find(contains="выполняется", timeout=6)
        opened = held.tasks()
        dj.check([(t.get("text"), t.get("dir")) for t in opened] == [(TYPED, FOLDER)], "the agent opened %r" % opened)
        s.screenshot("running")
        s.find("Остановить", role="push button", timeout=5).click()
        s.find(contains="остановлено", timeout=10)
        dj.check(backend.requests("agentCancel"), "the stop reached no back end")

        # A dictated task to a computer that answers.
        held.stop()
        answering = ca.start_agent(s, backend, computer.key_file, folders=[FOLDER], mode="answer", text=ANSWER)
        answering.wait_online()
        s.find("Диктовать", role="push button", timeout=10).click()
        dj.wait_until("the console's capture on the sound server", lambda: captures(sound) > idle or None, 15)
        subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **sound), timeout=60, check=True)
        dj.wait_until("the send button after dictation", lambda: buttons(s, "Отправить"), 40)
        dj.wait_until("the microphone closed", lambda: captures(sound) == idle or None, 10)
        dj.check(field(s).text == SPOKEN, "the field holds %r" % field(s).text)
        dj.check(len(backend.requests("agentSend")) == 1, "the dictated task went before it was sent")
        field(s).click()
        s.key("End")
        s.key("Return")
        answering.wait_job(1, timeout=20)
        s.find(contains="готово", timeout=6)
        s.find(contains=SPOKEN, role="push button", timeout=5, via="atspi").click()
        s.find(ANSWER, timeout=10)
        s.find("Копировать", role="push button", timeout=5)
        s.find("Прочитать вслух", role="push button", timeout=5)
        s.screenshot("answered")
        dj.check([t.get("text") for t in answering.tasks()] == [SPOKEN], "the agent opened %r" % answering.tasks())

        sent = backend.requests("agentSend")
        dj.check(len(sent) == 2, "%d tasks sent" % len(sent))
        dj.check(all(str(r["body"].get("text", "")).startswith("e2e:") for r in sent), "a task went unsealed")
        dj.check(all(TYPED not in str(r["body"]) and SPOKEN not in str(r["body"]) for r in sent),
                 "the task's words reached the back end")
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
