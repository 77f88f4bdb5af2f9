"""The assistant page's dialogue (faketime, Tuesday 15:00 UTC). The page opened with an
empty field and the user idle: the page mascot and the sidebar mascot hold the countdown
dialogue, the sidebar mascot's first line "Давай. На счёт три" showing 40 to 42 s and
then 2.5 s after the page opened (the page mascot's lines go to the page's title). A click into the field
and a letter typed hush the sidebar at once and end the dialogue: "Два…" never comes.
Left and opened again, the page stays quiet past the 42 s: one dialogue a run. The
built-in dialogues are narrowed to the countdown through the writer's stored positions.
Then the clock moves to 23:30: the next visit brings one sleepy line of the page mascot in
the page's title, and a visit after it says nothing that night."""

import datetime
import time

import calls_history as ch
import dunmar_journey as dj
import mascot_corner as mc
import moving_clock

AFTERNOON = datetime.datetime(2026, 12, 15, 15, 0, tzinfo=datetime.timezone.utc)
# The sidebar mascot's lines of the eight dialogues.
SIDEBAR_LINES = (
    "Наверное, ищет вдохновение", "Тогда понятно. Без кофе он не боец", "Наконец-то он вспомнил про нас!",
    "Главное, что не забыл. Успеем напомнить", "Конечно. Сделай умное лицо", "Нет, ещё умнее",
    "Ладно, просто моргай почаще — сойдёт", "А я тринадцать", "Правда. Одну я придумал сам",
    "Считается, если он её сделает", "Давай. На счёт три", "Два…", "Про встречи",
    "Скажем, что в Дунмаре всегда солнечно", "Солнечные капсулы", "Это потому что он с тобой разговаривает",
    "Не задавайся", "Думает. Не мешай", "Тогда напомним ему про дела", "Ты слишком добрый для помощника",
)
NIGHT = datetime.datetime(2026, 12, 15, 23, 30, tzinfo=datetime.timezone.utc)
# The page mascot's night lines.
NIGHT_LINES = ("Спросите утром? Я уже сонный…", "Давайте быстренько — и по кроватям",
               "Ночью я соображаю хуже. Вы, кстати, тоже", "Один вопрос — и спать. Договорились?")
# All the talk dialogues but the countdown (the fifth) used up.
USED = {"list": [{"int": str(i)} for i in (0, 1, 2, 3, 5, 6, 7)]}


def open_assistant(s):
    dj.wait_until("the sidebar's «Помощник»", lambda: ch.sidebar_entry(s, "Помощник"), 20).click()
    s.find(name="Запрос помощнику", timeout=15, via="atspi")


def leave_assistant(s):
    dj.wait_until("the sidebar's «Задачи»", lambda: ch.sidebar_entry(s, "Задачи"), 10).click()
    dj.check(s.gone("Запрос помощнику", timeout=10, via="atspi"), "the assistant page stayed")


def talk(s):
    """The talk lines on show, from one reading of the window's tree."""
    seen = s.elements()
    return [line for line in SIDEBAR_LINES if s.find_all(line, among=seen)]



def journey(s):
    clock = moving_clock.MovingClock(s, AFTERNOON)
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}, "jokes.talk": USED})
    s.start(env=clock.env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)

    # Idle on the page: the countdown, its second line from the sidebar mascot.
    before = time.monotonic()
    open_assistant(s)
    opened = time.monotonic()
    mc.line(s, "Давай. На счёт три", 75)
    # The dialogue starts at the first 2 s check past 40 s idle; its first line takes 2.545 s.
    dj.check(time.monotonic() - before >= 42.5,
             "the dialogue came %.1f s after the page opened" % (time.monotonic() - before))
    dj.check(opened - before < 20, "the page took %.1f s to open" % (opened - before))
    s.screenshot("countdown")

    # Into the field: the bubble goes at once and the dialogue ends.
    s.find(name="Запрос помощнику", timeout=5, via="atspi").click()
    s.type_text("ч")
    dj.check(s.gone("Давай. На счёт три", timeout=2, via="atspi"), "the line stayed while the user typed")
    mc.quiet(lambda: talk(s), 8, scaled=False)
    s.screenshot("hushed")

    # Left and opened again: no second dialogue in the run.
    leave_assistant(s)
    open_assistant(s)
    mc.quiet(lambda: talk(s), 48, scaled=False)

    # 23:30: the first visit of the night brings one sleepy line in the title.
    leave_assistant(s)
    clock.set(NIGHT)
    open_assistant(s)
    said = set()

    def night_line():
        seen = [line for line in NIGHT_LINES if s.find_all(line, via="atspi")]
        said.update(seen)
        return seen
    dj.wait_until("a sleepy line in the title", night_line, 15, 0.02)
    s.screenshot("night-line")
    dj.wait_until("the sleepy line gone", lambda: not night_line(), 15, 0.02)
    dj.check(len(said) == 1, "more than one sleepy line: %r" % sorted(said))

    # A second visit that night: nothing (the line would come 1.5 s after the page).
    leave_assistant(s)
    open_assistant(s)
    mc.quiet(night_line, 6, scaled=False)
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
