"""The mascot's nudges on a Thursday morning: a meeting in ten minutes brings the banner
"Через 10 мин — «Планёрка». Подготовить короткую справку?" soon after the start, and
its "Подготовка" opens the preparation brief. With the meeting gone, the overdue task
speaks at the next start: "Горит срок: «Отчёт». Сделаем сегодня?"; "Скрыть" from the
keyboard takes it away. Each shown nudge is remembered under "nudgeShown-<id>". With
that memory gone, as after its cool-down, the next start brings the task's nudge back,
and its "Показать" opens the tasks."""

import datetime
import json
import os

import briefing_seed as bs
import calendar_seed as cs
import calls_history as ch
import dunmar_journey as dj

MORNING = ch.at(3, 18, 10, 0)
MEETING = "Через 10 мин — «Планёрка». Подготовить короткую справку?"
TASK = "Горит срок: «Отчёт». Сделаем сегодня?"


def settings_path(s):
    return os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")


def settings(s):
    try:
        with open(settings_path(s), encoding="utf-8") as f:
            return json.load(f)
    except (FileNotFoundError, ValueError):
        return {}


def shown_keys(s):
    return sorted(k for k in settings(s) if k.startswith("nudgeShown-"))


def banner(s, text, timeout=20):
    # Once it has slid into place: its buttons are looked for within its rectangle.
    return s.find(text, timeout=timeout, via="atspi").at_rest()


def gone(s, text, timeout=15):
    dj.wait_until("the banner «%s» gone" % text, lambda: not s.find_all(text, via="atspi"), timeout, 0.3)


def button_in(s, card, name):
    found = dj.wait_until("«%s» on the banner" % name, lambda: [
        b for b in s.find_all(name, role="push button", via="atspi") if card.rect.contains(b.rect)] or None, 10)
    return found[0]


def restart(s, minutes, drop=None):
    """Stops the program, forgets the nudge `drop` was remembered under, and starts
    again `minutes` after the morning."""
    s.stop()
    if drop:
        values = settings(s)
        values.pop(drop)
        with open(settings_path(s), "w", encoding="utf-8") as f:
            json.dump(values, f, ensure_ascii=False)
    ch.start(s, MORNING + datetime.timedelta(minutes=minutes))
    dj.focus_window(s)


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "nudges": {"bool": True}})
    bs.seed_tasks(s, [("Отчёт", 2, MORNING - datetime.timedelta(days=1, hours=-2))])
    bs.seed_meetings(s, [("planning", "Планёрка", MORNING + datetime.timedelta(minutes=10, seconds=55), 30)])

    ch.start(s, MORNING)
    dj.focus_window(s)
    card = banner(s, MEETING)
    s.screenshot("meeting")
    dj.wait_until("the meeting's nudge remembered", lambda: shown_keys(s) == ["nudgeShown-meeting-planning"], 10)
    button_in(s, card, "Подготовка").click()
    s.find(contains="Облако не ответило", timeout=20, via="atspi")
    gone(s, MEETING)

    # The meeting is gone: the task speaks.
    for path in cs.event_files(s):
        os.remove(path)
    restart(s, 1)
    banner(s, TASK)
    s.screenshot("task")
    dj.wait_until("the task's nudge remembered", lambda: "nudgeShown-late-1" in shown_keys(s), 10)
    s.tab_to("Скрыть", role="push button")
    s.key("space")
    gone(s, TASK)

    # As after the cool-down: the memory of the task's nudge is gone.
    restart(s, 2, drop="nudgeShown-late-1")
    card = banner(s, TASK)
    s.find("Планы", role="push button", timeout=5).click()
    s.find("Встречи", role="heading", timeout=10)
    # The inspector beside the page names the task too, and the week card's report
    # chip reads "Отчёт": only the page's column and no button count.
    inspector = s.find("Сегодня", via="atspi").rect.x
    on_page = lambda: [e for e in s.find_all(via="atspi") if "Отчёт" in e.name and e.name != TASK
                       and e.role != "push button" and e.rect.x < inspector]
    dj.check(not on_page(), "the task shows on the plans page")
    card = banner(s, TASK, timeout=5)
    button_in(s, card, "Показать").click()
    gone(s, TASK)
    dj.wait_until("the task on the tasks tab", lambda: on_page() or None, 10)
    s.screenshot("tasks")


if __name__ == "__main__":
    dj.main(journey)
