"""The voice command sheet hearing a spoken command: espeak-ng says "Напомни завтра в
десять позвонить в банк" into the journey's own sound server, whose default source hears
its virtual output, with the fixture speech model (it writes that sentence whatever it
hears). The sheet, opened by the sidebar's voice button and once from the keyboard, shows
the words, runs them and shows the reminder it set; the reminder (tomorrow 10:00,
"Позвонить в банк") is in the reminders' calendar file and in the reminders tab. With the
published speech model on this machine a second run must hear the words itself; without
it that half says so in one line."""

import datetime
import os
import re
import subprocess
import time

import dunmar_journey as dj
from sound_server import captures, sound_server

SPOKEN = "Напомни завтра в десять позвонить в банк"
TITLE = "Позвонить в банк"
VARIANT = dj.SPEECH_MODEL_FOLDER
SHEET = (240, 80, 720, 380)  # the sheet's mark, title and words in the window
PARTS = ("config.json", "tokenizer.json", "model.safetensors")
WEEKDAYS_ACCUSATIVE = ("в понедельник", "во вторник", "в среду", "в четверг", "в пятницу", "в субботу",
                       "в воскресенье")
MONTHS = ("января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября",
          "октября", "ноября", "декабря")


def tomorrow():
    return datetime.date.today() + datetime.timedelta(days=1)


def detail_of(day):
    """The sheet's line under the title: the reminder's moment in the sentence's case."""
    if day == tomorrow():
        return "Напомню завтра в 10:00"
    return "Напомню %s, %d %s, в 10:00" % (WEEKDAYS_ACCUSATIVE[day.weekday()], day.day, MONTHS[day.month - 1])


def reminders(s):
    """(summary, due) of every reminder in the calendar files."""
    out = []
    for text in dj.file_texts(s.support_path("calendars", "*", "*.ics")).values():
        if "BEGIN:VTODO" not in text:
            continue
        summary = re.search(r"^SUMMARY:(.*)$", text, re.M)
        due = re.search(r"^DUE[^:\n]*:(\S+)$", text, re.M)
        out.append((summary.group(1).strip() if summary else "", due.group(1) if due else ""))
    return out


def published_model():
    """The published speech model's folder on this machine, or None: the one named by
    DUNMAR_WHISPER_MODEL_DIR, else the one the program itself uses outside a journey."""
    named = os.environ.get("DUNMAR_WHISPER_MODEL_DIR", "")
    data = os.environ.get("XDG_DATA_HOME") or os.path.expanduser("~/.local/share")
    own = os.path.join(data, "Dunmar", *VARIANT)
    for folder in (named, own):
        if folder and all(os.path.isfile(os.path.join(folder, p)) for p in PARTS):
            if folder == named or os.path.isfile(os.path.join(folder, ".dunmar-complete")):
                return folder
    return None


def sidebar_voice(s):
    """The sidebar's voice button ("Сказать …"), not the ask box's microphone."""
    def found():
        return next((e for e in s.find_all(role="push button", via="atspi")
                     if e.name.startswith("Сказать") and e.name != "Сказать команду"), None)
    return dj.wait_until("the sidebar's voice button", found, 10)


def tab_to_sidebar_voice(s, limit=40):
    s.tab_to(pick=lambda seen: [e for e in seen if e.role == "push button" and e.name.startswith("Сказать")
                                and e.name != "Сказать команду"], limit=limit)


def commands(s):
    return len([t for _, t in s.diag_lines() if t == "команда: reminder"])


def words_of(text):
    return " ".join(re.findall(r"\w+", dj.normalised(text)))


def frame(s, name):
    os.makedirs(s.artifacts, exist_ok=True)
    return s.display.screenshot(os.path.join(s.artifacts, name + ".png"), dj.Rect(*SHEET))


def frame_words(path):
    """The bright texts of a frame: the sheet's title and words, not the page dimmed behind."""
    from PIL import Image
    bright = path + ".bright.png"
    Image.open(path).convert("L").point(lambda v: 255 if v > 130 else 0).save(bright)
    return words_of(" ".join(text for text, _ in dj.ocr_words(bright)))


def forget(paths):
    for f in paths:
        for path in (f, f + ".bright.png", f + ".bright.png.ocr.png"):
            if os.path.exists(path):
                os.remove(path)


def speak_to_sheet(s, env, wav, idle, timeout=30):
    """Once the sheet listens (its capture on the sound server, "Слушаю" on screen), plays
    the saying and keeps frames of the window until the sheet has run a command. Reading
    the accessibility tree while the sheet listens takes seconds on a loaded machine,
    longer than the words stay, so the frames are read afterwards. Returns their paths."""
    dj.wait_until("the sheet's capture on the sound server", lambda: captures(env) > idle or None, 15)
    done = commands(s) + 1
    shown = []

    def listening():
        shown.append(frame(s, "listening-%d-%02d" % (done, len(shown))))
        return "слушаю" in frame_words(shown[-1])
    # Within the 8 s the sheet waits for the first words.
    dj.wait_until("the sheet listening (Слушаю)", listening, 6)
    forget(shown)
    player = subprocess.Popen(["paplay", "--device=virt", wav], env=dict(os.environ, **env))
    frames = []
    limit = dj.deadline(timeout)
    end = time.monotonic() + limit
    while commands(s) < done:
        dj.check(time.monotonic() < end, "the sheet ran no reminder command %d s after the saying" % limit)
        frames.append(frame(s, "frame-%d-%03d" % (done, len(frames))))
        time.sleep(0.1)
    dj.check(player.wait(30) == 0, "paplay failed")
    return frames


def heard(frames, check):
    """The sheet's live words in the latest frame where `check` takes them."""
    for i in range(len(frames) - 1, -1, -1):
        words = frame_words(frames[i])
        if check(words):
            forget(frames[:i] + frames[i + 1:])
            return words
    raise dj.JourneyError("no frame shows the spoken words (frames kept beside the screenshots)")


def command_done(s, title, detail, timeout=30):
    """The sheet's result: the reminder's title and its moment."""
    s.find(title, timeout=timeout, via="atspi")
    s.find(detail, timeout=5, via="atspi")


def closed(s):
    dj.wait_until("the sheet closed", lambda: not s.find_all("Отменить", role="push button", via="atspi"), 5)


def command_run(s, env, wav, idle, count, day):
    """One command by voice on the open sheet: the words shown, the result, the file."""
    frames = speak_to_sheet(s, env, wav, idle)
    words = heard(frames, lambda w: words_of(SPOKEN) in w)
    dj.check(words.count(words_of(SPOKEN)) == 1, "the sheet shows the words more than once: %r" % words)
    command_done(s, TITLE, detail_of(day))
    dj.check(s.find_all("Отменить", role="push button", via="atspi"), "the done reminder offers no undo")
    stored = dj.wait_until("the reminder's file",
                           lambda: (lambda r: r if len(r) == count else None)(
                               [r for r in reminders(s) if r[0] == TITLE]), 10)
    due = day.strftime("%Y%m%dT100000")
    dj.check(all(r[1].startswith(due) for r in stored), "the stored reminders: %r" % stored)
    return words


def journey(s):
    server, env = sound_server()
    try:
        s.seed_settings({"onboarded": {"bool": True}})
        model = s.install_speech_model(SPOKEN)
        # Said within 0.8 s: the fixture writes its sentence once for each stretch that live
        # recognition confirms (about a second), so a longer saying would repeat it.
        wav = os.path.join(s.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "600", "-w", wav, SPOKEN], check=True,
                       capture_output=True)

        idle = captures(env)
        s.start(env=env, timeout=15)
        s.wait_diag(r"^запуск")
        # The reminders tab stays behind the sheet; access is given once when it asks.
        code, output = s.run("dunmar://reminders")
        dj.check(code == 0, "opening the reminders ended with %d:\n%s" % (code, output))
        shown = dj.wait_until("the reminders tab", lambda: s.find_all(contains="Разрешить", via="atspi")
                              or s.find_all("Напоминаний нет", via="atspi"), 10)
        if shown[0].name != "Напоминаний нет":
            shown[0].click()
            s.find("Напоминаний нет", timeout=10, via="atspi")
        day = tomorrow()

        # 1. The sidebar's voice button with the mouse.
        sidebar_voice(s).click()
        words = command_run(s, env, wav, idle, 1, day)
        print("heard %r" % words)
        s.screenshot("done")
        s.key("Escape")
        closed(s)
        dj.wait_until("the microphone closed", lambda: captures(env) == idle or None, 10)
        # The reminders tab: tomorrow's section holds it at 10:00.
        row = s.find(contains=TITLE, role="list item", timeout=10, via="atspi")
        time_text = s.find("10:00", timeout=5, via="atspi")
        dj.check(row.rect.contains(time_text.rect), "10:00 is not in the reminder's row")
        heading = s.find(contains="завтра, %d %s" % (day.day, MONTHS[day.month - 1]), timeout=5, via="ocr")
        dj.check(heading.rect.y < time_text.rect.y, "the reminder is not under tomorrow's heading")
        s.screenshot("tab")

        # 2. From the keyboard: Tab to the voice button, Space.
        dj.focus_window(s)
        tab_to_sidebar_voice(s)
        s.key("space")
        command_run(s, env, wav, idle, 2, day)
        s.key("Escape")
        closed(s)
        dj.check(s.stop() == 0, "the program did not end cleanly")

        # 3. The published model must hear the words itself.
        source = published_model()
        if not source:
            print("journey command_spoken: published-model run skipped, the published speech model "
                  "is not on this machine")
            return
        for name in os.listdir(model):
            os.remove(os.path.join(model, name))
        for part in PARTS:
            os.symlink(os.path.join(source, part), os.path.join(model, part))
        open(os.path.join(model, ".dunmar-complete"), "w").close()
        slow = os.path.join(s.root, "spoken-slow.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "140", "-w", slow, SPOKEN], check=True,
                       capture_output=True)
        due = day.strftime("%Y%m%dT100000")

        def banks():
            return len([r for r in reminders(s) if "банк" in r[0].lower() and r[1].startswith(due)])
        before = banks()
        s.start(env=env, timeout=30)
        s.wait_diag(r"^запуск", count=2)
        sidebar_voice(s).click()
        frames = speak_to_sheet(s, env, slow, idle, timeout=240)
        words = heard(frames, lambda w: "позвонить" in w and "банк" in w)
        print("the published model heard %r" % words)
        dj.wait_until("the heard reminder's file, tomorrow at 10:00", lambda: banks() > before or None, 30)
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
