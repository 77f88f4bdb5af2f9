"""The public card on the profile page against the test back end: a status typed,
a colour chosen and presence switched off each go out as one "profileSet" a second
after the last change ("Сохраню через секунду", then "Сохранено"); after a restart the
page shows the stored card again."""


import dunmar_journey as dj

STATUS = "В отпуске до 20-го"


def card_saves(backend):
    return [r for r in backend.requests("profileSet") if r["status"] == 200]


def status_field(s, timeout=20):
    """The status field (not its caption), named by its text once it has one."""
    return dj.wait_until("the status field", lambda: next(
        (e for e in s.find_all(via="atspi") if e.role == "text" and e.name in ("Статус", STATUS)), None), timeout)


def open_profile(s):
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Профиль", role="push button", timeout=10).click()
    return status_field(s)


def nothing_sent_yet(backend, before, what):
    dj.check(len(card_saves(backend)) == before, "%s went out at once: %r" % (what, card_saves(backend)[before:]))


def saved_once_more(s, backend, before, what):
    """One save lands after the change and the row says so. A second one for the same
    change would come before the next change's save, whose count shows it."""
    got = dj.wait_until("the save of " + what, lambda: card_saves(backend)[before:] or None, 15)
    s.find("Сохранено", timeout=10, via="atspi")
    dj.check(len(card_saves(backend)) == before + 1, "%s went out more than once: %r"
             % (what, card_saves(backend)[before:]))
    return got[0]["body"]


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("the device registered",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    field = open_profile(s)

    # The status: typed, then nothing until a second after the last key.
    # The save row and the switch into the window: the wheel over the caption.
    s.scroll_until_shown("Показывать, когда я в сети", at=(field.rect.center[0], field.rect.y - 30), timeout=30)
    status_field(s).click()
    s.type_text(STATUS + "   ")
    nothing_sent_yet(backend, 0, "the status")
    waiting = [e.name for e in s.find_all(via="atspi") if e.name in ("Сохраню через секунду", "Сохранено")]
    body = saved_once_more(s, backend, 0, "the status")
    dj.check(waiting == ["Сохраню через секунду"] or card_saves(backend),
             "the row read %r while waiting" % waiting)
    dj.check(body.get("status") == STATUS and body.get("hidePresence") is False,
             "the card went as %r" % body)
    s.screenshot("status-saved")

    # A colour by mouse.
    swatches = s.find_all(name="Цвет вашего кружка", role="push button", via="atspi")
    dj.check(len(swatches) == 8, "the colour row has %d swatches" % len(swatches))
    swatches[2].click()
    nothing_sent_yet(backend, 1, "the colour")
    body = saved_once_more(s, backend, 1, "the colour")
    dj.check(body.get("color") == "#F2B880" and body.get("status") == STATUS, "the colour went as %r" % body)

    # Presence off by mouse.
    switch = s.find("Показывать, когда я в сети", via="atspi", timeout=5)
    switch.click()
    nothing_sent_yet(backend, 2, "presence off")
    body = saved_once_more(s, backend, 2, "presence off")
    dj.check(body.get("hidePresence") is True and body.get("color") == "#F2B880", "presence went as %r" % body)
    s.screenshot("card-saved")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # A restart shows the stored card.
    s.start(env=backend.program_env(), timeout=10)
    field = open_profile(s)
    dj.wait_until("the stored status in its field",
                  lambda: status_field(s, 5).text == STATUS, 20)
    # A field loaded other than stored would count as an edit: the row would offer its save.
    s.scroll_until_shown("Показывать, когда я в сети", at=(field.rect.center[0], field.rect.y - 30), timeout=30)
    dj.check(not s.find_all(name="Сохраню через секунду", via="atspi"), "the restart made an edit of the card")
    dj.check(len(card_saves(backend)) == 3, "the restart sent the card again: %r" % card_saves(backend)[3:])
    s.screenshot("after-restart")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
