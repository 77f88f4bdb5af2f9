"""The helper's tour on a first summon: a double tap of right Super shows the tour's
first line in the panel; ✕ during step 1 closes it and marks "helperTutorialSeen", so
the next summon greets. The panel's "?" starts the tour again, and it is walked to its
end: right Alt held while a saying plays into the journey's sound server (the fixture
speech model writes its sentence), the mascot clicked and spoken to, a line typed in
the panel's field, a new picture in Pictures/Screenshots, the staged recording's clock,
the mascot dragged. All of it is make-believe: no command runs, no task or reminder is
written."""

import os
import re
import subprocess
import time

import dunmar_journey as dj
from sound_server import sound_server

SPOKEN = "Напомни завтра в десять позвонить маме"
TYPED = "Купить хлеб"
INTRO = ("Стоп-стоп! Сначала я вас обучу — пара минут. Всё понарошку: ничего не запишу и не "
         "поставлю. Пропустить — дважды правый Super")
GREETING = "Я тут. Держите правый Alt и говорите — или напишите мне ✎"
FINISHED = "Всё, вы готовы! Держите правый Alt и говорите — я рядом"
TALK_PRAISE = ("Ого, чётко! «%s» — понял с первого раза", "«%s» — есть! Голос у вас прямо для радио",
               "Слышу отлично: «%s». Вот так и будем работать")
TAP_PRAISE = ("И мышкой получилось: «%s». Вы быстро учитесь!", "«%s» — принято. Скоро будете управлять мной не глядя",
              "Готово: «%s». Кажется, мы сработаемся")
WRITE_PRAISE = ("Пишете быстрее, чем я думаю: «%s»", "«%s» — прочитал. Удобно, когда рядом все спят или идёт созвон",
                "Ага, «%s». Буквы я тоже люблю")
DRAGGED = ("Отличное место! Я тут обживусь", "О, тут вид получше. Спасибо!", "Переехал! Новоселье отметим кофе")
RECORD = "Шаг 5 из 6 · Скажете «сделай заметку»"
NOTHING_HEARD = "Ничего не расслышал"
# A one-pixel PNG.
PICTURE = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                        "1f15c4890000000d49444154789c63f8cfc0f01f0005000201e226b5c90000000049454e44ae426082")


def double_tap(s):
    s.key("Super_R")
    s.key("Super_R")


def keycode(s, name):
    d = s.display
    return d.d.keysym_to_keycode(d.XK.string_to_keysym(name))


def key_down(s, name, down=True):
    d = s.display
    d.xtest.fake_input(d.d, d.X.KeyPress if down else d.X.KeyRelease, keycode(s, name))
    d.d.sync()


def quick_click(s, x, y):
    """Press and release in one go, so that a slow turn of the program never reads the
    click as the mascot's hold."""
    d = s.display
    d.move(x, y)
    time.sleep(0.03)
    d.xtest.fake_input(d.d, d.X.ButtonPress, 1)
    d.xtest.fake_input(d.d, d.X.ButtonRelease, 1)
    d.d.sync()


def drag(s, start, end, steps=12):
    """The press and a first move past the drag slop in one go (so no hold begins), then
    the rest of the way."""
    d = s.display
    d.move(*start)
    time.sleep(0.03)
    d.xtest.fake_input(d.d, d.X.ButtonPress, 1)
    d.xtest.fake_input(d.d, d.X.MotionNotify, x=int(start[0] - 12), y=int(start[1] - 12))
    d.d.sync()
    for i in range(1, steps + 1):
        time.sleep(0.03)
        d.move(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
    time.sleep(0.1)
    d.xtest.fake_input(d.d, d.X.ButtonRelease, 1)
    d.d.sync()


def mascot(s):
    """The mascot's centre: 98 px right of the bar's left edge, 64 px above the bar's
    first button (the panel's layout)."""
    write = s.find("Написать помощнику", role="push button", timeout=10, via="atspi")
    return (write.rect.x - 4 + 98, write.rect.y - 64)


def panel_says(s, texts, timeout=20):
    """Waits until the panel's line is one of `texts` (or holds `texts` when a string)."""
    if isinstance(texts, str):
        return s.find(contains=texts, timeout=timeout, via="atspi")

    def seen():
        return next((e for t in texts for e in s.find_all(name=t, via="atspi") if e.rect.w), None)
    return dj.wait_until("the panel saying one of %r" % (texts,), seen, timeout, 0.1)


def words(text):
    return re.findall(r"\w+", dj.normalised(text))


def heard_as(quoted, said):
    """Whether the quote holds the words of `said`, once or more: the fixture model
    writes its sentence once per stretch of audio, and a loaded sound server can
    break the saying into two."""
    q, w = words(quoted), words(said)
    return bool(q) and len(q) % len(w) == 0 and q == w * (len(q) // len(w))


def praised(s, templates, said, timeout=30):
    """Waits for one of the praise lines quoting `said`; the quote is compared by its
    words, as the recogniser may add punctuation. Fails at once, with the program's
    diagnostics, when the panel says nothing was heard."""
    quotes = set()

    def seen():
        elements = s.elements()
        if s.find_all(contains=NOTHING_HEARD, among=elements):
            return NOTHING_HEARD
        for e in s.find_all(contains="«", among=elements):
            name = dj.normalised(e.name)
            quotes.add(name)
            for t in templates:
                head, tail = (dj.normalised(part) for part in t.split("%s"))
                if name.startswith(head) and name.endswith(tail) and \
                        heard_as(name[len(head):len(name) - len(tail)], said):
                    return e
        return None
    try:
        found = dj.wait_until("the panel praising %r" % said, seen, timeout, 0.1)
    except dj.JourneyError as e:
        raise dj.JourneyError("%s (quotes seen: %r); diag.log:\n%s" % (e, sorted(quotes), s.diag_log())) from None
    dj.check(found != NOTHING_HEARD, "the panel says nothing was heard; diag.log:\n" + s.diag_log())
    return found


def captures(env):
    out = subprocess.run(["pactl", "list", "short", "source-outputs"], env=dict(os.environ, **env),
                         capture_output=True, text=True, check=True).stdout
    return len([line for line in out.splitlines() if line.strip()])


def play(env, wav):
    dj.check(subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **env),
                            timeout=30).returncode == 0, "paplay failed")


def settings(s):
    return s._read_json(s.support_path("Preferences", "ru.talvek.dunmar.json")) or {}


def seen_flag(s):
    return settings(s).get("helperTutorialSeen", {}).get("bool")


def panel_windows(s):
    return [w for w in s.windows() if w["pid"] == s.program.pid]


def reminders(s):
    return [t for t in dj.file_texts(s.support_path("calendars", "*", "*.ics")).values() if "BEGIN:VTODO" in t]


def speak_holding_alt(s, env, wav, idle):
    panel_says(s, "Шаг 1 из 6 · Зажмите правый Alt и скажите что-нибудь", timeout=20)
    key_down(s, "Alt_R")
    try:
        panel_says(s, ["Держите и говорите…"], timeout=10)
        dj.wait_until("the helper's capture on the sound server", lambda: captures(env) > idle or None, 15)
        play(env, wav)
        # The listener hands the words over at the pause, or when the key goes up.
        praised(s, TALK_PRAISE, SPOKEN)
    finally:
        key_down(s, "Alt_R", down=False)


def speak_to_mascot(s, env, wav, idle):
    panel_says(s, "Шаг 2 из 6 · Можно и мышкой", timeout=20)
    quick_click(s, *mascot(s))
    panel_says(s, ["Говорите! Договорите — нажмите на меня ещё раз"], timeout=10)
    dj.wait_until("the helper's capture on the sound server", lambda: captures(env) > idle or None, 15)
    play(env, wav)
    # Once the words show (or the pause has handed them over already), a second click.
    dj.wait_until("the words heard", lambda: any(
        heard_as(e.name, SPOKEN) or "«" in e.name for e in s.find_all(contains="мам", via="atspi")), 30, 0.1)
    quick_click(s, *mascot(s))
    praised(s, TAP_PRAISE, SPOKEN)


def staged_recording(s):
    """The recording's clock: the counters read, in order, until a later frame shows
    (thinking, done, or step 6, which stays until the panel is dragged)."""
    counters = []
    later = ("Шаг 5 из 6 · Потом разбираю", "Шаг 5 из 6 · И готово — галочка", "Шаг 6 из 6")
    end = time.monotonic() + dj.deadline(40)
    after = None
    while after is None:
        dj.check(time.monotonic() < end, "the staged recording did not end: %r" % counters)
        seen = s.elements()
        line = next((e.name for e in s.find_all(contains=RECORD, among=seen)), None)
        if line:
            m = re.search(r"\n(\d:\d\d)$", line)
            dj.check(m, "the recording frame ends in no counter: %r" % line)
            if not counters or counters[-1] != m.group(1):
                counters.append(m.group(1))
        elif counters:
            after = next((t for t in later if s.find_all(contains=t, among=seen)), None)
        time.sleep(0.1)
    print("recording counters seen: %s, then %r" % (counters, after))
    dj.check(counters == sorted(counters) and set(counters) <= {"0:0%d" % k for k in range(7)},
             "the staged clock: %r" % counters)


def journey(s):
    server, env = sound_server()
    try:
        s.seed_settings({"onboarded": {"bool": True}})
        s.install_speech_model(SPOKEN)
        shots = os.path.join(s.user_home, "Pictures", "Screenshots")
        os.makedirs(shots)
        # Said within 0.8 s: the fixture writes its sentence once per confirmed stretch.
        wav = os.path.join(s.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "600", "-w", wav, SPOKEN], check=True, capture_output=True)
        idle = captures(env)

        s.start(env=env, timeout=15)
        s.wait_diag(r"^настольный помощник: готов, клавиша 54, доступ есть", timeout=10)

        # The first summon: the tour.
        double_tap(s)
        s.wait_diag(r"^настольный помощник: двойное нажатие", timeout=5)
        s.find(INTRO, timeout=10, via="atspi")
        s.screenshot("intro")
        dj.check(not seen_flag(s), "the tour was marked seen before it ended")
        # ✕ in step 1 ends it: marked seen, the panel gone.
        panel_says(s, "Шаг 1 из 6", timeout=20)
        s.find("Спрятать", role="push button", timeout=5, via="atspi").click()
        dj.wait_until("the panel hidden", lambda: len(panel_windows(s)) == 1, 10)
        dj.wait_until("helperTutorialSeen written", lambda: seen_flag(s) is True, 10)

        # The next summon greets.
        double_tap(s)
        s.wait_diag(r"^настольный помощник: двойное нажатие", timeout=5, count=2)
        s.find(GREETING, timeout=10, via="atspi")

        # "?" starts it again, and it is walked to the end.
        s.find("Как пользоваться", role="push button", timeout=5, via="atspi").click()
        s.find(INTRO, timeout=10, via="atspi")
        speak_holding_alt(s, env, wav, idle)
        s.screenshot("step1")
        dj.wait_until("the microphone closed", lambda: captures(env) == idle or None, 10)
        speak_to_mascot(s, env, wav, idle)
        dj.wait_until("the microphone closed", lambda: captures(env) == idle or None, 10)

        panel_says(s, "Шаг 3 из 6 · А можно писать", timeout=20)
        s.find("Написать помощнику", role="push button", timeout=5, via="atspi").click()
        s.find("Напишите: «напомни в 10 позвонить»", timeout=5, via="atspi").click()
        s.type_text(TYPED)
        s.key("Return")
        praised(s, WRITE_PRAISE, TYPED, timeout=10)

        panel_says(s, "Шаг 4 из 6 · Скриншоты сразу попадают ко мне на полку", timeout=20)
        name = "Снимок экрана от 2026-12-28 12-00-00.png"
        part = os.path.join(shots, ".incoming.png")
        with open(part, "wb") as f:
            f.write(PICTURE)
        os.rename(part, os.path.join(shots, name))
        panel_says(s, "Вот он, уже на полке!", timeout=15)
        dj.check(os.path.isfile(s.support_path("PanelShelf", name)), "the picture is not on the shelf")
        s.screenshot("shelf")

        staged_recording(s)

        panel_says(s, "Шаг 6 из 6 · Последнее: перетащите меня", timeout=20)
        origin = settings(s).get("helperOrigin")
        x, y = mascot(s)
        drag(s, (x, y), (x - 300, y - 200))
        panel_says(s, list(DRAGGED), timeout=10)
        dj.wait_until("the panel's new place stored",
                      lambda: settings(s).get("helperOrigin") not in (None, origin), 10)
        s.find(FINISHED, timeout=15, via="atspi")
        s.screenshot("finished")
        dj.check(seen_flag(s) is True, "helperTutorialSeen is not set at the end")

        # Make-believe: nothing reached the assistant or the stores.
        log = s.diag_log()
        dj.check("команда:" not in log, "a command ran during the tour")
        dj.check(not [t for t in s.tasks_json() or []], "a task was written: %r" % s.tasks_json())
        dj.check(not reminders(s), "a reminder was written")
        dj.check(SPOKEN.lower() not in log.lower() and TYPED.lower() not in log.lower(),
                 "what was said or typed reached diag.log")

        double_tap(s)
        dj.wait_until("the panel hidden", lambda: len(panel_windows(s)) == 1, 10)
        dj.check(s.stop() == 0, "the program did not end cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
