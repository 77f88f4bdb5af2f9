"""The computer sheet's secret command leaves the clipboard by itself: copied, it is
there with the hint for clipboard managers; two minutes on the program's clock later
(faketime, ten times as fast) the clipboard is empty, not sooner, and the program runs on."""

import subprocess
import time

import dunmar_journey as dj
import faketime


def xclip(s, *args):
    p = subprocess.run(["xclip", "-o", "-selection", "clipboard"] + list(args), capture_output=True, env=s.env,
                       timeout=5)
    return p.stdout.decode("utf-8", "replace") if p.returncode == 0 else None


def command(s):
    return next((e.text for e in s.find_all(contains="umask 077", via="atspi")), None)


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    env = dict(backend.program_env(), **faketime.env(real_monotonic=False, FAKETIME="+0 x10"))
    s.start(env=env, timeout=15)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()
    s.find("Не подключён", timeout=10)
    s.scroll_until_shown("Получить ключ компьютера", role="push button", at=(900, 500)).click()
    shown = dj.wait_until("the connect command", lambda: command(s), 10)
    s.scroll_until_shown("Скопировать команду с ключом", role="push button", at=(900, 400)).click()
    copied = time.monotonic()
    dj.wait_until("the command on the clipboard", lambda: xclip(s) == shown, 5)
    dj.check(xclip(s, "-t", "x-kde-passwordManagerHint") == "secret", "the hint is not \"secret\"")
    # 120 s on the program's clock: 12 s here.
    dj.wait_until("the clipboard emptied", lambda: not xclip(s), 40)
    took = time.monotonic() - copied
    dj.check(took > 9, "the command left the clipboard after %.1f s, before its two minutes" % took)
    dj.check(s.program.running(), "the program ended")


dj.main(journey)
