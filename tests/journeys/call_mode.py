"""The plans tab's call recording card: its switch turned on by the mouse, off and on
again by the keyboard, stored as "callCaptureOn"; no permission block on this system.
Then a meeting recorded with it on: espeak-ng speech into the microphone (an output of
its own on the journey's sound server) and tone bursts into the default output (what
the machine plays, which the bridge records); the meeting's WAV holds both, each found
by its envelope."""

import glob
import json
import os
import subprocess
import wave

import dunmar_journey as dj
from sound_server import (Recogniser, best_correlation, envelope, read_wav, sound_server, tone_envelope,
                          write_tone)

SPOKEN = "Начнём созвон. Иван готовит смету к пятнице. Анна пишет клиенту."
TITLE = "Созвон: записывать и собеседников"


def stored(s):
    path = os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f).get("callCaptureOn", {}).get("bool")
    except (FileNotFoundError, ValueError):
        return None


def switch(s):
    found = [e for e in s.find_all(TITLE, via="atspi") if e.role in ("check box", "toggle button", "switch")]
    return found[0] if found else None


def turned(s, on):
    dj.wait_until("callCaptureOn %s" % on, lambda: stored(s) is on, 10)
    dj.wait_until("the switch shows %s" % on, lambda: (lambda e: e is not None and e.checked == on)(switch(s)), 5)


def seconds(path):
    try:
        rate, samples = read_wav(path)
        return len(samples) / rate
    except (OSError, EOFError, wave.Error):
        return 0.0


def one(pattern):
    found = glob.glob(pattern, recursive=True)
    return found[0] if len(found) == 1 else None


def journey(s):
    server, env = sound_server(mic_sink="voice")
    recogniser = Recogniser(SPOKEN)
    try:
        s.seed_settings({"onboarded": {"bool": True}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})
        spoken = os.path.join(s.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-w", spoken, SPOKEN], check=True, capture_output=True)
        bursts = os.path.join(s.root, "bursts.wav")
        write_tone(bursts, [(1000, 0.4, 0.3), (0, 0.4, 0)] * 3 + [(1000, 1.2, 0.3), (0, 0.4, 0)] + [(1000, 0.4, 0.3)])

        s.start(env=env, timeout=15)
        dj.focus_window(s)
        s.find("Планы", role="push button", timeout=10).click()
        toggle = dj.wait_until("the call recording switch", lambda: switch(s), 10)
        dj.check(not toggle.checked and stored(s) is not True, "the switch is on at first")
        s.screenshot("card-off")
        # By the mouse: on.
        toggle.click()
        turned(s, True)
        dj.check(not s.find_all("Открыть Системные настройки", via="atspi"),
                 "the permission block shows though the permission is there")
        s.screenshot("card-on")
        # By the keyboard: off with Space, on again with Return.
        dj.wait_until("the switch has the keyboard", lambda: (lambda e: e is not None and e.focused)(switch(s)), 5)
        s.key("space")
        turned(s, False)
        s.key("Return")
        turned(s, True)

        # A meeting with the other side.
        s.find("Записать совещание", role="push button", timeout=5, via="atspi").click()
        s.wait_diag(r"^запись началась: meeting$", timeout=15)
        s.wait_diag(r"^созвон: пишу и системный звук$", timeout=10)
        finish = s.find("Закончить", role="push button", timeout=15, via="atspi")
        # The microphone's stream can begin a second or two after the line on a loaded
        # machine: the speech waits until its file fills.
        dj.wait_until("the microphone's file filling",
                      lambda: (lambda p: p and seconds(p) > 0.3)(one(s.support_path("meetings", "*.wav"))), 20, step=0.1)
        play = dict(os.environ, **env)
        subprocess.run(["paplay", "--device=voice", spoken], env=play, check=True, timeout=60)
        subprocess.run(["paplay", "--device=virt", bursts], env=play, check=True, timeout=60)
        # The two tracks are put together from their first samples on, and the
        # result is as long as the microphone's: it records until it holds as
        # much as the machine's track held when the bursts ended.
        track = dj.wait_until("the machine's track", lambda: one(os.path.join(s.home, "**", "calls", "*.wav")), 5)
        track_seconds = seconds(track)
        microphone = dj.wait_until("the microphone's file", lambda: one(s.support_path("meetings", "*.wav")), 5)
        dj.wait_until("the microphone's file as long as the machine's track",
                      lambda: seconds(microphone) >= track_seconds + 0.2, 20, step=0.2)
        finish.click()
        s.wait_diag(r"^созвон: дорожки сложены$", timeout=30)
        s.find("План готов", timeout=60, via="atspi")
        s.screenshot("call-plan")

        files = glob.glob(s.support_path("meetings", "*.wav"))
        dj.check(len(files) == 1, "recordings: %r" % files)
        rate, rec = read_wav(files[0])
        dj.check(rate == 16000, "the recording is at %d Hz" % rate)
        speech_rate, speech = read_wav(spoken)
        heard = best_correlation(envelope(speech_rate, speech), envelope(rate, rec))
        dj.check(heard > 0.8, "the microphone's speech is not in the recording (%.2f)" % heard)
        _, tone = read_wav(bursts)
        played = best_correlation(tone_envelope(16000, tone, 1000), tone_envelope(rate, rec, 1000))
        dj.check(played > 0.8, "the system sound is not in the recording (%.2f)" % played)
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        recogniser.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
