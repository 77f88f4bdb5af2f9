"""Links handed over by second starts, in two orders, while the program runs: a link that
opens nothing (dunmar://call with no call going on, an unknown host) leaves the window on
a tab (never an empty page) and a line in diag.log; after each sequence, dunmar://tasks,
dunmar://today and dunmar://reminders bring their tab back. dunmar://note and
dunmar://meeting ask "Начать запись?" first, dunmar://helper asks it with the helper's
words, a chat invitation asks "Начать переписку?": Escape and "Отмена" leave the
microphone closed (no recording stream on the journey's sound server),
Return on "Начать" starts the note. (Many more orders go through the model in
AppModelRoutesTest.)"""

import os
import random
import subprocess

import dunmar_journey as dj
from sound_server import sound_server

LINKS = [
    "dunmar://messages", "dunmar://brief", "dunmar://assistant", "dunmar://developer",
    "dunmar://plans", "dunmar://team", "dunmar://reminders", "dunmar://tasks", "dunmar://today",
    "dunmar://progress", "dunmar://week", "dunmar://note", "dunmar://meeting", "dunmar://call",
    "dunmar://helper", "dunmar://recording", "dunmar://plan/1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
    "dunmar://chat?c=ABCDEF234567", "dunmar://nothing",
]
TITLES = ("Задачи", "Напоминания")


def shows_a_tab(s):
    if any(t in s.texts() for t in TITLES):
        return True
    return any(title in line for line in s.texts(via="ocr") for title in TITLES)


def hand_over(s, link):
    code, output = s.run(link)
    dj.check(code == 0, "the second start with %s ended with %d:\n%s" % (link, code, output))
    dj.check(s.program.running(), "the program ended after %s" % link)


def recording_streams(env):
    """The streams that programs record from the journey's sound server (the remapped
    microphone's own stream has no client)."""
    out = subprocess.run(["pactl", "list", "source-outputs", "short"], env=dict(os.environ, **env),
                         capture_output=True, text=True, check=True).stdout
    rows = [line.split("\t") for line in out.splitlines() if line.strip()]
    return [row for row in rows if len(row) > 2 and row[2].strip() not in ("", "-")]


def recordings_started(s):
    return len([t for _, t in s.diag_lines() if t.startswith("запись началась")])


# What each asking link asks: its title and its message.
ASKS = {
    "dunmar://note": ("Начать запись?", "Дунмар начнёт запись заметки по ссылке из другого приложения."),
    "dunmar://meeting": ("Начать запись?", "Дунмар начнёт запись совещания по ссылке из другого приложения."),
    "dunmar://helper": ("Начать запись?", "Помощник Дунмара начнёт слушать микрофон по ссылке из другого приложения."),
    "dunmar://chat?c=ABCDEF234567": ("Начать переписку?", "Тот, кто прислал ссылку, сможет писать вам и звонить в Дунмаре."),
}


def asked_to_record(s, link):
    hand_over(s, link)
    title, message = ASKS[link]
    s.find(title, timeout=5)
    s.find(message, timeout=5)


def check_microphone_closed(s, env, after):
    dj.check(not recording_streams(env), "a recording stream is open after %s" % after)
    dj.check(recordings_started(s) == 0, "a recording started after %s" % after)


def journey(s):
    server, env = sound_server()
    try:
        links_and_recording(s, env)
    finally:
        server.terminate()
        server.wait(10)


def links_and_recording(s, env):
    s.start(timeout=8, env=env)
    s.wait_diag(r"^запуск")
    s.wait_diag(r"^настольный помощник: готов", timeout=20)
    dj.finish_first_run(s)
    s.find("Задачи", timeout=10)  # the first page is the first offered tab
    shuffled = list(LINKS)
    random.Random(20261217).shuffle(shuffled)
    orders = [list(LINKS), shuffled]
    ignored_before = len([t for _, t in s.diag_lines() if t.startswith("ссылка: не открыта")])
    for n, order in enumerate(orders):
        for link in order:
            if link in ASKS:
                # Asked first; Escape answers no.
                asked_to_record(s, link)
                s.key("Escape")
                s.gone(ASKS[link][0], timeout=5)
                check_microphone_closed(s, env, link)
            else:
                hand_over(s, link)
            dj.wait_until("a tab on screen after %s (order %d)" % (link, n), lambda: shows_a_tab(s), timeout=5)
        for link, title in (("dunmar://reminders", "Напоминания"), ("dunmar://today", "Задачи"),
                            ("dunmar://reminders", "Напоминания"), ("dunmar://tasks", "Задачи")):
            hand_over(s, link)
            s.find(title, timeout=5)
    s.screenshot("after-links")
    ignored = len([t for _, t in s.diag_lines() if t.startswith("ссылка: не открыта")]) - ignored_before
    # dunmar://note, dunmar://meeting, dunmar://helper and the chat invitation asked,
    # plans and team went to their tabs, messages to the chat list, brief to the day
    # briefing, week to the week report, developer to the console; the call link with no
    # call and the unknown one opened nothing.
    dj.check(ignored == 2 * len(orders), "%d links were logged as not opened" % ignored)
    for opened in ("messages", "developer", "helper", "chat"):
        dj.check(not any(t.startswith("ссылка: не открыта — " + opened) for _, t in s.diag_lines()),
                 "dunmar://%s was not opened" % opened)
    dj.check(not any("ABCDEF234567" in t for _, t in s.diag_lines()), "a link's code reached diag.log")

    # "Отмена" by mouse leaves the microphone closed; Return on "Начать" starts the note.
    asked_to_record(s, "dunmar://note")
    s.find("Отмена", role="push button", timeout=5).click()
    s.gone("Начать запись?", timeout=5)
    check_microphone_closed(s, env, "Отмена")
    asked_to_record(s, "dunmar://note")
    s.key("Return")
    s.wait_diag(r"^запись началась: note$", timeout=15)
    s.find("Закончить", role="push button", timeout=15, via="atspi")
    dj.wait_until("a recording stream on the sound server", lambda: recording_streams(env), timeout=10)
    s.screenshot("note-recording")


dj.main(journey)
