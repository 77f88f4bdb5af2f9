"""The week card of the tasks tab on a clock started (faketime) at Thursday 18 March
2027, 12:00 Moscow time: tasks done on each of the three days up to today, two of
them today, three open, and the three days marked done. The card shows the streak
of 3 and "Выполнено" 2 / 5; with "awardsShown" stored empty, the first task ticked
brings the notice of the first award; with no "awardsShown" the list is written
silently. The awards sheet lists the reached and the open awards with their
progress, opened with the mouse and with the keyboard."""

import datetime
import json
import os
import time
import faketime
import uuid
from zoneinfo import ZoneInfo

import dunmar_journey as dj

ZONE = ZoneInfo("Europe/Moscow")
NOON = datetime.datetime(2027, 3, 18, 12, 0, tzinfo=ZONE)
SINCE_2001 = 978307200
AWARD = "Награда: Начало — Первое сделанное дело"


def progress_clock():
    offset = int(round(NOON.timestamp() - time.time()))
    return faketime.env(zone="Europe/Moscow", FAKETIME="%+d" % offset)


def seconds(moment):
    return moment.timestamp() - SINCE_2001


def seed_tasks(s):
    def task(title, done_at=None):
        t = {"id": str(uuid.uuid4()).upper(), "title": title, "source": "manual", "sourceLabel": "Дунмар",
             "due": "Без срока", "priority": 2, "done": done_at is not None,
             "createdAt": seconds(NOON - datetime.timedelta(days=5)), "isFresh": False, "dueSuggested": False}
        if done_at is not None:
            t["doneAt"] = seconds(done_at)
        return t
    tasks = [task("Смета"), task("Письмо"), task("Договор"),
             task("Отчёт", NOON - datetime.timedelta(hours=2)),
             task("Звонок", NOON - datetime.timedelta(hours=1)),
             task("Вчерашнее", NOON - datetime.timedelta(days=1)),
             task("Позавчерашнее", NOON - datetime.timedelta(days=2))]
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump(tasks, f, ensure_ascii=False)


def settings_path(s):
    return os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")


def stored(s, key):
    try:
        with open(settings_path(s), encoding="utf-8") as f:
            value = json.load(f).get(key)
    except (OSError, ValueError):
        return None
    return None if value is None else [item.get("text") for item in value.get("list", [])]


def seed_settings(s, awards_shown):
    days = ["2027-03-16", "2027-03-17", "2027-03-18"]
    values = {"onboarded": {"bool": True}, "doneDays": {"list": [{"text": d} for d in days]}}
    if awards_shown is not None:
        values["awardsShown"] = {"list": [{"text": a} for a in awards_shown]}
    s.seed_settings(values)
    if awards_shown is None:
        with open(settings_path(s), encoding="utf-8") as f:
            current = json.load(f)
        current.pop("awardsShown", None)
        with open(settings_path(s), "w", encoding="utf-8") as f:
            json.dump(current, f, ensure_ascii=False)


def open_tasks(s, clock, row):
    s.start(env=clock, timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    code, output = s.run("dunmar://tasks", env=clock)
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    dj.row_of(s, row)


def tick(s, title):
    dj.control_in_row(s, title, ("Отметить сделанным", "Снять отметку")).click()
    dj.wait_until("%s ticked" % title,
                  lambda: any(t["title"] == title and t["done"] for t in s.tasks_json() or []), 5)


def shown_whole(s, text):
    return next((e for e in s.elements() if text in e.name and e.rect.w and e.rect.h
                 and e.rect.y >= 0 and e.rect.y + e.rect.h <= 800), None)


def awards_sheet_lists_progress(s, how):
    dj.check(s.sees("Награды", timeout=10), "the awards sheet did not open (%s)" % how)
    s.screenshot("awards-" + how)
    # Reached: "Начало"; open: "Десятка" at 5 of 10 (five tasks done), "Сотня" at 5 of 100.
    for text in ("Начало: Получено", "Десятка: 5 из 10", "Сотня: 5 из 100", "Протокол: 0 из 1"):
        dj.check(s.sees(text, timeout=10), "the awards sheet lacks %r (%s)" % (text, how))
    # Further down: the best run of 3 towards 7 and 30 days, no people yet.
    for text in ("Нетворкинг: 0 из 5", "Неделя: 3 из 7", "Месяц: 3 из 30"):
        if how == "mouse":
            s.scroll_until_shown(contains=text, at=(600, 400), window_bottom=800)
        else:
            dj.wait_until("%r with the keyboard" % text,
                          lambda: shown_whole(s, text) or s.key("Page_Down"), 20)
    s.screenshot("awards-end-" + how)
    s.key("Escape")
    dj.check(s.gone("Награды", timeout=10), "Escape did not close the awards sheet (%s)" % how)


def journey(s):
    clock = progress_clock()
    seed_tasks(s)
    seed_settings(s, awards_shown=[])
    open_tasks(s, clock, "Смета")

    # Four tasks done: "Начало" is reached already.
    for text in ("Выполнено", "2 / 5", "3 дня подряд", "1 из 10"):
        dj.check(s.sees(text, timeout=10), "the week card lacks %r" % text)
    s.screenshot("card")

    # Four tasks were done already, but nothing is kept as shown: the first tick
    # announces "Начало".
    since = time.monotonic()
    tick(s, "Смета")
    dj.check(s.notice(AWARD, timeout=10, since=since), "the award was not announced")
    dj.wait_until("the award kept", lambda: stored(s, "awardsShown") == ["first"], 5)
    for text in ("3 / 5", "1 из 10"):
        dj.check(s.sees(text, timeout=10), "the week card lacks %r after the tick" % text)

    # The awards sheet with the mouse.
    s.find(name="1 из 10", role="push button", timeout=10, via="atspi").click()
    awards_sheet_lists_progress(s, "mouse")

    # With the keyboard: Shift+Tab from the rows reaches the report chip, once more
    # the awards chip; Space opens the sheet.
    dj.row_of(s, "Письмо").click()

    def awards_chip_focused():
        if any(e.focused and e.name == "1 из 10" for e in s.elements()):
            return True
        s.key("shift+Tab")
        return False
    dj.wait_until("the awards chip with the keyboard", awards_chip_focused, 20)
    s.key("space")
    awards_sheet_lists_progress(s, "keys")

    # The streak sheet: three days, the best run of three.
    s.find(name="3 дня подряд", role="push button", timeout=10, via="atspi").click()
    dj.check(s.sees("Лучшая серия — 3 дня", timeout=10), "the streak sheet did not open")
    s.screenshot("streak")
    s.key("Escape")
    dj.check(s.gone("Лучшая серия", timeout=10), "Escape did not close the streak sheet")
    s.stop()

    # No "awardsShown" stored: the next tick writes the list and announces nothing.
    seed_settings(s, awards_shown=None)
    open_tasks(s, clock, "Письмо")
    since = time.monotonic()
    tick(s, "Письмо")
    dj.wait_until("the awards written silently", lambda: stored(s, "awardsShown") == ["first"], 10)
    dj.check(not s.notice("Награда", timeout=3, since=since), "an award was announced with nothing kept")


dj.main(journey)
