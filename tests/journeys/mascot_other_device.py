"""A coffee break ended on the account's other device. The program starts again on
Tuesday at 15:00 during its break (back at 15:20): the plate "Перерыв на кофе",
"вернусь в 15:20". A second client of the same account (the peer, on a back end that
puts every device on one account) first leaves the account's break with an "until" in
the year 3000: the next poll changes nothing, the plate still reads 15:20. Then that
device ends the break: at the next poll, within 60 s, the plate goes, "Я вернулся!
Продолжаем" is never said and "lifeAwayUntil" is gone from the settings."""

import datetime
import time

import calls_history as ch
import cloud_peer
import dunmar_journey as dj
import mascot_nudges as mn

MOMENT = ch.at(3, 16, 15, 0)
BACK_AT = MOMENT + datetime.timedelta(minutes=20)
YEAR_3000 = int(datetime.datetime(3000, 1, 1, tzinfo=datetime.timezone.utc).timestamp() * 1000)
PLATE = "Перерыв на кофе"
RETURN = "Я вернулся! Продолжаем"
# A poll every 60 s at most, on the 30 s clock.
POLL = 60


def plate_time(s):
    return s.find(contains="вернусь в ", timeout=5, via="atspi").name.split("вернусь в ", 1)[1].strip()


def polls(backend):
    return len([r for r in backend.requests("statusGet") if r["status"] == 200])


def journey(s):
    clock = ch.clock_env(MOMENT)
    backend = s.start_backend(lifetime=300, one_account=True, signed_in=True, clock=clock)
    # The other device comes first, and the account's break it leaves ends in the year 3000.
    other = cloud_peer.start_chat_peer(s, backend)
    other.set_break(YEAR_3000)
    stored = {"int": str(int(BACK_AT.timestamp() * 1000))}
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
                     "lifeAwayUntil": stored, "lifeAwayReason": {"text": "coffee"}})
    s.start(env=backend.program_env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)
    s.find(PLATE, timeout=10, via="atspi")
    dj.check(plate_time(s) == "15:20", "the plate reads %r" % plate_time(s))
    dj.wait_until("the program on the other device's account",
                  lambda: mn.settings(s).get("dunmarCloudAccount") == {"text": other.account}, 30)

    # The first poll reads the year 3000: left alone.
    s.wait_diag(r"the account's break end was left alone", timeout=POLL)
    dj.check(polls(backend) == 1, "%d polls before the refusal" % polls(backend))
    dj.check(s.find_all(PLATE, via="atspi") and plate_time(s) == "15:20", "the plate changed: %r" % s.texts())
    dj.check(mn.settings(s).get("lifeAwayUntil") == stored,
             "the stored break moved: %r" % mn.settings(s).get("lifeAwayUntil"))
    s.screenshot("year-3000")

    # The other device ends the break.
    other.set_break(None)
    ended = time.monotonic()
    said = []

    def plate_gone():
        texts = s.texts()
        said.extend(t for t in texts if t == RETURN)
        return PLATE not in texts
    dj.wait_until("the plate gone", plate_gone, POLL + 30, 0.2)
    took = time.monotonic() - ended
    dj.check(polls(backend) == 2, "the plate went after %d polls" % polls(backend))
    dj.check(took <= POLL + dj.deadline(5), "the plate went %.0f s after the other device ended the break" % took)
    dj.wait_until("the stored break gone", lambda: "lifeAwayUntil" not in mn.settings(s), 5)
    dj.check(not said and RETURN not in s.texts(), "the mascot said «%s»" % RETURN)
    s.screenshot("back")


if __name__ == "__main__":
    dj.main(journey)
