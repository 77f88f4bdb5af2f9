"""The desktop actions and options that need recording, which this version does not have:
each leaves a line in diag.log and a notice that says so, whether the program runs already
(a second start hands the action over) or starts with it."""

import os

import dunmar_journey as dj

START = "Запись заметок и совещаний пока недоступна в этой версии"
CONTROL = "Сейчас ничего не записывается"
AUDIO = "Разбор записей звонков пока недоступен в этой версии"


def journey(s):
    # Not running: the program starts with the action.
    s.start("--start-note", timeout=8)
    s.wait_diag(r"^команда note: записи нет в этой версии$")
    s.find(contains=START, timeout=5)
    s.screenshot("start-note-at-start")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # Running: second starts hand their actions over.
    s.start(timeout=8)
    s.wait_diag(r"^запуск", count=2)
    for option, line, notice in (("--start-meeting", "команда meeting", START),
                                 ("--stop-recording", "команда stop-recording", CONTROL),
                                 ("--mark", "команда mark", CONTROL),
                                 ("--start-note", "команда note", START)):
        code, output = s.run(option)
        dj.check(code == 0, "%s ended with %d:\n%s" % (option, code, output))
        s.wait_diag(r"^%s: записи нет в этой версии$" % line, count=2 if option == "--start-note" else 1)
        s.find(contains=notice, timeout=5)
    # An audio file opened with the program.
    audio = os.path.join(s.home, "call.m4a")
    with open(audio, "wb") as f:
        f.write(b"\0" * 64)
    code, output = s.run(audio)
    dj.check(code == 0, "opening the audio file ended with %d:\n%s" % (code, output))
    s.wait_diag(r"^ссылка: не открыта — файл записи")
    s.find(contains=AUDIO, timeout=5)
    s.screenshot("audio-file")
    dj.check(s.program.running(), "the program ended")


dj.main(journey)
