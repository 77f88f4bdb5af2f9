"""A spoken command heard by a published Whisper model to its last word: openai/whisper-base
(the fixture journey_whisper_base_setup; live recognition on small falls behind the
recording on a loaded machine and stops, tiny hears nothing of espeak-ng's Russian) in the
program's speech-model folder, the sidebar's voice button hears "Напомни завтра в десять
позвонить в банк" played into the journey's sound server; the sheet shows the words up to
the last one (within a letter: base hears "банк" as "манк" now and then), and the words the
command acts on end with it too: the reminder the rules make of them, or the request to the
user's own model (scripted on 127.0.0.1) when the rules take nothing."""

import os
import subprocess
import time

import chat_voice_published as cv
import command_spoken as cs
import dunmar_journey as dj
from scripted_model import ScriptedModel
from sound_server import captures, sound_server


def near(word, target):
    """The same word but for at most one letter changed (base hears "банк" as "манк")."""
    return len(word) == len(target) and sum(a != b for a, b in zip(word, target)) <= 1


def command_heard(s, env, idle, model):
    """The spoken command, by the sidebar's voice button, heard to its last word: the sheet
    shows it, and the words the command acts on end with it (the reminder the rules make
    of them, or the request to the user's own model when the rules take nothing)."""
    wav = os.path.join(s.root, "command.wav")
    subprocess.run(["espeak-ng", "-v", "ru", "-s", "140", "-w", wav, cs.SPOKEN], check=True, capture_output=True)
    last = cs.words_of(cs.SPOKEN).split()[-1]
    cs.sidebar_voice(s).click()
    dj.wait_until("the sheet's capture on the sound server", lambda: captures(env) > idle or None, 15)
    dj.wait_until("the sheet listening (Слушаю)", lambda: "слушаю" in cs.frame_words(cs.frame(s, "listening")), 6)
    player = subprocess.Popen(["paplay", "--device=virt", wav], env=dict(os.environ, **env))

    def acted():
        made = [r for r in cs.reminders(s) if r[0]]
        asked = [r["messages"][-1]["content"] for r in model.requests if r and r.get("messages")]
        return (made, asked) if made or asked else None
    frames = []
    end = time.monotonic() + dj.deadline(240)
    while not acted():
        dj.check(time.monotonic() < end, "the command did nothing 240 s after the saying")
        frames.append(cs.frame(s, "frame-%03d" % len(frames)))
        time.sleep(0.1)
    dj.check(player.wait(30) == 0, "paplay failed")
    # The frame's bright words: the sheet's heard words, then its hint ("Договорите…").
    words = cs.heard(frames, lambda w: any(near(x, last) for x in w.split()))
    print("the sheet showed %r" % words)
    made, asked = acted()
    print("acted on: reminders %r, asked %r" % (made, asked))
    # The end of the recording is read once more whole: its last word may differ from the
    # sheet's by the same letter.
    if made:
        dj.check(any(near(x, last) for x in cs.words_of(made[0][0]).split()[-1:]), "the reminder %r lacks %r" % (made[0][0], last))
        s.find(made[0][0], timeout=30, via="atspi")
    else:
        dj.check(any(near(x, last) for x in cs.words_of(asked[-1]).split()), "the request %r lacks %r" % (asked[-1], last))
    s.screenshot("command-done")


def journey(s):
    server, env = sound_server()
    idle = captures(env)
    model = ScriptedModel("Готово.")
    try:
        cv.install_published(s, cv.published("DUNMAR_PUBLISHED_WHISPER_BASE"))
        model.use_in(s)
        s.start(env=env, timeout=30)
        s.wait_diag(r"^запуск")
        command_heard(s, env, idle, model)
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        model.close()
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
