"""An answer of the computer read aloud from its card, into the journey's sound server
(speech-dispatcher with espeak-ng): "Прочитать вслух" is heard, a second press stops it
and the server falls silent; leaving the page stops a reading too."""

import os

import computer_agent as ca
import dunmar_journey as dj
from sound_server import MONITOR_RATE, Monitor, sound_server

TASK = "Расскажи о проекте"


def command(s):
    return next((e.text for e in s.find_all(contains="umask 077", via="atspi")), None)


def quiet_for(monitor, mark, seconds):
    after = monitor._data()[2 * mark:]
    return len(after) - len(after.rstrip(b"\0")) >= 2 * MONITOR_RATE * seconds


def journey(s):
    server, sound = sound_server()
    monitor = Monitor(sound, os.path.join(s.root, "speaker.raw"))
    try:
        backend = s.start_backend(lifetime=300)
        s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
        s.start(env=dict(backend.program_env(), **sound), timeout=10)
        dj.focus_window(s)
        s.find("Настройки", role="push button", timeout=10).click()
        s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()
        s.scroll_until_shown("Получить ключ компьютера", role="push button", at=(900, 500)).click()
        shown = dj.wait_until("the connect command", lambda: command(s), 10)
        computer = ca.ScratchComputer(s, backend)
        computer.answer_with("long", length=5000)
        agent = computer.connect(shown)
        agent.wait_online()
        s.find(contains="На связи", timeout=dj.deadline(8))

        button = s.find("Диктовать", role="push button", timeout=5)
        x, y = button.rect.center
        s.click(x - 200, y)
        s.type_text(TASK)
        s.find("Отправить", role="push button", timeout=5)
        s.key("Return")
        agent.wait_job(1, "done")
        s.find(contains="готово", timeout=dj.deadline(5))
        s.find(TASK, role="push button").click()
        read = s.scroll_until_shown("Прочитать вслух", role="push button", at=(900, 500), window_bottom=800)

        mark = len(monitor.samples())
        read.click()
        dj.wait_until("a second of the answer heard", lambda: monitor.sounded(mark, 1.0), 40)
        read.click()
        stopped = len(monitor.samples())
        dj.wait_until("the sound server to fall silent", lambda: quiet_for(monitor, stopped, 2.0), 10)

        # Reading again, then leaving the page: the reading stops with the sheet.
        again = len(monitor.samples())
        read.click()
        dj.wait_until("the answer heard again", lambda: monitor.sounded(again, 0.5), 40)
        s.find("Профиль", role="push button").click()
        left = len(monitor.samples())
        dj.wait_until("silence once the page is left", lambda: quiet_for(monitor, left, 2.0), 10)
    finally:
        monitor.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
