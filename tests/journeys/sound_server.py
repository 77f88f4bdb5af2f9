"""A sound server of the journey's own whose default source is a virtual one, a
scripted recognition server on 127.0.0.1 that answers every recording with one text,
the recording sheet's clock, which tells how much a recording has taken in, and the
sound files' checks: tones written, recordings read, their loudness and a tone's
amplitude in 20 ms blocks, and where one envelope is found in another."""

import http.server
import math
import os
import re
import struct
import subprocess
import tempfile
import threading
import wave

import dunmar_journey as dj


def sound_server(mic_sink="virt", bus=None):
    """The server and its environment. The input "mic" hears the output `mic_sink`
    ("virt", the default output, unless told otherwise: then an output of its own,
    so that what the machine plays and what the microphone hears stay apart).
    The server takes its name on the session bus `bus` (the harness's unless given),
    where only one can: a second program's server goes on that program's bus."""
    folder = tempfile.mkdtemp(prefix="dunmar-pa-")
    env = {} if bus is None else {"DBUS_SESSION_BUS_ADDRESS": bus}
    env.update({
        "PULSE_SERVER": "unix:" + folder + "/native",
        "PULSE_RUNTIME_PATH": folder + "/runtime",
        "PULSE_STATE_PATH": folder + "/state",
        "PULSE_COOKIE": folder + "/cookie",
    })
    with open(folder + "/default.pa", "w") as f:
        f.write("load-module module-native-protocol-unix socket=%s/native auth-anonymous=1\n"
                "load-module module-null-sink sink_name=virt rate=16000 channels=1\n"
                "%s"
                "load-module module-remap-source source_name=mic master=%s.monitor channels=1\n"
                "set-default-sink virt\nset-default-source mic\n"
                % (folder, "" if mic_sink == "virt" else
                   "load-module module-null-sink sink_name=%s rate=16000 channels=1\n" % mic_sink, mic_sink))
    server = subprocess.Popen(["pulseaudio", "-n", "-F", folder + "/default.pa", "--daemonize=no",
                               "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes"],
                              env=dict(os.environ, **env), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def up():
        return subprocess.run(["pactl", "info"], env=dict(os.environ, **env), capture_output=True).returncode == 0

    dj.wait_until("the sound server", up, 15)
    return server, env


def captures(env):
    """The sound server's recording streams: the virtual microphone's own, then one per capture."""
    out = subprocess.run(["pactl", "list", "short", "source-outputs"], env=dict(os.environ, **env),
                         capture_output=True, text=True, check=True).stdout
    return len([line for line in out.splitlines() if line.strip()])


class Recogniser:
    """Answers each POSTed recording with {"text": text}, or with `status` when not 200;
    `hold` keeps the reply until release()."""

    def __init__(self, text):
        self.text = text
        self.status = 200
        self.requests = 0
        self.bodies = []
        self._open = threading.Event()
        self._open.set()
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
                    body = b""
                    while True:
                        size = int(self.rfile.readline().strip() or b"0", 16)
                        if size == 0:
                            self.rfile.readline()
                            break
                        body += self.rfile.read(size)
                        self.rfile.readline()
                else:
                    body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                owner.requests += 1
                owner.bodies.append(body)
                owner._open.wait(120)
                data = ('{"text": "%s"}' % owner.text).encode() if owner.status == 200 else b"fault"
                self.send_response(owner.status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def hold(self):
        self._open.clear()

    def release(self):
        self._open.set()

    def close(self):
        self._open.set()
        self.httpd.shutdown()


def clock(s):
    """The recording sheet's clock ("0:07") in seconds, or None when none shows."""
    for e in s.find_all(via="atspi"):
        found = re.fullmatch(r"(\d+):(\d\d)", e.name or "")
        if found:
            return int(found.group(1)) * 60 + int(found.group(2))
    return None


def recorded(s, seconds, timeout=20):
    """Waits until the recording's clock reads `seconds` or more; returns its reading."""
    return dj.wait_until("%d s on the recording's clock" % seconds,
                         lambda: (lambda now: now if now is not None and now >= seconds else None)(clock(s)), timeout)


def write_tone(path, spans, rate=16000):
    """A 16-bit mono WAV of `spans`, each (hz, seconds, amplitude); hz 0 is silence."""
    frames = bytearray()
    for hz, seconds, amplitude in spans:
        for i in range(int(seconds * rate)):
            v = amplitude * math.sin(2 * math.pi * hz * i / rate) if hz else 0.0
            frames += struct.pack("<h", int(round(v * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def read_wav(path):
    """(rate, samples as floats) of a 16-bit mono WAV."""
    with wave.open(path, "rb") as w:
        rate, data = w.getframerate(), w.readframes(w.getnframes())
    return rate, [v / 32768.0 for (v,) in struct.iter_unpack("<h", data)]


def envelope(rate, samples):
    """Loudness (RMS) in blocks of 20 ms."""
    n = rate // 50
    return [math.sqrt(sum(v * v for v in samples[i:i + n]) / n) for i in range(0, len(samples) - n + 1, n)]


def tone_envelope(rate, samples, hz):
    """The amplitude of `hz` in blocks of 20 ms (Goertzel; hz a multiple of 50)."""
    n = rate // 50
    w = 2 * math.pi * hz / rate
    cos = [math.cos(w * k) for k in range(n)]
    sin = [math.sin(w * k) for k in range(n)]
    out = []
    for i in range(0, len(samples) - n + 1, n):
        block = samples[i:i + n]
        re = sum(v * c for v, c in zip(block, cos))
        im = sum(v * s for v, s in zip(block, sin))
        out.append(2 * math.hypot(re, im) / n)
    return out


def best_correlation(ref, rec):
    """The best correlation of the envelope `ref` anywhere inside `rec`."""
    best = -1.0
    m = len(ref)
    ma = sum(ref) / m
    da = [a - ma for a in ref]
    saa = sum(a * a for a in da)
    for lag in range(0, len(rec) - m + 1):
        window = rec[lag:lag + m]
        mb = sum(window) / m
        db = [b - mb for b in window]
        sbb = sum(b * b for b in db)
        if saa > 0 and sbb > 0:
            best = max(best, sum(a * b for a, b in zip(da, db)) / math.sqrt(saa * sbb))
    return best


def aligned_correlation(ref, rec, segment=25, back=2, ahead=15):
    """How well the envelope `ref` is found in `rec` segment by segment: each half second
    (25 blocks) at its own offset, at most `back` blocks before the previous segment's
    and `ahead` after it, since a gap in the playout delays all that follows. The
    segments' correlations are weighted by how much their loudness varies."""
    segments = []
    for i in range(0, len(ref) - segment + 1, segment):
        p = ref[i:i + segment]
        mean = sum(p) / segment
        d = [a - mean for a in p]
        segments.append((i, d, sum(a * a for a in d)))
    total = sum(saa for _, _, saa in segments)
    if not segments or total <= 0:
        return -1.0

    def correlation(d, saa, window):
        mean = sum(window) / len(window)
        db = [b - mean for b in window]
        sbb = sum(b * b for b in db)
        return sum(a * b for a, b in zip(d, db)) / math.sqrt(saa * sbb) if saa > 0 and sbb > 0 else 0.0

    # For each offset of the segment last placed: the best weighted sum of the chain ending there.
    chains = None
    for i, d, saa in segments:
        placed = {}
        for lag in range(-i, len(rec) - segment - i + 1):
            if chains is None:
                before = 0.0
            else:
                earlier = [chains[k] for k in range(lag - ahead, lag + back + 1) if k in chains]
                if not earlier:
                    continue
                before = max(earlier)
            placed[lag] = before + saa * correlation(d, saa, rec[i + lag:i + lag + segment])
        chains = placed
    return max(chains.values()) / total if chains else -1.0


MONITOR_RATE = 16000


class Monitor:
    """The sound server's output, recorded from the null sink's monitor."""

    def __init__(self, env, path):
        self.path = path
        self.out = open(path, "wb")
        self.proc = subprocess.Popen(["parec", "--device=virt.monitor", "--rate=%d" % MONITOR_RATE, "--channels=1",
                                      "--format=s16le", "--raw", "--latency-msec=20"],
                                     env=dict(os.environ, **env), stdout=self.out)

    def _data(self):
        self.out.flush()
        with open(self.path, "rb") as f:
            data = f.read()
        return data[:len(data) // 2 * 2]

    def samples(self):
        data = self._data()
        return struct.unpack("<%dh" % (len(data) // 2), data)

    def sounded(self, mark, seconds):
        """True once `seconds` of sound have come out after sample `mark`."""
        sound = self._data()[2 * mark:].strip(b"\0")
        return len(sound) >= 2 * MONITOR_RATE * seconds

    def quiet(self, mark, seconds=1.0, timeout=10):
        """Waits until `seconds` have come out after sample `mark` and the last
        `seconds` of them are silent: what was still playing at `mark` has drained."""
        span = int(2 * MONITOR_RATE * seconds)

        def done():
            after = self._data()[2 * mark:]
            return len(after) >= span and not after[-span:].strip(b"\0")
        dj.wait_until("the sound server quiet", done, timeout, 0.1)

    def ended(self, mark, timeout=20, quiet=1.0):
        """The samples once the sound after sample `mark` has come out and stopped (quiet
        for `quiet` s since, longer than a stall of a loaded machine's playback): what the
        sound server played of a clip, whole. What there is when the time is up otherwise."""
        def done():
            after = self._data()[2 * mark:]
            sound = after.rstrip(b"\0")
            return sound.strip(b"\0") and len(after) - len(sound) >= 2 * MONITOR_RATE * quiet
        try:
            dj.wait_until("the sound to end", done, timeout, 0.1)
        except dj.JourneyError:
            pass
        return self.samples()

    def close(self):
        self.proc.terminate()
        self.proc.wait(5)
        self.out.close()
