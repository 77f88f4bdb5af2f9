"""The coffee scenarios of the showcase page, signed in to the test back end, on a wall
clock the journey moves (a Tuesday, 11:50 UTC). The row "Кофе — «Нет»" by mouse: the
mascot asks "Может, кофе-брейк?" with "Да" and "Нет"; "Нет" clicked (unless the scene,
which answers an open question itself after 3 s, was quicker) gives "Ладно, работаем
дальше" and the buttons go. The row "Кофе — открыли «Сообщения»" by Tab and Return: the
offer is taken, "Сейчас принесу!", "Две чашки! Открой «Сообщения» — угощу коллегу", the
desk turns to "Сообщения" by itself, the messages mascot says "Ура, кофе! Пошли" and the
plate "Перерыв на кофе" reads a return less than a minute on (the demo's 25 s break), then
goes with "Я вернулся! Продолжаем"; nobody is asked again for the second cup. Neither
scenario sent "statusSet" or stored "lifeAwayUntil". Then the clock moves to 12:31: the
day's own lunch offer comes, "Да" by mouse, and the break is 30 minutes again (the plate,
"lifeAwayUntil" and the "statusSet" the back end received agree)."""

import datetime

import dunmar_journey as dj
import mascot_lunch as ml
import mascot_nudges as mn
import moving_clock
import showcase_page as sp

START = datetime.datetime(2027, 3, 16, 11, 50, tzinfo=datetime.timezone.utc)  # a Tuesday
LUNCH = datetime.datetime(2027, 3, 16, 12, 31, tzinfo=datetime.timezone.utc)
NO_ROW = "Кофе — «Нет»"
MESSAGES_ROW = "Кофе — открыли «Сообщения»"
DECLINED = "Ладно, работаем дальше"
BACK = "Я вернулся! Продолжаем"
HANDOFF = "Ура, кофе! Пошли"
BREAK = datetime.timedelta(minutes=30)
SECOND = datetime.timedelta(seconds=1)


def hhmm(moment):
    return moment.strftime("%H:%M")


def away_until(s):
    """The stored end of the break in milliseconds (the file tags the value with its type)."""
    stored = mn.settings(s).get("lifeAwayUntil")
    if stored is None:
        return None
    (_, value), = stored.items()
    return int(value)


def journey(s):
    clock = moving_clock.MovingClock(s, START)
    backend = s.start_backend(lifetime=900, signed_in=True, clock=clock.env(), support_owner="acc-1")
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True},
                     "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.wait_until("the program signed in", lambda: mn.settings(s).get("dunmarCloudAccount"), 30)
    dj.focus_window(s)

    # "Кофе — «Нет»" by mouse.
    sp.open_showcase(s)
    s.scroll_until_shown(NO_ROW, role="push button", at=sp.page_area(s)).click()
    s.find("Демо · " + NO_ROW, timeout=15, via="atspi")
    bubble = ml.Bubble(s, ml.OFFER, timeout=15)
    no = bubble.reply("Нет")
    no.at_rest()
    # The button asked about alone, as late as can be: the scene's own answer takes it away.
    if no.placed().rect.w:
        s.click(*no.rect.center)
        print("«Нет» clicked while the question was open")
    else:
        print("the scene answered before the click")
    bubble.says(DECLINED, 15)
    dj.wait_until("the offer's buttons gone", lambda: not s.find_all("Нет", role="push button", via="atspi")
                  and not s.find_all("Да", role="push button", via="atspi"), 5)
    s.screenshot("declined")
    dj.check(s.gone("Демо · " + NO_ROW, timeout=20, via="atspi"), "the banner stayed after the scenario")

    # "Кофе — открыли «Сообщения»" by keyboard.
    sp.open_showcase(s)
    s.tab_to(MESSAGES_ROW, role="push button", limit=80)
    s.key("Return")
    s.find("Демо · " + MESSAGES_ROW, timeout=15, via="atspi")
    bubble = ml.Bubble(s, ml.OFFER, timeout=15)
    bubble.says(ml.FETCH, 15)
    bubble.says(ml.TWO_CUPS, 20)
    s.find("Сообщения", role="heading", timeout=20, via="atspi")
    dj.wait_until("«%s» at the messages mascot" % HANDOFF, bubble.reading(lambda: ml.shown(s, HANDOFF)), 20, 0.1)
    s.screenshot("handoff")
    dj.wait_until("the plate", bubble.reading(lambda: ml.shown(s, ml.PLATE)), 20, 0.1)
    seen_at = clock.now()
    shown = ml.plate_time(s)
    s.screenshot("demo-break")
    # The demo's break ends 25 s after it began, which was at most a little before now.
    soon = {hhmm(seen_at + datetime.timedelta(seconds=k)) for k in range(-30, 27)}
    dj.check(shown in soon, "the demo's plate reads %r at %s" % (shown, seen_at))
    # The line on coming back shows for 3 s, as the plate goes: one reading of the tree for both.
    back = {"said": False}

    def plate_gone():
        names = [e.name for e in s.find_all(via="atspi") if e.rect.w and e.rect.h]
        back["said"] = back["said"] or BACK in names
        return ml.PLATE not in names and back["said"]
    dj.wait_until("the plate gone and «%s»" % BACK, plate_gone, 40, 0.02)
    dj.check(s.gone("Демо · " + MESSAGES_ROW, timeout=40, via="atspi"), "the banner stayed after the scenario")
    dj.check(ml.NOBODY not in bubble.said, "the second cup was offered after the walk: %r" % (bubble.said,))
    dj.check(not backend.requests("statusSet"), "a demo sent the away state")
    dj.check(away_until(s) is None, "a demo stored its break: %r" % away_until(s))

    # The day's own lunch offer: 30 minutes again.
    clock.set(LUNCH)
    r = s.window["rect"]
    s.display.move(r.x + r.w // 2, r.y + r.h // 2)
    s.display.move(r.x + r.w // 2 + 40, r.y + r.h // 2 + 20)
    bubble = ml.Bubble(s, ml.OFFER, timeout=ml.FIRST_TICK)
    bubble.reply("Да").click()
    bubble.says(ml.FETCH, 10)
    before = clock.now()
    s.find(ml.PLATE, timeout=60, via="atspi")
    after = clock.now()
    s.screenshot("lunch-break")
    went = dj.wait_until("the break announced",
                         lambda: [r for r in backend.requests("statusSet") if r["status"] == 200], 15)
    dj.check(len(went) == 1, "the back end received %d «statusSet»" % len(went))
    body = went[0]["body"]
    dj.check(body.get("reason") == "coffee" and isinstance(body.get("until"), int), "the break went as %r" % (body,))
    until = datetime.datetime.fromtimestamp(body["until"] / 1000, datetime.timezone.utc)
    dj.check(before + BREAK - SECOND <= until <= after + BREAK + SECOND,
             "the break ends at %s, not 30 minutes after %s–%s" % (until, before, after))
    dj.check(ml.plate_time(s) == hhmm(until), "the plate reads %r for %s" % (ml.plate_time(s), until))
    dj.wait_until("the break stored", lambda: away_until(s) == body["until"], 10)
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
