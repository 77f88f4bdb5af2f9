"""A task dictated into the computer sheet's field and sent, with the fixture speech
model (it writes "Обнови зависимости в проекте" whatever it hears) and espeak-ng saying
that sentence into the journey's own sound server. The microphone button listens (a
capture on the sound server, "Остановить диктовку"), the words land in the field unsent
and the microphone closes; "Отправить" sends them sealed and the agent script hands
exactly those words to the stand-in claude. Once by mouse, once from the keyboard (Tab to the microphone,
Space; Tab on to "Отправить", Space)."""

import os
import subprocess

import computer_agent as ca
import dunmar_journey as dj
from sound_server import captures, sound_server

TASK = "Обнови зависимости в проекте"
ANSWER = "Зависимости обновлены"


def buttons(s, name):
    return s.find_all(name, role="push button", via="atspi")


def field_text(s):
    field = next(iter(s.find_all("Задача компьютеру", via="atspi")), None)
    return field.text if field is not None else None


def dictate(s, env, wav, idle, start):
    """Starts listening with `start`, says the task into the sound server and waits until
    the heard words stand in the field with the send button beside them."""
    start()
    dj.wait_until("the composer's capture on the sound server", lambda: captures(env) > idle or None, 15)
    dj.wait_until("the stop button while listening", lambda: buttons(s, "Остановить диктовку"), 10)
    subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **env), timeout=60, check=True)
    # Listening ends by itself once the words are followed by silence.
    dj.wait_until("the send button after dictation", lambda: buttons(s, "Отправить"), 40)
    dj.wait_until("the microphone closed", lambda: captures(env) == idle or None, 10)
    heard = dj.wait_until("the heard words in the field", lambda: field_text(s), 5)
    dj.check(heard == TASK, "the field holds %r" % heard)


def journey(s):
    server, sound = sound_server()
    try:
        backend = s.start_backend(lifetime=400)
        s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
        s.install_speech_model(TASK)
        # Said within a second: the fixture writes its sentence once for each stretch
        # that live recognition confirms, so a longer saying would repeat it.
        wav = os.path.join(s.root, "task.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "600", "-w", wav, TASK], check=True, capture_output=True)

        idle = captures(sound)
        s.start(env=dict(backend.program_env(), **sound), timeout=15)
        dj.focus_window(s)
        computer, agent, _ = ca.connect_from_settings(s, backend)
        computer.answer_with("answer", ANSWER)
        s.find(contains="На связи", timeout=dj.deadline(8))

        # 1. By mouse.
        dictate(s, sound, wav, idle, lambda: s.find("Диктовать", role="push button", timeout=5).click())
        s.screenshot("dictated")
        dj.check(not backend.requests("agentSend"), "the dictated task was sent before «Отправить»")
        s.find("Отправить", role="push button", timeout=5).click()
        agent.wait_job(1, "done", timeout=20)
        s.find(contains="готово", timeout=5)
        dj.wait_until("the field emptied: the microphone again", lambda: buttons(s, "Диктовать"), 5)

        # 2. From the keyboard.
        dj.focus_window(s)
        dictate(s, sound, wav, idle, lambda: (s.tab_to("Диктовать", role="push button"), s.key("space")))
        dj.check(len(backend.requests("agentSend")) == 1, "the second dictation was sent before «Отправить»")
        s.tab_to("Отправить", role="push button")
        s.key("space")
        agent.wait_job(2, "done", timeout=20)
        s.screenshot("sent")

        opened = [run["input"] for run in computer.runs()]
        dj.check(opened == [TASK, TASK], "claude was given %r" % opened)
        sent = backend.requests("agentSend")
        dj.check(len(sent) == 2, "%d tasks sent" % len(sent))
        dj.check(all(str(r["body"].get("text", "")).startswith("e2e:") for r in sent), "a task went unsealed")
        dj.check(all(TASK not in str(r["body"]) for r in sent), "the task's words reached the back end")
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
