"""What the voice-message journeys share: Анна's program on a sound server of the
journey's own whose microphone hears what the journey plays into it, the room with
Борис, the hold on the record button by mouse (XTest press, moves, release) and by
keyboard (a key held down), the scratch folder's voice files, and the sent file's
format read from its MP4 boxes (codec, sample rate, channels, duration)."""

import os
import struct
import subprocess
import tempfile
import time

import chat_people as cp
import dunmar_journey as dj
from sound_server import sound_server

SPOKEN = "Привет, Борис. Смету пришлю в пятницу, а план завтра."
RECORD = "Голосовое: держите, чтобы записать"


def start(s):
    """The sound server, Анна and Борис, and the room open. Returns (server, env,
    backend, Борис, Борис's room id)."""
    server, env = sound_server()
    s.env.update(env)
    # A microphone hears the room all the time: silence played at a low
    # latency keeps the virtual input delivering from the moment it opens, as
    # a real one does (an idle null output renders in blocks of seconds).
    subprocess.Popen(["pacat", "--playback", "--device=virt", "--format=s16le", "--rate=16000", "--channels=1",
                      "--latency-msec=20", "/dev/zero"], env=dict(os.environ, **env))
    backend, boris = cp.start(s)
    room = boris.open_room(cp.NICK)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    return server, env, backend, boris, room


def speak(env, text=SPOKEN):
    """espeak-ng's sentence played into the microphone's output; the player runs on."""
    spoken = os.path.join(tempfile.mkdtemp(prefix="dunmar-voice-"), "spoken.wav")
    subprocess.run(["espeak-ng", "-v", "ru", "-w", spoken, text], check=True, capture_output=True)
    return subprocess.Popen(["paplay", "--device=virt", spoken], env=dict(os.environ, **env))


def record_button(s, timeout=20):
    return s.find(RECORD, role="push button", timeout=timeout, via="atspi")


def press(s, point):
    d = s.display
    d.move(*point)
    d.xtest.fake_input(d.d, d.X.ButtonPress, 1)
    d.d.sync()
    return time.monotonic()


def move(s, point):
    s.display.move(*point)


def release(s):
    d = s.display
    d.xtest.fake_input(d.d, d.X.ButtonRelease, 1)
    d.d.sync()
    return time.monotonic()


def key_down(s, name):
    d = s.display
    d.xtest.fake_input(d.d, d.X.KeyPress, d.d.keysym_to_keycode(d.XK.string_to_keysym(name)))
    d.d.sync()
    return time.monotonic()


def key_up(s, name):
    d = s.display
    d.xtest.fake_input(d.d, d.X.KeyRelease, d.d.keysym_to_keycode(d.XK.string_to_keysym(name)))
    d.d.sync()
    return time.monotonic()


def until_time(what, at):
    """Waits until the monotonic clock reaches `at` (a hold of a given length)."""
    dj.wait_until(what, lambda: time.monotonic() >= at or None, max(5, at - time.monotonic() + 5), 0.01)


def recording(s, timeout=20):
    """The recording strip's cancel hint shows: the hold has started a recording."""
    return s.find("Влево — отмена", timeout=timeout, via="atspi")


def scratch_voice(s, ready_too=False):
    """The voice files in the scratch folder that hold a recording. The one the
    room readies for the next message (its header only, under 1 KiB) counts
    only with ready_too."""
    folder = os.path.join(s.home, "cache", "Dunmar", "scratch")
    if not os.path.isdir(folder):
        return []
    names = [f for f in os.listdir(folder) if f.startswith("voice-")]
    return sorted(f for f in names if ready_too or os.path.getsize(os.path.join(folder, f)) >= 1024)


def leave_room_clean(s):
    """Back from the room: not even the file readied for the next message stays."""
    s.find("Назад", role="push button", timeout=10, via="atspi").click()
    dj.wait_until("the scratch folder empty once the room is left",
                  lambda: not scratch_voice(s, ready_too=True) or None, 30)


def voice_bubble(s, timeout=60):
    return s.find(contains="Голосовое", timeout=timeout, via="atspi")


def _boxes(data, start, end):
    while start + 8 <= end:
        size, kind = struct.unpack(">I4s", data[start:start + 8])
        head = 8
        if size == 1:
            size = struct.unpack(">Q", data[start + 8:start + 16])[0]
            head = 16
        elif size == 0:
            size = end - start
        if size < head:
            return
        yield kind.decode("latin-1"), start + head, start + size
        start += size


def _find(data, path, start=0, end=None):
    end = len(data) if end is None else end
    for kind, body, stop in _boxes(data, start, end):
        if kind == path[0]:
            return (body, stop) if len(path) == 1 else _find(data, path[1:], body, stop)
    return None


def _descriptor(data, i):
    tag, i, length = data[i], i + 1, 0
    for _ in range(4):
        b, i = data[i], i + 1
        length = (length << 7) | (b & 0x7F)
        if not b & 0x80:
            break
    return tag, i, i + length


def _decoder_config(data, i):
    """From an ES_Descriptor: the objectTypeIndication (0x40: MPEG-4 audio) and the
    AudioSpecificConfig's sample rate and channels (the sample entry's own fields are
    fixed template values in MP4)."""
    tag, body, _ = _descriptor(data, i)
    if tag != 3:
        return None, 0, 0
    flags = data[body + 2]
    j = body + 3 + (2 if flags & 0x80 else 0) + (2 if flags & 0x20 else 0)
    if flags & 0x40:
        j += 1 + data[j]
    tag, body, _ = _descriptor(data, j)
    if tag != 4:
        return None, 0, 0
    tag, asc, _ = _descriptor(data, body + 13)
    if tag != 5:
        return data[body], 0, 0
    rates = [96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350]
    index = ((data[asc] & 7) << 1) | (data[asc + 1] >> 7)
    return data[body], rates[index] if index < len(rates) else 0, (data[asc + 1] >> 3) & 0xF


def m4a_format(path):
    """{"codec", "rate", "channels", "duration"} of the file's first audio track."""
    with open(path, "rb") as f:
        data = f.read()
    mdhd = _find(data, ["moov", "trak", "mdia", "mdhd"])
    stsd = _find(data, ["moov", "trak", "mdia", "minf", "stbl", "stsd"])
    dj.check(mdhd and stsd, "no audio track in %s" % path)
    body = mdhd[0]
    if data[body] == 1:
        timescale, duration = struct.unpack(">IQ", data[body + 20:body + 32])
    else:
        timescale, duration = struct.unpack(">II", data[body + 12:body + 20])
    entry = stsd[0] + 8  # version, flags and the entry count
    codec = data[entry + 4:entry + 8].decode("latin-1")
    esds = _find(data, ["esds"], entry + 36, stsd[1])
    kind, rate, channels = _decoder_config(data, esds[0] + 4) if esds else (None, 0, 0)
    return {"codec": "aac" if codec == "mp4a" and kind == 0x40 else codec, "rate": rate, "channels": channels,
            "duration": duration / timescale if timescale else 0}


def peer_file(s, boris, room, message):
    out = os.path.join(tempfile.mkdtemp(prefix="dunmar-peer-"), "voice.m4a")
    boris.open_file(room, message, out)
    dj.check(os.path.getsize(out) > 0, "Борис got an empty file")
    return out
