"""The developer console with the agent script on the same machine, connected from the
computer sheet: the agent's folder is offered as a chip; "Найди TODO в проекте" typed and
sent into "~/Projects/site" waits for the computer, runs, and is stopped from its card
("останавливается", then "остановлено"): the stand-in claude the agent ran with that
task in that folder is ended. Then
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
        computer, agent, _ = ca.connect_from_settings(s, backend)
        computer.answer_with("hold")
        s.find(contains="На связи", timeout=dj.deadline(8))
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
        agent.wait_job(1, "running", timeout=20)
        s.find(contains="выполняется", timeout=6)
        run = computer.wait_runs(1)[0]
        dj.check((run["input"], run["cwd"]) == (TYPED, os.path.realpath(computer.work)), "claude ran as %r" % run)
        s.screenshot("running")
        s.find("Остановить", role="push button", timeout=5).click()
        s.find(contains="остановлено", timeout=dj.deadline(10))
        dj.check(backend.requests("agentCancel"), "the stop reached no back end")
        agent.wait_job(1, "cancelled")
        dj.wait_until("the stopped program ended", lambda: not os.path.exists("/proc/%d" % run["pid"]), 10)

        # A dictated task to a computer that answers.
        computer.answer_with("answer", ANSWER)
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
        agent.wait_job(2, "done", timeout=20)
        s.find(contains="готово", timeout=6)
        s.find(contains=SPOKEN, role="push button", timeout=5, via="atspi").click()
        s.find(ANSWER, timeout=10)
        s.find("Копировать", role="push button", timeout=5)
        s.find("Прочитать вслух", role="push button", timeout=5)
        s.screenshot("answered")
        dj.check([r["input"] for r in computer.runs()] == [TYPED, SPOKEN], "claude was given %r" % computer.runs())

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
