"""Scenarios played from the showcase page, signed in to the test back end. The row
"Задремал" by mouse goes back to the main screen: the banner "Демо · Задремал" without a
counter, the sidebar mascot dozes with its Zs and wakes with "Я не спал! Честно", and the
banner goes when the scenario ends. "Всё подряд" by keyboard starts with "Демо · Утро
(1/23)"; while it runs the page shows "Стоп", and a click on a row or on "Всё подряд"
starts nothing (the page stays). "Без таблички сверху" on: the scenarios go on without
the pill; off again: the pill of the running scenario is back at once. "Стоп" once
"Тычки днём" plays: the page loses "Стоп", the banner is gone, and two clicks on the
mascot right after say "Щекотно!" as in ordinary use. The row "Пятница" by Tab and Return
shows "Демо · Пятница" until the scenario ends. No away state ever reached the back end ("statusSet")."""

import dunmar_journey as dj
import mascot_corner as mc
import showcase_page as sp


def journey(s):
    backend = sp.start_signed_in(s)
    corner = mc.Corner(s)

    # One scenario by mouse.
    sp.open_showcase(s)
    s.scroll_until_shown("Задремал", role="push button", at=sp.page_area(s)).click()
    s.find("Демо · Задремал", timeout=15, via="atspi")
    corner.rising_zs(15)
    s.screenshot("dozing")
    mc.line(s, "Я не спал! Честно", 15)
    dj.check(s.gone("Демо · Задремал", timeout=20, via="atspi"), "the banner stayed after the scenario")
    dj.check(not sp.banners(s), "a banner is left: %r" % sp.banners(s))

    # Every scenario in a row, by keyboard.
    sp.open_showcase(s)
    s.tab_to("Всё подряд", role="push button", limit=80)
    s.key("Return")
    s.find("Демо · Утро (1/23)", timeout=15, via="atspi")
    s.screenshot("morning")

    sp.open_showcase(s)
    s.find("Стоп", role="push button", timeout=10, via="atspi")
    s.scroll_until_shown("Задремал", role="push button", at=sp.page_area(s)).click()
    s.find("Всё подряд", role="push button", timeout=5, via="atspi").click()
    dj.check(s.find("Без таблички сверху", timeout=5, via="atspi") and s.find("Стоп", role="push button", timeout=5,
                                                                                  via="atspi"),
             "a click on a row or on «Всё подряд» left the page")

    # The banner switch during the run.
    sp.banner_switch(s).click()
    dj.wait_until("the banner hidden", lambda: sp.banner_setting(s) is True, 10)
    sp.back_to_main(s)
    playing = dj.wait_until("a line of the run", lambda: [e.name for e in s.find_all(via="atspi")
                                                          if e.role == "label" and e.rect.x < 230
                                                          and e.rect.y < corner.y - 48] or None, 30)
    dj.check(not sp.banners(s), "the hidden banner shows %r (the mascot says %r)" % (sp.banners(s), playing))
    sp.open_showcase(s)
    s.tab_to(pick=lambda seen: [e for e in seen if e.name == "Без таблички сверху" and e.role != "label"], limit=80)
    s.key("space")
    dj.wait_until("the banner shown again", lambda: sp.banner_setting(s) is False, 10)
    sp.back_to_main(s)
    title, n = dj.wait_until("the running scenario's pill", lambda: sp.running_title(s, of=23), 10)
    dj.check(n <= 6, "the run is at %d (%s) already" % (n, title))

    # Stop while the pokes play.
    dj.wait_until("«Тычки днём» playing", lambda: sp.running_title(s, of=23) == ("Тычки днём", 6), 90)
    sp.open_showcase(s)
    s.find("Стоп", role="push button", timeout=10, via="atspi").click()
    dj.check(s.gone("Стоп", timeout=5, via="atspi"), "«Стоп» stayed after the stop")
    sp.back_to_main(s)
    dj.check(not sp.banners(s), "the banner stayed after the stop: %r" % sp.banners(s))
    # A line said just before the stop may still be fading out of the bubble; from
    # then on nothing more is said.
    pokes = lambda: [t for t in mc.bubble(s, corner) if t in ("Щекотно!", "Хи-хи-хи!")]
    dj.wait_until("the bubble clear of the demo's pokes", lambda: not pokes(), 3)
    mc.quiet(pokes, 1)
    corner.click()
    corner.click()
    mc.line(s, "Щекотно!", 5)
    s.screenshot("after-stop")

    # A row by keyboard; its banner goes when it ends.
    sp.open_showcase(s)
    s.tab_to("Пятница", role="push button", limit=80)
    s.key("Return")
    s.find("Демо · Пятница", timeout=15, via="atspi")
    dj.check(s.gone("Демо · Пятница", timeout=30, via="atspi"), "the banner stayed after the scenario")
    dj.check(not backend.requests("statusSet"), "the demo sent the away state")


dj.main(journey)
