"""The user's own computer for the journeys: a scratch home where the connect command
runs for real in bash, with the real curl, sha256sum (or shasum) and node, against the
test site on loopback, which serves the tree's agent script (tools/agent/dunmar-agent.mjs)
as "https://dunmar.app/agent.mjs". A stand-in `claude` first on PATH carries out the tasks.

    computer = ScratchComputer(s, backend)
    agent = computer.connect(command)       # the command as the program shows it
    agent.wait_online()
    job, status = agent.wait_job(1, "done")
    computer.runs()                         # what the stand-in claude was given

The scratch home's ~/.curlrc steers curl to the test site (connect-to) and trusts the
test authority, so the command runs as the user copies it. The agent finds the back end
by DUNMAR_CLOUD and trusts its authority by NODE_EXTRA_CA_CERTS. The stand-in `claude`
reads what to do from a file that `answer_with` writes: "answer" (print a text), "long"
(a text of n characters), "fail" (error lines, exit 3) or "hold" (run until ended or
`release` is called); each
run writes "claude-<n>.txt" with the task into its folder and records its arguments,
folder, input and process id."""

import json
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import threading
from urllib.parse import urlsplit

import dunmar_journey as dj


def tool():
    return os.environ["DUNMAR_CONNECT_COMMAND"]


def build_values():
    """(the agent script's address, its digest) as this build's connect command names them."""
    out = subprocess.run([tool(), "build"], capture_output=True, text=True, timeout=dj.deadline(15), check=True)
    url, digest = out.stdout.split()
    return url, digest


def connect_command(key, secret=None, agent="claude", own=None, edits=False):
    """The connect command the program builds for that computer key and agent secret
    (base64url; None: the vault has none), or None when the key is refused."""
    args = [tool(), "command", "--key", key, "--agent", agent]
    if secret is not None:
        args += ["--secret", secret]
    if own is not None:
        args += ["--own", own]
    if edits:
        args.append("--edits")
    out = subprocess.run(args, capture_output=True, text=True, timeout=dj.deadline(15))
    if out.returncode == 3:
        return None
    dj.check(out.returncode == 0, "the connect command was not built: %r" % out.stderr)
    return out.stdout.rstrip("\n")


def host_name():
    """The computer's name as the sheet shows it: the host name without ".local"."""
    return socket.gethostname().replace(".local", "")


STAND_IN = r'''#!%(python)s
# The coding agent, stood in.
import json, os, sys, time
root = %(root)r
text = sys.stdin.read()
with open(os.path.join(root, "claude-mode.json")) as f:
    mode = json.load(f)
runs = os.path.join(root, "claude-runs.jsonl")
count = sum(1 for _ in open(runs)) + 1 if os.path.exists(runs) else 1
with open(os.path.join(os.getcwd(), "claude-%%d.txt" %% count), "w") as f:
    f.write(text)
with open(runs, "a") as f:
    f.write(json.dumps({"args": sys.argv[1:], "cwd": os.getcwd(), "input": text, "pid": os.getpid()}) + "\n")
if mode["mode"] == "answer":
    sys.stdout.write(mode["text"])
elif mode["mode"] == "long":
    words, i = "", 1
    while len(words) < mode["length"]:
        words += "слово%%d " %% i
        i += 1
    sys.stdout.write(words[:mode["length"]])
elif mode["mode"] == "fail":
    sys.stderr.write("сборка упала\n" + mode["text"] + "\n")
    sys.exit(3)
else:
    print("начал", flush=True)
    release = os.path.join(root, "release")
    while not os.path.exists(release):
        time.sleep(0.1)
    os.remove(release)
'''


class ScratchComputer:
    """A home of its own under the session's folder, with the stand-in claude on PATH."""

    def __init__(self, s, backend, name="computer", shasum=True):
        """shasum=False: a computer without Perl's shasum, as a small Debian install is;
        its PATH holds only the stand-in and the tools the command needs."""
        self.session = s
        self.backend = backend
        self.shasum = shasum
        self.root = os.path.join(s.root, name)
        self.home = os.path.join(self.root, "home")
        self.bin = os.path.join(self.root, "bin")
        self.work = os.path.join(self.home, "Projects", "site")
        for d in (self.home, self.bin, self.work):
            os.makedirs(d, mode=0o700)
        self.key_file = os.path.join(self.home, ".dunmar-agent")
        self.script_file = os.path.join(self.work, "dunmar-agent.mjs")
        self._runs = os.path.join(self.root, "claude-runs.jsonl")
        self._agents = 0
        if not shasum:
            for name_ in ("curl", "sha256sum", "node"):
                os.symlink(shutil.which(name_, path=s.env["PATH"]), os.path.join(self.bin, name_))
        site = urlsplit(backend.site)
        with open(os.path.join(self.home, ".curlrc"), "w") as f:
            f.write('connect-to = "dunmar.app:443:%s:%d"\ncacert = "%s"\n' % (site.hostname, site.port, backend.ca))
        path = os.path.join(self.bin, "claude")
        with open(path, "w") as f:
            f.write(STAND_IN % {"python": sys.executable, "root": self.root})
        os.chmod(path, 0o755)
        self.answer_with("answer", "Готово")

    def answer_with(self, mode, text="", length=0):
        """How the stand-in claude ends its next tasks: "answer", "long", "fail" or "hold"."""
        temporary = os.path.join(self.root, "claude-mode.json.new")
        with open(temporary, "w") as f:
            json.dump({"mode": mode, "text": text, "length": length}, f)
        os.replace(temporary, os.path.join(self.root, "claude-mode.json"))

    def release(self):
        """Lets a held task end, answering what it printed."""
        with open(os.path.join(self.root, "release"), "w"):
            pass

    def env(self):
        path = self.bin + (":" + self.session.env["PATH"] if self.shasum else "")
        return {"PATH": path, "HOME": self.home, "LANG": "C.UTF-8", "DUNMAR_CLOUD": self.backend.url,
                "NODE_EXTRA_CA_CERTS": self.backend.ca}

    def connect(self, command, cwd=None):
        """Starts the command with bash in ~/Projects/site (or cwd), under umask 000 so that
        only the command's own umask guards the key file; the agent it starts keeps running
        and is stopped with the session. Returns the Agent."""
        self._agents += 1
        log = os.path.join(self.root, "agent-%d.log" % self._agents)
        p = subprocess.Popen([shutil.which("bash"), "-c", command], cwd=cwd or self.work, env=self.env(),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True,
                             preexec_fn=lambda: os.umask(0))
        self.session._helpers.append(("agent-%d" % self._agents, p))
        return Agent(self.session, p, log)

    def run(self, command, cwd=None, timeout=30):
        """Runs a command that ends by itself (a refused script, a refused key);
        returns the CompletedProcess, its output and errors in stdout."""
        return subprocess.run([shutil.which("bash"), "-c", command], cwd=cwd or self.work, env=self.env(),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=dj.deadline(timeout), preexec_fn=lambda: os.umask(0))

    def finds(self, name):
        """Whether the command's shell finds `name` on this computer's PATH."""
        return self.run("command -v %s" % shlex.quote(name), timeout=10).returncode == 0

    def key_mode(self):
        return os.stat(self.key_file).st_mode & 0o777

    def key_lines(self):
        with open(self.key_file) as f:
            return f.read().split("\n")

    def runs(self):
        """Each run of the stand-in claude: {"args", "cwd", "input", "pid"}."""
        try:
            with open(self._runs) as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait_runs(self, count, timeout=10):
        return dj.wait_until("%d run(s) of the stand-in claude" % count,
                             lambda: len(self.runs()) >= count and self.runs(), timeout)


JOB_LINE = re.compile(r"Дунмар: задача (\S+): (выполняется|готово|ошибка|остановлено)(?: —|$)")
STATUSES = {"выполняется": "running", "готово": "done", "ошибка": "failed", "остановлено": "cancelled"}


class Agent:
    """The agent script the connect command started; its log lines are kept as they come
    (and written to agent-<n>.log beside the scratch home)."""

    def __init__(self, s, process, log_path):
        self.session = s
        self.process = process
        self.lines = []
        self._lock = threading.Lock()
        self._log = open(log_path, "w", encoding="utf-8")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self._lock:
                self.lines.append(line)
                self._log.write(line + "\n")
                self._log.flush()

    def said(self):
        with self._lock:
            return list(self.lines)

    def wait_online(self, timeout=15):
        """Once the back end took its hello."""
        dj.wait_until("the agent online", lambda: self._alive() and any("Дунмар: на связи: " in l for l in self.said()),
                      timeout)

    def jobs(self):
        """[(job id, its last status)] in the order it took them: "running", "done",
        "failed" or "cancelled"."""
        order, last = [], {}
        for line in self.said():
            m = JOB_LINE.search(line)
            if m:
                if m.group(1) not in last:
                    order.append(m.group(1))
                last[m.group(1)] = STATUSES[m.group(2)]
        return [(job, last[job]) for job in order]

    def wait_job(self, count=1, status=None, timeout=15):
        """The count-th job it took (from 1), once it took it (and it reached status)."""
        def found():
            self._alive()
            jobs = self.jobs()
            if len(jobs) < count or (status and jobs[count - 1][1] != status):
                return None
            return jobs[count - 1]
        return dj.wait_until("job %d of the agent%s" % (count, " " + status if status else ""), found, timeout)

    def _alive(self):
        dj.check(self.process.poll() is None, "the agent ended (exit %r): %s" % (self.process.poll(), self.said()[-5:]))
        return True

    def stop(self):
        """SIGTERM, as Ctrl+C would: it says it is offline and ends."""
        self.session._stop(self.process, timeout=15)
        dj.wait_until("the agent offline", lambda: any("Дунмар: не на связи" in l for l in self.said()), 15)


def sent_card(s, task, timeout=10):
    """Waits for the card of a task just sent, waiting for the computer or already taken
    by an agent that is online: the wait may end before a walk of the tree sees it."""
    def shown():
        seen = s.find_all(via="atspi")
        return (any(task in e.name for e in seen)
                and any("ждёт компьютер" in e.name or "выполняется" in e.name for e in seen)) or None
    dj.wait_until("the card of %r" % task, shown, timeout)


def shown_command(s):
    """The connect command the sheet shows, once it does."""
    return next((e.text for e in s.find_all(contains="umask 077", via="atspi")), None)


def connect_from_settings(s, backend):
    """Asks "Мой компьютер" in settings for a key and runs the command it shows on a
    scratch computer; returns (that computer, its agent, the command) once it is online."""
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()
    s.scroll_until_shown("Получить ключ компьютера", role="push button", at=(900, 500)).click()
    shown = dj.wait_until("the connect command", lambda: shown_command(s), 10)
    computer = ScratchComputer(s, backend)
    agent = computer.connect(shown)
    agent.wait_online()
    return computer, agent, shown
