"""The user's own computer for the journeys: journey_computer_agent (tools/ComputerAgent.cpp)
as the agent program, and a scratch home where the connect command runs for real.

    computer = ScratchComputer(s)
    done = computer.run(command)            # the command as the program shows it
    agent = start_agent(s, backend, computer.key_file, folders=["~/Projects/site"])
    agent.wait_online()
    job, status = agent.wait_job()

In the scratch home "curl" and "node" are stand-ins first on PATH: curl records the
address it was asked for and writes a fixture script to its -o file; node records that
it ran (folder and arguments) and starts nothing."""

import hashlib
import json
import os
import shlex
import shutil
import subprocess
import threading

import dunmar_journey as dj

# The fixture the stand-in curl serves, and a second one whose digest differs.
SCRIPTS = {
    "match": "// The agent script as the journeys serve it.\nconsole.log('dunmar agent');\n",
    "other": "// The agent script as the journeys serve it.\nconsole.log('dunmar agent, changed');\n",
}


def tool():
    return os.environ["DUNMAR_COMPUTER_AGENT"]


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


def script_digest(which="match"):
    return hashlib.sha256(SCRIPTS[which].encode()).hexdigest()


class ScratchComputer:
    """A home of its own under the session's folder, with the stand-ins on PATH."""

    def __init__(self, s, name="computer", shasum=True):
        """shasum=False: a computer without Perl's shasum, as a small Debian install is;
        its PATH holds only the stand-ins and the coreutils the command needs."""
        self.session = s
        self.shasum = shasum
        self.root = os.path.join(s.root, name)
        self.home = os.path.join(self.root, "home")
        self.bin = os.path.join(self.root, "bin")
        for d in (self.home, self.bin):
            os.makedirs(d, mode=0o700)
        self.key_file = os.path.join(self.home, ".dunmar-agent")
        self.script_file = os.path.join(self.home, "dunmar-agent.mjs")
        self._curl_log = os.path.join(self.root, "curl.log")
        self._node_log = os.path.join(self.root, "node.log")
        for which, text in SCRIPTS.items():
            with open(os.path.join(self.root, which + ".mjs"), "w") as f:
                f.write(text)
        if not shasum:
            for tool in ("cp", "sha256sum"):
                os.symlink(shutil.which(tool, path=s.env["PATH"]), os.path.join(self.bin, tool))
        self._stand_in("node", 'log=%s\n{ printf "%%s" "$PWD"; for a in "$@"; do printf "\\t%%s" "$a"; done; '
                               'printf "\\n"; } >> "$log"\n' % shlex.quote(self._node_log))

    def _stand_in(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body)
        os.chmod(path, 0o755)

    def run(self, command, served="match", timeout=30):
        """Runs the command with bash in the scratch home, under umask 000 so that only
        the command's own umask guards the key file; curl serves the `served` fixture.
        The build's digest belongs to the real agent script, which the test tree does
        not hold: the "match" fixture's digest stands in for it (the command must name
        the build's digest exactly once). Returns the CompletedProcess."""
        url, digest = build_values()
        dj.check(command.count(digest) == 1, "the command does not name the build's digest once: %r" % command)
        command = command.replace(digest, script_digest("match"))
        fixture = os.path.join(self.root, served + ".mjs")
        self._stand_in("curl", """url= out=
while [ $# -gt 0 ]; do
  case "$1" in -o) out=$2; shift 2 ;; -*) shift ;; *) url=$1; shift ;; esac
done
printf '%%s\\n' "$url" >> %s
[ "$url" = %s ] && [ -n "$out" ] || exit 22
cp %s "$out"
""" % (shlex.quote(self._curl_log), shlex.quote(url), shlex.quote(fixture)))
        return self._shell(command, timeout)

    def finds(self, tool):
        """Whether the command's shell finds `tool` on this computer's PATH."""
        return self._shell("command -v %s" % shlex.quote(tool), 10).returncode == 0

    def _shell(self, command, timeout):
        path = self.bin + (":" + self.session.env["PATH"] if self.shasum else "")
        env = {"PATH": path, "HOME": self.home, "LANG": "C.UTF-8"}
        return subprocess.run([shutil.which("bash"), "-c", command], cwd=self.home, env=env, capture_output=True,
                              text=True, timeout=dj.deadline(timeout), preexec_fn=lambda: os.umask(0))

    def key_mode(self):
        return os.stat(self.key_file).st_mode & 0o777

    def key_lines(self):
        with open(self.key_file) as f:
            return f.read().split("\n")

    def fetched(self):
        """The addresses curl was asked for, in order."""
        return self._lines(self._curl_log)

    def node_runs(self):
        """Each run of node: (its folder, [its arguments])."""
        runs = []
        for line in self._lines(self._node_log):
            parts = line.split("\t")
            runs.append((parts[0], parts[1:]))
        return runs

    @staticmethod
    def _lines(path):
        try:
            with open(path) as f:
                return [line for line in f.read().split("\n") if line]
        except FileNotFoundError:
            return []


class Agent:
    """A running journey_computer_agent; its stdout lines are kept as they come."""

    def __init__(self, s, process, name):
        self.session = s
        self.process = process
        self.name = name
        self.lines = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            with self._lock:
                self.lines.append(raw.decode().rstrip("\n"))

    def said(self):
        with self._lock:
            return list(self.lines)

    def wait_online(self, timeout=10):
        """Once the back end took its hello."""
        dj.wait_until("the agent %s online" % self.name,
                      lambda: self._alive() and "online " + self.name in self.said(), timeout)

    def jobs(self):
        """[(job id, status)] of every job it took so far: "done", "failed" or "running"."""
        return [tuple(line.split(" ")[1:3]) for line in self.said() if line.startswith("job ")]

    def tasks(self):
        """The envelopes it opened, in order: {"text", "dir", "n", "at"}."""
        return [json.loads(line.split(" ", 2)[2]) for line in self.said() if line.startswith("task ")]

    def wait_job(self, count=1, timeout=10):
        """The count-th job it took (from 1), once it took it."""
        return dj.wait_until("job %d taken by the agent %s" % (count, self.name),
                             lambda: self._alive() and len(self.jobs()) >= count and self.jobs()[count - 1],
                             timeout)

    def _alive(self):
        dj.check(self.process.poll() is None, "the agent %s ended (exit %r)" % (self.name, self.process.poll()))
        return True

    def stop(self):
        """Says it is offline and ends."""
        self.session._stop(self.process)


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


def connect_from_settings(s):
    """Asks "Мой компьютер" in settings for a key and runs the command it shows on a
    scratch computer; returns that computer."""
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()
    s.scroll_until_shown("Получить ключ компьютера", role="push button", at=(900, 500)).click()
    shown = dj.wait_until("the connect command", lambda: shown_command(s), 10)
    computer = ScratchComputer(s)
    dj.check(computer.run(shown).returncode == 0, "the connect command failed")
    return computer


def start_agent(s, backend, key_file, host="site-box", folders=("~/Projects/site",), mode="answer", text=None,
                length=None):
    """Starts the agent with that key file against the back end; stopped with the session.
    mode: "answer" (each job done with `text`), "long" (done with a text of `length`
    characters), "fail" (each job failed) or "hold" (running until stopped by the program)."""
    args = [tool(), "run", "--url", backend.url, "--key-file", key_file, "--host", host, "--mode", mode]
    for folder in folders:
        args += ["--folder", folder]
    if text is not None:
        args += ["--text", text]
    if length is not None:
        args += ["--length", str(length)]
    log = open(os.path.join(s.root, "agent-%s-%d.log" % (host, len(s._helpers))), "wb")
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=log, env=dict(s.env, **backend.program_env()),
                         start_new_session=True)
    s._helpers.append(("agent-" + host, p))
    return Agent(s, p, host)
