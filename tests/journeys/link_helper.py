"""dunmar://helper opens the helper's listening, and only on the user's yes. The program
started with the link asks "Начать запись?" with the helper's words; the microphone stays
closed until "Начать" (by mouse), then the helper's panel shows and its capture runs on
the journey's sound server. Handed to the running program, the link asks again: Escape
leaves the microphone closed and the panel away, Return opens the helper's ear."""

import dunmar_journey as dj
import helper_panel as hp
from sound_server import Recogniser, captures, sound_server

ASK = "Начать запись?"
MESSAGE = "Помощник Дунмара начнёт слушать микрофон по ссылке из другого приложения."


def asked(s):
    s.find(ASK, timeout=20)
    s.find(MESSAGE, timeout=5)


def hand_over(s, link):
    code, output = s.run(link)
    dj.check(code == 0, "the second start with %s ended with %d:\n%s" % (link, code, output))


def journey(s):
    server, env = sound_server()
    recogniser = Recogniser("")  # the user's own recognition server: the helper hears through it
    try:
        hp.seed(s, engine={"text": "server"}, serverURL={"text": recogniser.url})
        s.install_speech_model("Привет")
        idle = captures(env)

        # Started with the link: asked first, the ear opens on "Начать".
        s.start("dunmar://helper", env=env, timeout=20)
        s.wait_diag(r"^настольный помощник: готов", timeout=20)
        asked(s)
        dj.check(captures(env) == idle, "the microphone opened before the answer")
        hp.panel_shown(s, False)
        s.screenshot("asked")
        s.find("Начать", role="push button", timeout=5).click()
        dj.wait_until("the helper's capture on the sound server", lambda: captures(env) > idle or None, 15)
        hp.panel_shown(s, True, timeout=10)
        s.screenshot("listening")
        dj.check(s.stop() == 0, "the program did not end cleanly")
        dj.wait_until("the microphone closed", lambda: captures(env) == idle or None, 10)

        # Handed to the running program: Escape says no, Return yes.
        s.start(env=env, timeout=20)
        s.wait_diag(r"^настольный помощник: готов", timeout=20)
        hand_over(s, "dunmar://helper")
        asked(s)
        s.key("Escape")
        dj.check(s.gone(ASK, timeout=5), "the question stayed after Escape")
        hp.panel_shown(s, False)
        dj.check(captures(env) == idle, "Escape opened the microphone")
        hand_over(s, "dunmar://helper")
        asked(s)
        s.key("Return")
        dj.wait_until("the helper's capture on the sound server", lambda: captures(env) > idle or None, 15)
        hp.panel_shown(s, True, timeout=10)
    finally:
        recogniser.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
