"""The agent as people leave it, seen from the sheet «Мой компьютер». The connect command
the sheet shows runs in a real terminal (a tmux pane in a scratch home). A task held by
the stand-in claude is stopped from its card with «Остановить»: the card says
«остановлено» and the stand-in is gone. A second held task, then the terminal is closed:
the agent ends the stand-in, tells the back end it is offline, and the sheet says «Не на
связи» and offers to start the agent again with the command to copy. That command, run
in a new terminal in the same folder, brings the computer back online with no new key.
Then the agent is killed (SIGKILL): with no word from it, the sheet says «Не на связи»
once it has not asked for work for 30 s."""

import os
import shutil
import signal
import subprocess
import time

import computer_agent as ca
import dunmar_journey as dj

OFFLINE = "Не на связи — запустите программу"
RESTART = "node dunmar-agent.mjs -- claude -p"


class Terminal:
    """A terminal window on the scratch computer: a tmux server of its own whose one pane
    runs bash in the computer's project folder."""

    def __init__(self, s, computer, name):
        self.socket = os.path.join(computer.root, "tmux-%s" % name)
        self.tmux = shutil.which("tmux")
        env = dict(computer.env(), TERM="xterm-256color", SHELL=shutil.which("bash"))
        subprocess.run([self.tmux, "-S", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", "220", "-y", "50",
                        "-c", computer.work, shutil.which("bash") + " --norc --noprofile"],
                       env=env, check=True, timeout=dj.deadline(15))

    def type_line(self, text):
        subprocess.run([self.tmux, "-S", self.socket, "send-keys", "-l", text], check=True, timeout=dj.deadline(10))
        subprocess.run([self.tmux, "-S", self.socket, "send-keys", "Enter"], check=True, timeout=dj.deadline(10))

    def shown(self):
        out = subprocess.run([self.tmux, "-S", self.socket, "capture-pane", "-p", "-J", "-S", "-200"],
                             capture_output=True, text=True, timeout=dj.deadline(10))
        return out.stdout

    def shell_pid(self):
        out = subprocess.run([self.tmux, "-S", self.socket, "list-panes", "-F", "#{pane_pid}"],
                             capture_output=True, text=True, check=True, timeout=dj.deadline(10))
        return int(out.stdout.split()[0])

    def close(self):
        """As closing the window does: the terminal goes, and with it the pane's shell."""
        subprocess.run([self.tmux, "-S", self.socket, "kill-server"], timeout=dj.deadline(10))


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie has ended too.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except FileNotFoundError:
        return []


def send(s, text):
    """Types the task into the field, left of its button, and sends it with Return."""
    button = s.find("Диктовать", role="push button", timeout=5)
    x, y = button.rect.center
    s.click(x - 200, y)
    s.key("ctrl+a")
    s.type_text(text)
    dj.wait_until("the send button", lambda: s.find_all("Отправить", role="push button", via="atspi"), 5)
    s.key("Return")


def last_hello(backend):
    hellos = backend.requests("agentHello")
    return hellos[-1]["body"] if hellos else {}


def journey(s):
    backend = s.start_backend(lifetime=400)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()
    s.scroll_until_shown("Получить ключ компьютера", role="push button", at=(900, 500)).click()
    shown = dj.wait_until("the connect command", lambda: ca.shown_command(s), 10)

    computer = ca.ScratchComputer(s, backend)
    computer.answer_with("hold")
    terminals = []
    try:
        first = Terminal(s, computer, "first")
        terminals.append(first)
        first.type_line(shown)
        dj.wait_until("the agent online in the terminal", lambda: "Дунмар: на связи: " in first.shown(), dj.deadline(20))
        s.find("На связи · " + ca.host_name(), timeout=dj.deadline(8))

        # «Остановить» on the sheet's card ends the task's program.
        send(s, "Первая долгая задача")
        runs = computer.wait_runs(1, timeout=dj.deadline(10))
        s.find(contains="выполняется", timeout=dj.deadline(5))
        s.find("Остановить", role="push button", timeout=dj.deadline(5)).click()
        s.find(contains="остановлено", timeout=dj.deadline(10))
        dj.wait_until("the stopped task's program ended", lambda: not alive(runs[0]["pid"]), dj.deadline(10))
        dj.check(s.gone("Остановить", via="atspi"), "a stopped task still offers «Остановить»")

        # The terminal closed while a task runs: its program goes, and so does the computer.
        send(s, "Вторая долгая задача")
        runs = computer.wait_runs(2, timeout=dj.deadline(10))
        held = runs[1]["pid"]
        s.find("Остановить", role="push button", timeout=dj.deadline(5))
        agent_pids = children(first.shell_pid())
        dj.check(len(agent_pids) == 1, "the terminal's shell runs %r" % agent_pids)
        s.screenshot("leave-running")
        first.close()
        dj.wait_until("the held task's program ended", lambda: not alive(held), dj.deadline(15))
        dj.wait_until("the agent ended", lambda: not alive(agent_pids[0]), dj.deadline(15))
        dj.wait_until("the back end told the computer is offline",
                      lambda: last_hello(backend).get("online") is False, dj.deadline(5))
        s.find(OFFLINE, timeout=dj.deadline(8))
        ended = [r["body"] for r in backend.requests("agentDone") if r["body"].get("status") == "failed"]
        dj.check(len(ended) == 1, "the closed terminal's task was reported %r" % ended)
        s.scroll_until_shown(contains="достаточно снова запустить агента", at=(900, 500))
        s.scroll_until_shown(RESTART, at=(900, 500))
        s.screenshot("leave-closed")

        # Started again from the same folder with the command the sheet offers: no new key.
        keys = len(backend.requests("agentKey"))
        computer.answer_with("answer", "Готово")
        second = Terminal(s, computer, "second")
        terminals.append(second)
        second.type_line(RESTART)
        dj.wait_until("the agent online again", lambda: "Дунмар: на связи: " in second.shown(), dj.deadline(20))
        s.find("На связи · " + ca.host_name(), timeout=dj.deadline(8))
        dj.check(len(backend.requests("agentKey")) == keys, "starting the agent again asked for a key")

        # Killed without a word: offline once it has not asked for work for 30 s.
        agent_pids = children(second.shell_pid())
        dj.check(len(agent_pids) == 1, "the second terminal's shell runs %r" % agent_pids)
        os.kill(agent_pids[0], signal.SIGKILL)
        killed = time.monotonic()
        s.find(OFFLINE, timeout=dj.deadline(45))
        waited = time.monotonic() - killed
        dj.check(waited >= 25, "offline %.1f s after the kill, before the agent could have fallen silent" % waited)
        dj.check(last_hello(backend).get("online") is not False, "a killed agent said it was offline")
        s.screenshot("leave-killed")
    finally:
        for terminal in terminals:
            terminal.close()


dj.main(journey)
