"""What a published Whisper model (openai/whisper-small, the fixture
journey_whisper_published_setup) hears on the chat's own roads: Борис sends Анна a voice
message and a circle, each espeak-ng speech; "Текст" under each shows what the model heard
of its sentence. No published model hears espeak-ng's Russian exactly (bench/speech
whisper_minute_bench), so of each sentence a few words in order must be heard, which the
other sentence does not hold."""

import os
import subprocess

import chat_people as cp
import dunmar_journey as dj
import voice_note_published as vp
from sound_server import sound_server

MESSAGE = "Завтра созвонимся с банком насчёт выписки и договора."
CIRCLE = "Привет, посмотри, пожалуйста, отчёт до пятницы."
# Words of each sentence the model must hear in order: two, so that its text is this
# sentence and not silence or the other one.
LEAST_RIGHT = 2
FAILED = ("Слов не разобрать", "Не получилось разобрать — попробуйте ещё раз")


def published(variable):
    """The folder of a published model in the build's model cache, named by `variable`."""
    folder = os.environ.get(variable, "")
    missing = [p for p in vp.PARTS if not os.path.isfile(os.path.join(folder, p))]
    if not folder or missing:
        raise dj.JourneyError("the published speech model is not in the build's model cache (%r lacks %s): "
                              "the fixtures of journey_whisper_published_setup fetch it" % (folder, ", ".join(missing)))
    return folder


def install_published(s, source):
    """That model's files where the program keeps its speech model, complete and warmed up."""
    s.seed_settings({"onboarded": {"bool": True}, vp.WARM_KEY: {"bool": True}})
    folder = s.support_path(*dj.SPEECH_MODEL_FOLDER)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    for part in vp.PARTS:
        os.symlink(os.path.join(source, part), os.path.join(folder, part))
    open(os.path.join(folder, ".dunmar-complete"), "w").close()


def speech(s, name, sentence):
    path = os.path.join(s.root, name)
    subprocess.run(["espeak-ng"] + vp.ESPEAK + ["-w", path, sentence], check=True, capture_output=True)
    return path


def transcript(s, tab, sentence, timeout=300):
    """The text shown under `tab` once the model has heard `sentence` in it."""
    def shown():
        seen = s.find_all(via="atspi")
        failed = [e.name for e in seen if e.name in FAILED and e.rect.y > tab.rect.y]
        dj.check(not failed, "the transcript failed: %r" % failed)
        return next((e for e in seen if e.name and e.rect.y > tab.rect.y and "button" not in e.role
                     and vp.words_right(sentence, e.name) >= LEAST_RIGHT), None)
    text = dj.wait_until("the text of %r" % sentence, shown, timeout)
    print("heard %r: %d of %d words" % (text.name, vp.words_right(sentence, text.name), len(vp.words(sentence))))
    return text


def journey(s):
    server, env = sound_server()
    s.env.update(env)
    try:
        install_published(s, published("DUNMAR_PUBLISHED_WHISPER"))
        backend, boris = cp.start(s)
        room = boris.open_room(cp.NICK)
        cp.first_look(s, backend)
        message = speech(s, "message.wav", MESSAGE)
        boris.send_file(room, message, "Голосовое.m4a", kind="voice", duration=6)
        circle = os.path.join(s.root, "circle.mp4")
        subprocess.run([os.environ["DUNMAR_CIRCLE_FILE"], circle, "7", speech(s, "circle.wav", CIRCLE)],
                       check=True, capture_output=True)
        boris.send_file(room, circle, "Кружок.mp4", kind="circle", duration=7)
        boris.send(room, "Послушай")
        cp.open_list(s)
        cp.row(s, "Борис").click()
        s.find("Послушай", timeout=30, via="atspi")

        # "Текст" under the voice message, then under the circle.
        tabs = text_tabs(s)
        tabs[0].click()
        transcript(s, tabs[0], MESSAGE)
        s.screenshot("message-text")
        tabs = text_tabs(s)
        tabs[1].click()
        transcript(s, tabs[1], CIRCLE)
        s.screenshot("circle-text")
        s.key("Escape")
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


def text_tabs(s):
    """The two "Текст" tabs, the voice message's above the circle's."""
    def found():
        shown = sorted([e for e in s.find_all("Текст", via="atspi")
                        if e.role in ("push button", "toggle button") and e.rect.w and e.rect.x > 0],
                       key=lambda e: e.rect.y)
        return shown if len(shown) == 2 else None
    return dj.wait_until("two tabs «Текст»", found, 30)


if __name__ == "__main__":
    dj.main(journey)
