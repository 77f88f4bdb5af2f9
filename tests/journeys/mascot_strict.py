"""The strict style ("mascotStyle" "none") on a Tuesday at 23:30 (Moscow time). The
assistant page places no mascot and reads its title at rest: "Дунмар" over "Назначу,
напомню, отменю, расскажу про день". The messages page places no desk. Back to a mascot
("Капсула" on the settings' "Помощник" page), the figures follow the setting: the
messages desk is there, asleep at night, the moon on its lid where the day's glow dot
would be."""

import calls_history as ch
import dunmar_journey as dj
import mascot_laptop as ml
import mascot_nudges as mn

NIGHT = ch.at(3, 16, 23, 30)
SUBTITLE = "Назначу, напомню, отменю, расскажу про день"


def strict_dot(desk):
    """The strict set's lid dot (#88A8EC) at its brightest."""
    r = desk.rect
    area = dj.Rect(r.x + r.w // 2 - 6, r.y + r.h // 2 - 8, 12, 12)
    return desk.count(area, lambda red, g, b: b >= 215 and g >= 150 and red <= 170) >= 1


def moon(desk):
    """The moon on a sleeping lid: the glow colour at 55 % over the dark lid."""
    r = desk.rect
    area = dj.Rect(r.x + r.w // 2 - 8, r.y + 2, 16, r.h - 8)
    return desk.count(area, lambda red, g, b: 110 <= b <= 200 and b - red >= 40) >= 6


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "mascotStyle": {"text": "none"}})
    ch.start(s, NIGHT)
    dj.focus_window(s)

    # The assistant page: the title alone.
    s.find("Помощник", role="push button", timeout=15).click()
    s.find("Дунмар", role="heading", timeout=15, via="atspi")
    s.find(SUBTITLE, timeout=10, via="atspi")
    dj.check(not [e for e in s.find_all("Помощник", via="atspi") if e.role == "image"],
             "the assistant page placed a mascot")
    s.screenshot("assistant")

    # The messages page places no desk.
    s.find("Сообщения", role="push button", timeout=15).click()
    s.find("Сообщения", role="heading", timeout=15, via="atspi")
    dj.check(not s.find_all("Не мешать?", via="atspi"), "the strict messages page placed a laptop")
    s.screenshot("strict-messages")

    # A mascot again: the desk sleeps.
    s.find("Настройки", role="push button", timeout=10).click()
    dj.settings_row(s, "Помощник").click()
    s.find("Капсула", role="push button", timeout=10).click()
    s.find("Выбрать", role="push button", timeout=10).click()
    dj.wait_until("the style stored", lambda: mn.settings(s).get("mascotStyle", {}).get("text") == "capsule", 10)
    s.find("Дунмар", role="push button", timeout=10).click()
    s.find("Сообщения", role="push button", timeout=15).click()
    desk = ml.Desk(s)
    dj.wait_until("the desk asleep with the moon", lambda: moon(desk) and not strict_dot(desk), 15)
    s.screenshot("asleep")
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
