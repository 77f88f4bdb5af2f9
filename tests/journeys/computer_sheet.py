"""The computer sheet through settings "Мой компьютер" with no computer yet: not
connected, the setup card, the task field, a sleeping mascot and no examples. A key
by mouse: the command shows once with its warning; the chips and the edits switch
change its program part, by mouse and keyboard, and the key stays. Copied, the
command is on the clipboard marked secret for clipboard managers; saved, it is a
new file only its owner reads, and a second save takes the next name."""

import os
import re
import stat
import subprocess

import dunmar_journey as dj

WARNING = "Ключ показывается один раз и даёт доступ к компьютеру через Дунмар — не пересылайте его другим."


def xclip(s, *args):
    p = subprocess.run(["xclip", "-o", "-selection", "clipboard"] + list(args), capture_output=True, env=s.env,
                       timeout=5)
    return p.stdout.decode("utf-8", "replace") if p.returncode == 0 else None


def command(s):
    """The connect command on screen, or None."""
    return next((e.text for e in s.find_all(contains="umask 077", via="atspi")), None)


def key_of(text):
    found = re.search(r"\\nSECRET=%s\\n' '([^']*)' '", text or "")
    return found.group(1) if found else None


def command_ending(s, tail, key):
    s.scroll_until_shown(contains="umask 077", at=(900, 400))

    def reads():
        text = command(s)
        return text if text and text.endswith(tail) and key_of(text) == key else None
    return dj.wait_until("the command ending %r with the same key" % tail, reads, 5)


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()

    s.find("Не подключён", timeout=10)
    s.find("Как подключить компьютер", timeout=5)
    s.find("Дунмар спит", timeout=5)
    s.scroll_until_shown("Задача компьютеру", at=(900, 500), window_bottom=800)
    dj.wait_until("the sheet's first poll", lambda: backend.requests("agentStatus"), 10)
    dj.check(not s.find_all("Например", via="atspi"), "examples shown with no computer")
    dj.check(command(s) is None, "a command before any key")
    s.screenshot("computer-none")

    s.scroll_until_shown("Получить ключ компьютера", role="push button", at=(900, 500)).click()
    first = dj.wait_until("the connect command", lambda: command(s), 10)
    key = key_of(first)
    dj.check(key and re.fullmatch(r"[A-Za-z0-9._-]{16,256}", key), "no usable key in %r" % first)
    dj.check(first.endswith(" -- claude -p"), "the first command is not Claude's: %r" % first)
    dj.check(first.startswith(" (umask 077; rm -f ~/.dunmar-agent; set -C; printf"), "the command's head: %r" % first[:60])
    s.find(WARNING, timeout=5)
    s.screenshot("computer-key")

    # The chips by mouse and keyboard, the edits switch by mouse: same key each time.
    s.scroll_until_shown("Codex", role="push button", at=(900, 400), notches=-3).click()
    command_ending(s, " -- codex exec", key)
    s.scroll_until_shown("Разрешить менять файлы", role="check box", at=(900, 400)).click()
    command_ending(s, " -- codex exec --full-auto", key)
    s.scroll_until_shown("Своя программа", role="push button", at=(900, 400), notches=-3).click()
    s.scroll_until_shown("Например: ollama run qwen2.5", at=(900, 400)).click()
    s.type_text("ollama run qwen2.5")
    command_ending(s, " -- ollama run qwen2.5", key)
    # A click on a chip leaves the focus where it was; the field took it, so the
    # chips lie a few presses back from here.
    s.tab_to("Claude Code", role="push button", key="shift+Tab", limit=100)
    s.key("space")
    shown = command_ending(s, " -- claude -p --permission-mode acceptEdits", key)
    dj.check(len(backend.requests("agentKey")) == 1, "switching asked for another key")

    # Copied: the command, marked secret for clipboard managers.
    s.scroll_until_shown("Скопировать команду с ключом", role="push button", at=(900, 400)).click()
    s.find("Скопировано — вставьте в Терминал", timeout=5)
    dj.wait_until("the command on the clipboard", lambda: xclip(s) == shown, 5)
    targets = xclip(s, "-t", "TARGETS") or ""
    dj.check("x-kde-passwordManagerHint" in targets.split(), "no secret hint among %r" % targets)
    dj.check(xclip(s, "-t", "x-kde-passwordManagerHint") == "secret", "the hint is not \"secret\"")

    # A plain command copies plain.
    s.scroll_until_shown("Скопировать", role="push button", at=(900, 400), notches=-3).click()
    plain = dj.wait_until("a plain command on the clipboard", lambda: (xclip(s) or "") != shown and xclip(s), 5)
    dj.check(plain in ("sudo apt install nodejs npm", "cd ~/Projects") or plain.startswith("npm install -g --prefix ~/.local "),
             "not a plain command of the card: %r" % plain)
    targets = xclip(s, "-t", "TARGETS") or ""
    dj.check("x-kde-passwordManagerHint" not in targets.split(), "a plain command marked secret")

    # Saved: a new file, 0600; the next save takes the next name.
    saved = os.path.join(s.user_home, "dunmar-connect.sh")
    s.scroll_until_shown("Сохранить в файл", role="push button", at=(900, 500)).click()
    dj.wait_until("the saved file", lambda: os.path.exists(saved), 5)
    dj.check(stat.S_IMODE(os.stat(saved).st_mode) == 0o600, "the file is %o" % stat.S_IMODE(os.stat(saved).st_mode))
    with open(saved, encoding="utf-8") as f:
        dj.check(f.read() == shown + "\n", "the file does not hold the command")
    s.find("Сохранить в файл", role="push button").click()
    second = os.path.join(s.user_home, "dunmar-connect-2.sh")
    dj.wait_until("the second file", lambda: os.path.exists(second), 5)
    with open(saved, encoding="utf-8") as f:
        dj.check(f.read() == shown + "\n", "the first file changed")
    dj.check(key not in s.diag_log(), "the key reached the diagnostics")


dj.main(journey)
