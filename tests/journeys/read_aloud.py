"""Answers read aloud by the program's own speech engine (Qt's text to speech through
speech-dispatcher with espeak-ng) into the journey's sound server: a short answer is
heard and ends by itself; an answer of 5 000 characters is handed over cut at 4 000, and
a second toggle stops it, after which the sound server plays nothing; a second reader's
start ends the first one's reading, and its own stop leaves silence. No toggle holds
the main thread, though making the speech engine takes seconds."""

import os
import subprocess
import threading

import dunmar_journey as dj
from sound_server import MONITOR_RATE, Monitor, sound_server

SHORT = "Проверка чтения вслух."


class Probe:
    """journey_read_aloud (tools/ReadAloudProbe.cpp) and the lines it printed."""

    def __init__(self, s, env, *args):
        log = open(os.path.join(s.root, "probe-%d.log" % len(s._helpers)), "wb")
        self.process = subprocess.Popen([os.environ["DUNMAR_READ_ALOUD_PROBE"], *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=log, env=dict(s.env, **env),
                                        start_new_session=True)
        s._helpers.append(("read-aloud", self.process))
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            self.lines.append(raw.decode().rstrip("\n"))

    def events(self):
        """What it said, less the times of its toggles."""
        return [line for line in self.lines if not line.startswith("took ")]

    def held(self):
        """The longest a toggle held its main thread, in ms."""
        return max(int(line.split()[1]) for line in self.lines if line.startswith("took "))

    def wait(self, line, count=1, timeout=30):
        dj.wait_until("the probe to say %r" % line, lambda: self.lines.count(line) >= count, timeout, 0.02)

    def toggle(self, line="toggle"):
        """"toggle" the first reader, "other" the second."""
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()

    def close(self):
        self.process.stdin.close()
        dj.check(self.process.wait(dj.deadline(20)) == 0, "the probe did not end cleanly")


def sound_after(monitor, mark):
    """The samples after `mark` with the silence at both ends taken off."""
    return monitor._data()[2 * mark:].strip(b"\0")


def quiet_for(monitor, mark, seconds):
    """True once the output after `mark` has been silent for the last `seconds`."""
    after = monitor._data()[2 * mark:]
    return len(after) - len(after.rstrip(b"\0")) >= 2 * MONITOR_RATE * seconds


def journey(s):
    server, sound = sound_server()
    monitor = Monitor(sound, os.path.join(s.root, "speaker.raw"))
    try:
        # A short answer is heard and ends by itself.
        mark = len(monitor.samples())
        probe = Probe(s, sound, "--text", SHORT)
        probe.wait("handed %d" % len(SHORT))
        probe.wait("speaking")
        probe.wait("quiet", timeout=60)
        heard = sound_after(monitor, mark)
        dj.check(len(heard) >= 2 * MONITOR_RATE * 0.5, "only %d bytes of speech came out" % len(heard))
        dj.check(probe.events() == ["speaking", "handed %d" % len(SHORT), "quiet"], "the probe said %r" % probe.lines)
        dj.check(probe.held() <= dj.deadline(0.1) * 1000, "the first toggle held the main thread %d ms" % probe.held())
        probe.close()

        # A long answer is cut at 4 000 characters; a second toggle stops it.
        mark = len(monitor.samples())
        probe = Probe(s, sound, "--length", "5000")
        probe.wait("handed 4000")
        probe.wait("speaking")
        dj.wait_until("a second of the long answer", lambda: monitor.sounded(mark, 1.0), 30)
        probe.toggle()
        probe.wait("quiet", timeout=5)
        stopped = len(monitor.samples())
        # Four thousand characters take minutes; a stretch of silence this long shows it stopped.
        dj.wait_until("the sound server to fall silent", lambda: quiet_for(monitor, stopped, 2.0), 10)
        # A third toggle reads it again; closing stops it.
        again = len(monitor.samples())
        probe.toggle()
        probe.wait("handed 4000", count=2)
        probe.wait("speaking", count=2)
        dj.wait_until("the long answer again", lambda: monitor.sounded(again, 0.5), 30)
        # One voice: a second reader's start ends the first one's reading.
        probe.toggle("other")
        probe.wait("speaking 2")
        probe.wait("quiet", count=2)
        handed_over = len(monitor.samples())
        dj.wait_until("the second reader heard", lambda: monitor.sounded(handed_over, 1.0), 30)
        probe.toggle("other")
        probe.wait("quiet 2", timeout=5)
        stopped = len(monitor.samples())
        dj.wait_until("the sound server to fall silent again", lambda: quiet_for(monitor, stopped, 2.0), 10)
        probe.toggle()
        probe.wait("speaking", count=3)
        probe.close()
        dj.check(probe.events()[-1] == "quiet", "closing did not stop the speech: %r" % probe.lines)
        dj.check(probe.held() <= dj.deadline(0.1) * 1000, "a toggle held the main thread %d ms" % probe.held())
    finally:
        monitor.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
