"""The mascot's Monday morning (faketime, Moscow time), signed in to the test back end.
At 08:00 the first tick asks "Понедельник. Начнём неделю с плана?" with "Сводка" and
"Потом"; "Сводка", by mouse, opens the day briefing. Started again at 09:00 the same
day: the tick goes by (its poll of the break reaches the back end) and the mascot says
nothing more. Started again at 10:00 with three tasks overdue: "Тут кое-что горит:
3 задачи просрочено" with "Показать" and "Знаю"; "Показать", from the keyboard, opens
the tasks with the three of them."""

import datetime

import briefing_seed as bs
import calls_history as ch
import dunmar_journey as dj
import mascot_nudges as mn
import moving_clock

MONDAY = ch.at(3, 15, 8, 0)
MORNING = "Понедельник. Начнём неделю с плана?"
BURNING = "Тут кое-что горит: 3 задачи просрочено"
OVERDUE = ("Отчёт", "Смета", "Договор")
# The reminders page, empty, with or without the access to its calendar files.
REMINDERS = ("Напоминаний нет", "Нужен доступ к Напоминаниям")


def bubble_button(s, line, name):
    """The reply `name` under the bubble that says `line`: below its text, in the sidebar."""
    said = s.find(line, timeout=5, via="atspi")
    found = dj.wait_until("«%s» under the bubble" % name, lambda: [
        b for b in s.find_all(name, role="push button", via="atspi")
        if b.rect.w and b.rect.y >= said.rect.y and b.rect.x < said.rect.x + said.rect.w + 40
        and b.rect.x + b.rect.w > said.rect.x - 40] or None, 10)
    return found[0]


def day_key(s, name):
    return mn.settings(s).get("life." + name)


def polls(backend):
    return [r for r in backend.requests("statusGet") if r["status"] == 200]


def start_at(s, backend, clock, moment):
    """Starts the program at `moment`, trusting the back end; returns once the first
    tick has polled the back end for the break, so it has been through its greetings."""
    before = len(polls(backend))
    clock.set(moment)
    s.start(env=dict(clock.env(), DUNMAR_CLOUD_CA=backend.ca), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)
    dj.wait_until("a tick's poll of the break", lambda: len(polls(backend)) > before, 90)


def journey(s):
    clock = moving_clock.MovingClock(s, MONDAY - datetime.timedelta(minutes=1), zone="Europe/Moscow")
    backend = s.start_backend(lifetime=600, clock=clock.env())
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})

    # 08:00: the Monday question; "Сводка" by mouse opens the day briefing.
    start_at(s, backend, clock, MONDAY)
    s.find(MORNING, timeout=15, via="atspi")
    later = bubble_button(s, MORNING, "Потом")
    briefing = bubble_button(s, MORNING, "Сводка")
    dj.check(later.rect.x > briefing.rect.x, "«Потом» does not follow «Сводка»")
    s.screenshot("monday")
    dj.check(day_key(s, "morning") is not None, "the morning's guard was not stored")
    briefing.click()
    s.find("Весь день", timeout=15, via="atspi")
    s.find("Понятно", role="push button", timeout=10, via="atspi")
    dj.check(s.gone(MORNING, timeout=10, via="atspi"), "the question stayed after «Сводка»")
    dj.check(not s.find_all("Сводка", role="push button", via="atspi"), "the replies stayed after «Сводка»")
    s.screenshot("briefing")
    morning = day_key(s, "morning")

    # 09:00: a tick goes by without a word. The reminders page answering a click comes after
    # whatever that tick said reached the window.
    s.stop()
    start_at(s, backend, clock, MONDAY + datetime.timedelta(hours=1))
    s.find("Напоминания", role="push button", timeout=10).click()
    dj.wait_until("the reminders page", lambda: [e for e in s.find_all(via="atspi") if e.name in REMINDERS], 15)
    dj.check(not s.find_all(MORNING, via="atspi"), "the Monday question came again at 09:00")
    dj.check(not s.find_all("Сводка", role="push button", via="atspi"), "a question came at 09:00")
    dj.check(day_key(s, "morning") == morning, "the morning's guard changed at 09:00")
    dj.check(day_key(s, "burning") is None, "the overdue guard was taken with nothing overdue")
    s.screenshot("nine")

    # 10:00 with three tasks overdue: the warning; "Показать" from the keyboard.
    s.stop()
    bs.seed_tasks(s, [(title, 2, MONDAY - datetime.timedelta(days=days)) for days, title in enumerate(OVERDUE, 1)])
    start_at(s, backend, clock, MONDAY + datetime.timedelta(hours=2))
    s.find(BURNING, timeout=15, via="atspi")
    bubble_button(s, BURNING, "Знаю")
    bubble_button(s, BURNING, "Показать")
    s.screenshot("burning")
    dj.check(day_key(s, "burning") is not None, "the overdue guard was not stored")
    # The inspector beside the page lists the overdue tasks too: only the page's column counts.
    inspector = s.find("Сегодня", via="atspi").rect.x
    on_page = lambda: {e.name for e in s.find_all(via="atspi") if e.name in OVERDUE and e.rect.x < inspector}
    dj.check(not on_page(), "the tasks were on the page before «Показать»")
    s.tab_to("Показать", role="push button")
    s.key("Return")
    dj.check(s.gone(BURNING, timeout=10, via="atspi"), "the warning stayed after «Показать»")
    dj.wait_until("the three tasks on the tasks page", lambda: on_page() == set(OVERDUE), 15)
    s.screenshot("tasks")
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
