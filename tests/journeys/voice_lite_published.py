"""A spoken Russian note and a two-voice meeting digested by a published language model on
the device (HuggingFaceTB/SmolLM2-135M-Instruct, fetched by name through the program's hub
client into the build's model cache by the fixture journey_lite_published_setup). The
program downloads it the way a user does: the model page's download button, from the test
hub at "liteHost", which serves the fetched files under the catalogue's repositories. The
words come from the user's own recognition server (scripted), the sound is espeak-ng
speech played into the journey's own sound server; the two voices of the meeting are two
espeak-ng voices, told apart by the program's own speaker separation.

A 135M model writes poor Russian and not always the JSON asked for, so the journey checks
structure, not wording. Where the model's answer parses, the note's summary is the model's
(not the transcript) and its tasks land in tasks.json as shown; where it does not, the
program keeps what was said: the transcript as the summary and the rules' tasks. The
meeting's plan has its stages (each with tasks) from the model and its two people from the
speaker separation, on the plan screen each with a share of the talk; without a plan that
parses the record keeps its turns by both voices and a notice in place of the summary.
SmolLM2-135M has so far never answered in the JSON asked for (in Russian or in English):
the runs take the second road."""

import glob
import json
import os
import re
import subprocess
import time
import wave

import dunmar_journey as dj
from sound_server import Recogniser, clock, recorded, sound_server
from voice_note_published import expected_tasks, words

NOTE = "Завтра в десять позвонить Ивану Петрову, а в пятницу отправить отчёт Марине"
# Two people, two short turns each: a small prompt keeps the model's work down.
DIALOGUE = (("ru", "Иван, подготовь смету к пятнице."),
            ("ru+f4", "Хорошо. А ты позвони клиенту завтра."),
            ("ru", "Договорились, позвоню утром."),
            ("ru+f4", "Тогда в пятницу обсудим смету."))
ON_DEVICE = "на компьютере · Дунмар Лайт"
# Whatever the model ends up doing, the run waits at most this long (seconds) for each
# result; the program's own deadline per request bounds it from inside.
RESULT_WAIT = 900


# The least memory that one of the variants offered in Russian asks (GiB, src/llm/LiteCatalogue.cpp).
LEAST_MEMORY_GIB = 11


def memory_gib():
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                return int(line.split()[1]) / (1 << 20)
    return 0


STARTED = time.monotonic()


def stamp(what):
    print("%6.1f s  %s" % (time.monotonic() - STARTED, what))


def published_model():
    folder = os.environ.get("DUNMAR_PUBLISHED_LM", "")
    if not folder or not os.path.isfile(os.path.join(folder, "model.safetensors")):
        raise dj.JourneyError("the published language model is not in the build's model cache (%r): "
                              "the fixture journey_lite_published_setup fetches it" % folder)
    return folder


def start_hub(s, model):
    folder = os.path.join(s.root, "hub")
    os.makedirs(folder)
    hub = s._helper("lite-hub", [os.environ["DUNMAR_LITE_HUB"], "--dir", folder, "--seconds", "2",
                                 "--model", model])
    dj.wait_until("the test hub's address", lambda: os.path.exists(os.path.join(folder, "hub-url")), 60)
    with open(os.path.join(folder, "hub-url")) as f:
        return hub, folder, f.read().strip()


def program_log(s):
    with open(s.program.log_path, encoding="utf-8", errors="replace") as f:
        return f.read()


def download(s):
    """The model page's download of the variant the program offers by default."""
    s.find("Настройки", role="push button", timeout=15).click()
    s.find("Дунмар Лайт", role="push button", timeout=10).click()
    s.find(contains="Модель, которая думает", timeout=10)
    s.find(contains="Скачать · ", role="push button", timeout=10).click()
    s.find(contains="Скачана · работает без интернета", timeout=300)
    stamp("downloaded")
    dj.wait_until("the variant marked complete", lambda: any(
        k.startswith("liteComplete-") and v == {"bool": True} for k, v in settings(s).items()), 10)
    s.screenshot("downloaded")


def settings(s):
    text = s.read("Preferences", "ru.talvek.dunmar.json")
    return json.loads(text) if text else {}


def espeak(s, name, voice, text):
    path = os.path.join(s.root, name)
    subprocess.run(["espeak-ng", "-v", voice, "-s", "150", "-w", path, text], check=True, capture_output=True)
    return path


def dialogue_wav(s):
    """The turns one after another, 0.6 s of silence between them."""
    out = os.path.join(s.root, "dialogue.wav")
    frames, params = [], None
    for i, (voice, text) in enumerate(DIALOGUE):
        with wave.open(espeak(s, "turn-%d.wav" % i, voice, text)) as w:
            params = w.getparams()
            frames.append(w.readframes(w.getnframes()))
    gap = b"\0" * (params.sampwidth * int(params.framerate * 0.6))
    with wave.open(out, "wb") as w:
        w.setparams(params)
        w.writeframes(gap.join(frames))
    return out


def record(s, env, kind, wav, start):
    start()
    s.wait_diag(r"^запись началась: %s$" % kind, timeout=30)
    finish = s.find("Закончить", role="push button", timeout=30, via="atspi")
    subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **env), timeout=60, check=True)
    recorded(s, (clock(s) or 0) + 1, timeout=30)
    finish.click()


def summary_shown(s):
    elements = s.find_all(via="atspi")
    at = next((i for i, e in enumerate(elements) if e.name == "Резюме"), None)
    dj.check(at is not None and at + 1 < len(elements), "the result pane has no summary")
    return elements[at + 1].name or ""


def note(s, env):
    def forward():
        # A second start hands the request to the running program.
        code, output = s.run("--start-note", env=env, timeout=30)
        dj.check(code == 0, "the running program did not take the note's start (%d): %s" % (code, output))
    record(s, env, "note", os.path.join(s.root, "note.wav"), forward)
    # The digest step names the on-device model while it works.
    s.find(ON_DEVICE, timeout=60, via="atspi")
    button = dj.wait_until("the note's result", lambda: next(
        (e for e in s.find_all(role="push button", via="atspi")
         if e.name and (e.name.startswith("Добавить ") or e.name == "Готово")), None), RESULT_WAIT)
    stamp("the note's result")
    s.screenshot("note-result")
    summary = summary_shown(s)
    log = program_log(s)
    dj.check("Лайт: не ответила" not in s.diag_log(), "the model gave no answer: %s" % s.diag_log()[-2000:])
    parsed = "модель не разобрала" not in log
    print("note summary: %r (%s)" % (summary, "the model's" if parsed else "the model's answer did not parse"))
    if parsed:
        # The model's own retelling, not the words heard.
        dj.check(summary.strip() and summary != NOTE, "the summary is the transcript: %r" % summary)
    else:
        # Nothing lost: the words heard, cleaned, stand as the summary; the rules give the tasks.
        dj.check(words(summary) == words(NOTE), "the summary %r is not what was said" % summary)
    count = 0 if button.name == "Готово" else int(button.name.split()[1])
    if not parsed:
        dj.check(count == len(expected_tasks(summary)), "%r where the rules give %r" % (button.name, expected_tasks(summary)))
    if count == 0:
        s.find("Дел в записи не нашлось — резюме сохранится в заметках.", timeout=5, via="atspi")
    button.click()
    notes = dj.wait_until("the voice note", lambda: (lambda t: json.loads(t) if t else None)(s.read("notes.json")), 20)
    print("notes.json: %r" % notes)
    dj.check(len(notes) == 1 and NOTE in notes[0].get("rawText", ""), "the note's transcript: %r" % notes)
    if not parsed:
        dj.check(notes[0].get("cleanText") == summary, "the note's text %r is not the summary shown" % notes[0].get("cleanText"))
    dj.check(notes[0].get("taskCount") == count, "the note counts %r tasks, the pane %d" % (notes[0].get("taskCount"), count))
    tasks = s.tasks_json() or []
    if count:
        tasks = dj.wait_until("the tasks in tasks.json",
                              lambda: (lambda t: t if t and len(t) == count else None)(s.tasks_json()), 20)
    print("tasks: %r" % [(t["title"], t.get("due")) for t in tasks])
    dj.check(len(tasks) == count, "%d tasks stored, %d shown" % (len(tasks), count))
    for t in tasks:
        dj.check(t["title"].strip() and t.get("dueDate"), "a task without a title or a day: %r" % t)
        s.find(t["title"], timeout=5, via="atspi")
    if not parsed:
        dj.check(sorted(t["title"] for t in tasks) == sorted(title for title, _ in expected_tasks(summary)),
                 "tasks %r, the rules give %r" % ([t["title"] for t in tasks], expected_tasks(summary)))


def meetings(s):
    out = []
    for path in glob.glob(s.support_path("meetings", "*.json")):
        with open(path, encoding="utf-8") as f:
            out.append(json.load(f))
    return out


def meeting(s, env, recogniser):
    recogniser.text = " ".join(text for _, text in DIALOGUE)
    # In the same program, from the plans page's button: the model stays as the note left it.
    s.find("Планы", role="push button", timeout=10).click()
    record(s, env, "meeting", dialogue_wav(s),
           lambda: s.find("Записать совещание", role="push button", timeout=15, via="atspi").click())
    stamp("the meeting recorded")
    s.find(ON_DEVICE, timeout=120, via="atspi")
    s.find("План готов", timeout=RESULT_WAIT, via="atspi")
    stamp("the meeting's plan")
    s.screenshot("meeting-result")
    log = program_log(s)
    dj.check("Лайт: не ответила" not in s.diag_log(), "the model gave no answer: %s" % s.diag_log()[-2000:])
    record_ = dj.wait_until("the meeting ready", lambda: next(
        (m for m in meetings(s) if m.get("status") == "ready"), None), 20)
    print("meeting: %r" % {k: record_.get(k) for k in ("title", "summary", "stages", "speakers")})
    speakers = record_.get("speakers") or []
    voices = {t.get("speaker") for t in record_.get("turns") or []}
    # Its people: both voices, each with turns of its own.
    dj.check(len(speakers) == 2 and voices == {0, 1}, "people %r, voices in the turns %r" % (speakers, voices))
    planned = "кусок совещания 1 модель не разобрала" not in log
    stages = record_.get("stages") or []
    if planned:
        dj.check(record_.get("summary", "").strip() and stages, "a plan without a summary or stages: %r" % record_)
        for stage in stages:
            dj.check(stage.get("title", "").strip() and stage.get("tasks"), "a stage without a title or tasks: %r" % stage)
    else:
        # Nothing lost: the turns by voices stay, the summary says why there is no plan.
        dj.check(not stages and "ниже полная расшифровка по голосам" in record_.get("summary", ""),
                 "a meeting without a plan: %r" % record_)
    # The plan screen: its stages, or the notice; the people by name.
    s.find("Открыть план", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the sheet closed", lambda: not s.find_all("Открыть план", via="atspi"), 15)
    for stage in stages:
        s.find(contains=stage["title"], timeout=30, via="auto")
    if not planned:
        # The plan's text is not in the accessibility tree: read from the screen.
        s.find(contains="ниже полная расшифровка по голосам", timeout=30, via="auto")
    # Each person's chip: the name and the share of the talk.
    chips = dj.wait_until("the people's chips", lambda: (lambda c: c if len(c) == len(speakers) else None)(
        [e for e in s.find_all(role="push button", via="atspi")
         if any(re.fullmatch(re.escape(p["name"]) + r" \d+%", e.name or "") for p in speakers)]), 15)
    shares = [int(e.name.rsplit(" ", 1)[1][:-1]) for e in chips]
    dj.check(all(shares) and 98 <= sum(shares) <= 102, "the people's shares of the talk: %r" % [e.name for e in chips])
    s.screenshot("meeting-plan")
    dj.check(s.stop() == 0, "the program did not end cleanly")


def journey(s):
    model = published_model()
    if memory_gib() < LEAST_MEMORY_GIB:
        print("journey voice_lite_published: skipped, %.1f GiB of memory holds no on-device model the program offers"
              % memory_gib())
        return
    hub, folder, url = start_hub(s, model)
    server, env = sound_server()
    recogniser = Recogniser(NOTE)
    try:
        s.seed_settings({"onboarded": {"bool": True}, "liteHost": {"text": url}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})
        env = dict(env, DUNMAR_HUB_CA=os.path.join(folder, "hub-ca.pem"))
        espeak(s, "note.wav", "ru", NOTE)
        s.start(env=env, timeout=30)
        dj.focus_window(s)
        stamp("started")
        download(s)
        s.find("Дунмар", role="push button").click()
        note(s, env)
        meeting(s, env, recogniser)
    finally:
        recogniser.close()
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    dj.main(journey)
