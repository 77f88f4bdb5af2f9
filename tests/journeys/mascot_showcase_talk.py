""""Все реплики и шутки" from the showcase page, by mouse. The main screen comes back on
the assistant page under the banner "Демо · Разговоры двоих — все шутки (1/7)"; the page's
mascot and the sidebar mascot play the built-in dialogues, the banner's detail naming
who speaks: the page mascot's first line in the page's title with "Помощник на странице",
the sidebar mascot's answer in its bubble with "Помощник слева". The countdown dialogue
ends with "Три!" from the page mascot, and the sixth dialogue follows it. When the eighth
dialogue is over the second group's title "(2/7)" shows. "Стоп" on the showcase page then
removes the banner, and the program ends cleanly."""

import time

import dunmar_journey as dj
import mascot_corner as mc
import moving_clock
import showcase_page as sp

TALK = "Демо · Разговоры двоих — все шутки (1/7)"
NEXT = "Демо · «Сообщения»: розыгрыши — все (2/7)"
PAGE, LEFT = "Помощник на странице", "Помощник слева"
# The first dialogue: the page mascot opens, the sidebar mascot answers.
OPENING = "Он опять с утра открыл задачи и закрыл"
ANSWER = "Наверное, ищет вдохновение"
COUNTDOWN = ("Давай моргнём вместе?", "Давай. На счёт три", "Раз…", "Два…", "Три!")
AFTER_COUNTDOWN = "Как думаешь, что он спросит?"
# The eighth dialogue's last line, the sidebar mascot's.
LAST = "Ты слишком добрый для помощника"


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}, **sp.OWNER_STATE})
    s.start(env=moving_clock.MovingClock(s, sp.DAYTIME).env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)
    corner = mc.Corner(s)

    sp.open_showcase(s)
    s.find("Все реплики и шутки", role="push button", timeout=10, via="atspi").click()
    s.find(TALK, timeout=15, via="atspi")
    s.find(name="Запрос помощнику", timeout=15, via="atspi")
    dj.check(not s.find_all("Без таблички сверху", via="atspi"), "the showcase page stayed over the main screen")

    # The first dialogue, each line with the banner's detail of one look.
    seen = sp.stage_line(s, OPENING, PAGE, 20)
    # An element that left the tree while the reading was made has no place: only placed ones count.
    placed = [e for e in s.find_all(OPENING, among=seen) if e.rect.w and e.rect.h]
    dj.check(placed and all(e.rect.x > 230 for e in placed), "the page mascot's line is not on the page")
    s.screenshot("page-line")
    seen = sp.stage_line(s, ANSWER, LEFT, 15)
    dj.check(ANSWER in mc.bubble(s, corner) or s.find_all(ANSWER, via="atspi")[0].rect.x < 230,
             "the sidebar mascot's line is not in its bubble")
    s.screenshot("sidebar-line")

    # The countdown, the fifth dialogue, about a minute in; the next dialogue after the blink.
    for i, line in enumerate(COUNTDOWN):
        sp.stage_line(s, line, LEFT if i % 2 else PAGE, 120 if i == 0 else 15)
    s.screenshot("three")
    dj.check(s.gone("Три!", timeout=10, via="atspi"), "«Три!» stayed")
    sp.stage_line(s, AFTER_COUNTDOWN, PAGE, 15)

    # The last dialogue, then the second group.
    sp.stage_line(s, LAST, LEFT, 90)
    ended = time.monotonic()
    s.find(NEXT, timeout=30, via="atspi")
    dj.check(time.monotonic() - ended >= 1.5, "the second group came %.1f s after the last line"
             % (time.monotonic() - ended))
    dj.check(not s.find_all(TALK, via="atspi"), "the first group's title stayed")
    s.screenshot("second-group")

    # The stop, from the showcase page.
    sp.open_showcase(s)
    s.find("Стоп", role="push button", timeout=10, via="atspi").click()
    dj.check(s.gone("Стоп", timeout=10, via="atspi"), "«Стоп» stayed after the stop")
    sp.back_to_main(s)
    dj.check(not sp.banners(s), "the banner stayed after the stop: %r" % sp.banners(s))
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
