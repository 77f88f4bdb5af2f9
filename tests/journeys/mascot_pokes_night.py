"""The sidebar mascot poked by day and by night, signed in to the test back end. On a
Tuesday afternoon two clicks say "Щекотно!", a third "Хи-хи-хи!", and the next two
within the quiet 30 s say nothing. The clock moves on to 23:10 while the program runs:
the mascot says "Схожу за ночным колпаком…", steps out and comes back in its nightcap.
Three pokes: "Тсс… ночь же", "Ну дай поспать…", "Всё, я спать. До утра!", and the
plate "Сплю до утра" with "вернусь в 6:00" stands in for it. A night's sleep stays on
the device: the back end, polled again after it, never received a "statusSet".

The figure takes no keyboard focus (it is a picture with a tap on it), so it is poked
by mouse only."""

import datetime

import calls_history as ch
import dunmar_journey as dj
import mascot_corner as mc
import moving_clock
import mascot_nudges as mn

AFTERNOON = ch.at(3, 16, 15, 0)
NIGHT = ch.at(3, 16, 23, 10)


def journey(s):
    clock = moving_clock.MovingClock(s, AFTERNOON, zone="Europe/Moscow")
    backend = s.start_backend(lifetime=400, clock=clock.env())
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=dict(clock.env(), DUNMAR_CLOUD_CA=backend.ca), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.wait_until("the device registered",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    dj.focus_window(s)
    corner = mc.Corner(s)
    dj.check(not corner.nightcap(), "a nightcap by day")

    # By day: the second poke tickles, the third giggles, then the mascot is quiet.
    corner.click()
    corner.click()
    mc.line(s, "Щекотно!", 5)
    corner.click()
    mc.line(s, "Хи-хи-хи!", 5)
    s.screenshot("giggle")
    dj.wait_until("the giggle gone", lambda: not s.find_all("Хи-хи-хи!", via="atspi"), 10)
    corner.click()
    corner.click()
    mc.quiet(lambda: mc.bubble(s, corner), 2)

    # 23:10: the nightcap.
    clock.set(NIGHT)
    mc.line(s, "Схожу за ночным колпаком…", 45)
    s.screenshot("going-for-the-cap")
    mc.line(s, "Дела потом, сейчас — отдых", 15)
    dj.wait_until("the mascot back in its nightcap", corner.nightcap, 10)
    s.screenshot("nightcap")

    # Three pokes at night, and it goes to sleep until six.
    for said in ("Тсс… ночь же", "Ну дай поспать…", "Всё, я спать. До утра!"):
        corner.click()
        mc.line(s, said, 5)
    s.find("Сплю до утра", timeout=15, via="atspi")
    s.find("вернусь в 6:00", timeout=5, via="atspi")
    s.screenshot("asleep")
    morning = int(ch.at(3, 17, 6, 0).timestamp() * 1000)
    dj.wait_until("the sleep until six stored", lambda: mn.settings(s).get("lifeAwayReason") == {"text": "sleep"}
                  and mn.settings(s).get("lifeAwayUntil") == {"int": str(morning)}, 10)

    # The next poll of the back end comes a minute on; nothing was sent before it.
    polls = len(backend.requests("statusGet"))
    clock.set(NIGHT + datetime.timedelta(minutes=5))
    dj.wait_until("the back end polled again", lambda: len(backend.requests("statusGet")) > polls, 45)
    dj.check(not backend.requests("statusSet"), "the sleep went to the back end: %r" % backend.requests("statusSet"))
    dj.check(s.find_all("Сплю до утра", via="atspi"), "the plate went")
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
