"""The mascot hidden (faketime, Moscow time). Sunday 23:30 with the mascot shown: it
puts its nightcap on at the start and says its night line ("nightSaid.left" stored);
"Строго" in the settings' "Помощник" page hides it, bubble and all. Monday 08:00, a
moment the morning question would come, with a coffee break stored that ends at
08:01:10: no bubble and no figure, props or plate in the sidebar while the break runs
out; its end is taken off the settings ("lifeAwayUntil" and "lifeAwayReason" gone), with
no word of coming back, and the morning's guard is left untaken. The nightcap itself
lives in memory only: after the night no start wears it, and the window of a hidden
mascot draws none."""

import datetime

import calls_history as ch
import dunmar_journey as dj
import mascot_morning as mm
import mascot_nudges as mn

NIGHT = ch.at(3, 14, 23, 30)
MONDAY = ch.at(3, 15, 8, 0)
BREAK_END = MONDAY + datetime.timedelta(minutes=1, seconds=10)
WORDS = ("Понедельник. Начнём неделю с плана?", "Я вернулся! Продолжаем", "Перерыв на кофе")


def product_name(s, seen=None):
    """The product's name at the head of the sidebar, under the mascot's corner."""
    return dj.wait_until("the product's name in the sidebar", lambda: next(
        (e for e in s.find_all("Дунмар", via="atspi", among=seen) if e.role == "label" and e.rect.x < 230
         and e.rect.w), None), 15)


def corner_texts(s, seen=None):
    """What the window shows above the product's name in the sidebar: the bubble's line
    and replies, or the plate's words. seen: one reading of the tree to look in."""
    seen = s.elements() if seen is None else seen
    name = product_name(s, seen)
    return [e.name for e in seen
            if e.rect.w and e.rect.x < 230 and e.rect.y + e.rect.h <= name.rect.y and e.role != "frame"]


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}})

    # Sunday night, shown: the cap at the start, the night line 2 s later.
    ch.start(s, NIGHT)
    dj.focus_window(s)
    dj.wait_until("the night line remembered", lambda: "nightSaid.left" in mn.settings(s), 20)
    said = dj.wait_until("the night line in the bubble", lambda: corner_texts(s), 15)
    s.screenshot("night")
    shown_at = product_name(s).rect.y

    # "Строго" hides the mascot.
    s.find("Настройки", role="push button", timeout=10).click()
    dj.settings_row(s, "Помощник").click()
    s.find("Строго", role="push button", timeout=10).click()
    dj.wait_until("the style stored", lambda: mn.settings(s).get("mascotStyle", {}).get("text") == "none", 10)
    s.find("Дунмар", role="push button", timeout=10).click()
    dj.check(s.gone("Выберите раздел слева", timeout=10, via="atspi"), "the settings screen stayed")
    dj.wait_until("the corner gone from the sidebar", lambda: product_name(s).rect.y < shown_at - 60, 10)
    dj.check(not corner_texts(s), "the hidden mascot's corner still shows %r (the night line was %r)"
             % (corner_texts(s), said))
    s.stop()

    # Monday 08:00, hidden, with a break stored that runs out soon.
    s.seed_settings({"lifeAwayUntil": {"int": str(int(BREAK_END.timestamp() * 1000))}, "lifeAwayReason": {"text": "coffee"}})
    ch.start(s, MONDAY)
    dj.focus_window(s)
    head = product_name(s).rect.y
    dj.check(head < shown_at - 60, "the sidebar keeps room for the mascot (name at %d, shown %d)" % (head, shown_at))

    def ended():
        seen = s.elements()
        corner = corner_texts(s, seen)
        dj.check(not corner, "the hidden mascot's corner shows %r" % (corner,))
        spoken = [w for w in WORDS if s.find_all(contains=w, among=seen)]
        dj.check(not spoken, "the window shows %r" % (spoken,))
        dj.check(not s.find_all("Сводка", role="push button", among=seen), "the morning question's reply shows")
        values = mn.settings(s)
        return "lifeAwayUntil" not in values and values
    values = dj.wait_until("the stored break ended", ended, 150, 0.5)
    s.screenshot("monday")
    dj.check("lifeAwayReason" not in values, "the break's reason stayed: %r" % (values.get("lifeAwayReason"),))
    dj.check("life.morning" not in values, "the morning's guard was taken with the mascot hidden")
    # Whatever the end of the break set off has reached the window by now: a page
    # answers a click only after it.
    s.find("Напоминания", role="push button", timeout=10).click()
    dj.wait_until("the reminders page", lambda: [e for e in s.find_all(via="atspi") if e.name in mm.REMINDERS], 15)
    dj.check(not corner_texts(s), "the hidden mascot's corner shows %r" % (corner_texts(s),))
    ocr = " ".join(e.text for e in s.ocr())
    dj.check(not [w for w in WORDS if w in ocr], "the window reads %r" % ocr)
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
