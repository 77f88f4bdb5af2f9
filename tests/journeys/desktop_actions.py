"""The desktop actions and options of recording with no microphone on the machine's
sound server (the journey starts none): a start says the recording did not begin, a
control says nothing records, each with its line in diag.log, whether the program runs
already (a second start hands the action over) or starts with it; an audio file that is
no sound is refused without losing it."""

import os

import dunmar_journey as dj

START = "Запись не началась"
CONTROL = "Сейчас ничего не записывается"
AUDIO = "Не открылась запись"


def journey(s):
    # Not running: the program starts with the action.
    s.start("--start-note", timeout=8)
    # Its notice lives 2.2 s, often over before the first frame: the lines tell.
    s.wait_diag(r"^команда note: запись не началась$")
    s.wait_diag(r"^запись не началась: ")
    s.screenshot("start-note-at-start")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # Running: second starts hand their actions over.
    s.start(timeout=8)
    s.wait_diag(r"^запуск", count=2)
    for option, line, notice in (("--start-meeting", "команда meeting: запись не началась", START),
                                 ("--stop-recording", "команда stop-recording: ничего не записывается", CONTROL),
                                 ("--mark", "команда mark: ничего не записывается", CONTROL),
                                 ("--start-note", "команда note: запись не началась", START)):
        code, output = s.run(option)
        dj.check(code == 0, "%s ended with %d:\n%s" % (option, code, output))
        s.wait_diag(r"^%s$" % line, count=2 if option == "--start-note" else 1)
        s.find(contains=notice, timeout=5)
    # An audio file opened with the program that holds no sound.
    audio = os.path.join(s.home, "call.m4a")
    with open(audio, "wb") as f:
        f.write(b"\0" * 64)
    code, output = s.run(audio)
    dj.check(code == 0, "opening the audio file ended with %d:\n%s" % (code, output))
    s.wait_diag(r"^звонок из файла не открылся")
    dj.check(s.notice(AUDIO), "no notice for the silent file")
    dj.check(os.path.exists(audio), "the opened file was lost")
    s.screenshot("audio-file")
    dj.check(s.program.running(), "the program ended")


dj.main(journey)
