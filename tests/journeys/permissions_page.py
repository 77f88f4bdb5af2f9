"""The permissions page: with no microphone on the sound server the microphone row
reads "Нет микрофона"; once an input turns up it reads "Разрешено". Reminders and the
calendar are the program's own and always allowed; call recordings are "Готово"."""

import os
import subprocess

import dunmar_journey as dj
from sound_server import sound_server


def journey(s):
    server, sound = sound_server(bus=s.env["DBUS_SESSION_BUS_ADDRESS"])
    try:
        def pactl(*args):
            subprocess.run(["pactl", *args], env=dict(os.environ, **sound), check=True, capture_output=True)

        # Only the output's monitor is left: no microphone.
        pactl("unload-module", "module-remap-source")
        s.start(env=sound, timeout=10)
        dj.finish_first_run(s)
        s.find("Настройки", role="push button", timeout=10).click()
        s.scroll_until_shown("Разрешения", role="push button", at=(200, 450)).click()
        s.find("Микрофон и речь: Нет микрофона", role="list item", timeout=15, via="atspi")
        for row in ("Напоминания: Разрешено", "Календарь: Разрешено", "Записи звонков: Готово"):
            s.find(row, role="list item", timeout=5, via="atspi")
        s.screenshot("no-microphone")

        # A microphone arrives.
        pactl("load-module", "module-remap-source", "source_name=mic", "master=virt.monitor", "channels=1")
        s.find("Микрофон и речь: Разрешено", role="list item", timeout=15, via="atspi")
        s.screenshot("microphone")
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
