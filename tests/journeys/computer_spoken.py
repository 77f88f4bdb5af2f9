"""A spoken command for the user's computer through the assistant: with the computer
connected from the sheet and its agent script online, the voice command sheet hears
"Попроси компьютер обновить зависимости" (the fixture speech model writes that whatever
it hears; espeak-ng says it into the journey's own sound server), offers to send
"Обновить зависимости" (its one choice, ticked) to the computer, and «Отправить» sends it sealed through the
assistant's own link; the agent hands exactly that task to the stand-in claude and the
computer page lists it. Once by mouse, once from the keyboard."""

import os
import subprocess

import computer_agent as ca
import dunmar_journey as dj
from sound_server import captures, sound_server

SPOKEN = "Попроси компьютер обновить зависимости"
TASK = "Обновить зависимости"
DONE = "Отправляю на «%s» — ответ в Настройках → Мой компьютер" % ca.host_name()


def sidebar_voice(s):
    """The sidebar's voice button ("Сказать …"), not the ask box's microphone."""
    def found():
        return next((e for e in s.find_all(role="push button", via="atspi")
                     if e.name.startswith("Сказать") and e.name != "Сказать команду"), None)
    return dj.wait_until("the sidebar's voice button", found, 10)


def say(s, env, wav, idle):
    """Once the sheet listens, plays the saying; returns the sheet's «Отправить» once it
    offers the send (the one under the offer, not a button of the page behind)."""
    dj.wait_until("the sheet's capture on the sound server", lambda: captures(env) > idle or None, 15)
    subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **env), timeout=60, check=True)
    choice = s.find(TASK, timeout=40, via="atspi")
    # Once a run, with no model on this device, the program says why it thinks without one.
    if s.find_all("Понятно", role="push button", via="atspi"):
        s.find("Понятно", role="push button", via="atspi").click()
        dj.check(s.gone("Облачный ИИ выключен", timeout=10, via="atspi"), "the device-only note stayed")
    below = [e for e in s.find_all("Отправить", role="push button", via="atspi") if e.rect.y > choice.rect.y]
    dj.check(below, "no «Отправить» under the offer")
    return min(below, key=lambda e: e.rect.y)


def journey(s):
    server, sound = sound_server()
    try:
        backend = s.start_backend(lifetime=400)
        # The first run's answer to the cloud question: this device only, so the phrase
        # rules read the command.
        s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
                         "cloudAIConsent": {"text": "device"}})
        s.install_speech_model(SPOKEN)
        # Said within a second, so the fixture writes its sentence once.
        wav = os.path.join(s.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "600", "-w", wav, SPOKEN], check=True, capture_output=True)

        idle = captures(sound)
        s.start(env=dict(backend.program_env(), **sound), timeout=15)
        dj.focus_window(s)
        computer, agent, _ = ca.connect_from_settings(s, backend)
        computer.answer_with("answer", "Обновил")
        s.find(contains="На связи", timeout=dj.deadline(8))
        s.key("Escape")
        dj.check(s.gone("Задачи ИИ на вашем компьютере", timeout=10, via="atspi"), "Escape did not leave the settings")

        # 1. By mouse: the sidebar's voice button, then «Отправить».
        sidebar_voice(s).click()
        send = say(s, sound, wav, idle)
        dj.check(not backend.requests("agentSend"), "the task went before «Отправить»")
        s.screenshot("offer")
        send.click()
        agent.wait_job(1, "done", timeout=20)
        s.find(DONE, timeout=10, via="atspi")
        s.key("Escape")
        dj.check(s.gone(DONE, timeout=10, via="atspi"), "the sheet stayed after Escape")
        dj.wait_until("the microphone closed", lambda: captures(sound) == idle or None, 10)

        # 2. From the keyboard: Tab to the voice button, Space; Tab to «Отправить», Space.
        dj.focus_window(s)
        s.tab_to(pick=lambda seen: [e for e in seen if e.role == "push button" and e.name.startswith("Сказать")
                                    and e.name != "Сказать команду"])
        s.key("space")
        send = say(s, sound, wav, idle)
        dj.check(len(backend.requests("agentSend")) == 1, "the second task went before «Отправить»")
        s.tab_to(pick=lambda seen: [e for e in seen if e.role == "push button" and e.name == "Отправить"
                                    and e.rect.y == send.rect.y])
        s.key("space")
        agent.wait_job(2, "done", timeout=20)
        s.find(DONE, timeout=10, via="atspi")
        s.key("Escape")

        opened = [run["input"] for run in computer.runs()]
        dj.check(opened == [TASK, TASK], "claude was given %r" % opened)
        sent = backend.requests("agentSend")
        dj.check(len(sent) == 2, "%d tasks sent" % len(sent))
        dj.check(all(str(r["body"].get("text", "")).startswith("e2e:") for r in sent), "a task went unsealed")
        dj.check(all(TASK not in str(r["body"]) for r in sent), "the task's words reached the back end")
        s.wait_diag(r"^команда: computer$", count=2)

        # The computer page lists what the assistant sent.
        s.find("Настройки", role="push button", timeout=10).click()
        s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()
        s.find(TASK, role="push button", timeout=6, via="atspi")
        s.find(contains="готово", timeout=5)
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
