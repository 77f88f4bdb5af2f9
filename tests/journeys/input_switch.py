"""A second input plugged into the journey's sound server mid-recording and made its
default: the meeting's recording goes on from it, into the same file, with one
diagnostics line. Each input hears a tone of its own, playing throughout; the file
holds both tones and no stretch quieter than the tones over 200 ms between the
first sound and the last."""

import glob
import os
import subprocess

import dunmar_journey as dj
from sound_server import Recogniser, envelope, read_wav, sound_server, tone_envelope, write_tone

SPOKEN = "Планёрка идёт дальше с другого микрофона."


def blocks_over(levels, floor):
    return sum(1 for v in levels if v > floor)


def longest_quiet(levels, floor):
    """The longest run of blocks at or under `floor` between the first and the last over it."""
    loud = [i for i, v in enumerate(levels) if v > floor]
    if not loud:
        return len(levels)
    longest = run = 0
    for v in levels[loud[0]:loud[-1] + 1]:
        run = run + 1 if v <= floor else 0
        longest = max(longest, run)
    return longest


def recording(s):
    files = glob.glob(s.support_path("meetings", "*.wav"))
    return read_wav(files[0]) if len(files) == 1 else (16000, [])


def heard(s, hz, blocks):
    """Waits until the recording, as written so far, holds `blocks` 20 ms blocks of `hz`."""
    dj.wait_until("%d blocks of %d Hz in the recording" % (blocks, hz),
                  lambda: blocks_over(tone_envelope(*recording(s), hz), 0.15) >= blocks, 30, step=0.5)


def journey(s):
    server, env = sound_server()
    recogniser = Recogniser(SPOKEN)
    play = dict(os.environ, **env)
    players = []
    try:
        s.seed_settings({"onboarded": {"bool": True}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})
        first = os.path.join(s.root, "first.wav")
        second = os.path.join(s.root, "second.wav")
        write_tone(first, [(400, 40, 0.3)])
        write_tone(second, [(1000, 40, 0.3)])

        s.start("--start-meeting", env=env, timeout=15)
        s.wait_diag(r"^запись началась: meeting$", timeout=15)
        s.find("Закончить", role="push button", timeout=15, via="atspi")
        players.append(subprocess.Popen(["paplay", "--device=virt", first], env=play))
        heard(s, 400, 50)

        # The second input, sounding before it becomes the default.
        def pactl(*args):
            return subprocess.run(["pactl"] + list(args), env=play, check=True, capture_output=True, text=True)
        pactl("load-module", "module-null-sink", "sink_name=virt2", "rate=16000", "channels=1")
        pactl("load-module", "module-remap-source", "source_name=mic2", "master=virt2.monitor", "channels=1")
        players.append(subprocess.Popen(["paplay", "--device=virt2", second], env=play))
        pactl("set-default-source", "mic2")
        s.wait_diag(r"^запись: сменился микрофон — ", timeout=10)
        heard(s, 1000, 100)
        s.screenshot("after-switch")
        finish = s.find("Закончить", role="push button", timeout=5, via="atspi")
        finish.click()
        s.find("План готов", timeout=60, via="atspi")
        for p in players:
            p.terminate()
            p.wait(10)

        lines = [t for _, t in s.diag_lines()]
        dj.check(sum(1 for t in lines if t.startswith("запись: сменился микрофон")) == 1,
                 "switch lines: %r" % [t for t in lines if t.startswith("запись:")])
        dj.check(not any("Микрофон пропал" in t for t in lines), "the recording ended by itself")
        files = glob.glob(s.support_path("meetings", "*.wav"))
        dj.check(len(files) == 1, "recordings: %r" % files)
        rate, rec = read_wav(files[0])
        low = tone_envelope(rate, rec, 400)
        high = tone_envelope(rate, rec, 1000)
        # Each tone plays at 0.3: a block that hears it reads about 0.3.
        dj.check(blocks_over(low, 0.15) >= 50, "the first input was heard for %d blocks" % blocks_over(low, 0.15))
        dj.check(blocks_over(high, 0.15) >= 100, "the second input was heard for %d blocks" % blocks_over(high, 0.15))
        quiet = longest_quiet(envelope(rate, rec), 0.1)
        dj.check(quiet <= 10, "the recording falls quiet for %d ms" % (quiet * 20))
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        for p in players:
            if p.poll() is None:
                p.terminate()
        recogniser.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
