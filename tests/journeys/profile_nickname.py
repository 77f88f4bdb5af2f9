"""The profile against the test back end: a nickname typed with "@" and capitals
is checked ("Свободен"), saved by Return and copied; a 15-minute coffee break is
announced to the back end and ended with «Я вернулся»."""

import dunmar_journey as dj


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("the device registered",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Профиль", role="push button", timeout=10).click()

    # The nickname: typed, checked after a pause, saved by Return.
    s.find("Ник", timeout=20, via="atspi").click()
    s.type_text("@Ivan.P")
    s.find("Свободен", timeout=15)
    checked = [r["body"].get("nick") for r in backend.requests("nickCheck")]
    dj.check(checked and checked[-1] == "ivan.p", "the check asked for %r" % (checked,))
    s.key("Return")
    dj.check(s.notice("Ник сохранён: @ivan.p", timeout=15), "no notice after saving the nickname")
    saved = [r for r in backend.requests("nickSet") if r["status"] == 200]
    dj.check(saved and saved[-1]["body"].get("nick") == "ivan.p", "no nickname saved: %r" % (saved,))
    s.screenshot("nickname-saved")
    s.find("Скопировать", role="push button", timeout=5).click()
    dj.check(s.notice("Ник скопирован"), "no notice after the copy")

    # A coffee break, announced and ended.
    s.find("15 мин", role="push button", timeout=5).click()
    s.find(contains="На перерыве до", timeout=5)
    went = dj.wait_until("the break announced",
                         lambda: [r for r in backend.requests("statusSet") if r["status"] == 200], 15)
    dj.check(went[0]["body"].get("reason") == "coffee" and went[0]["body"].get("until", 0) > 0,
             "the break went as %r" % (went[0]["body"],))
    s.screenshot("on-a-break")
    s.find("Я вернулся", role="push button", timeout=5).click()
    back = dj.wait_until("the return announced",
                         lambda: [r for r in backend.requests("statusSet") if r["status"] == 200][1:], 15)
    dj.check(back[0]["body"].get("reason", "") is None and "until" not in back[0]["body"],
             "the return went as %r" % (back[0]["body"],))
    s.find("15 мин", role="push button", timeout=5)

    s.key("Escape")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
