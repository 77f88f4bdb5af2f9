"""An hour before a meeting: with the program's clock started (faketime) at 09:58:40 UTC,
"Планёрка" at 10:59:40 (61 minutes on) is scheduled as one pending notice and the stand-in
notification server shows "Через час — Планёрка" with its time, people and place when the
clock reaches 09:59; "Созвон" at 10:57:40 (59 minutes on) gets none."""

import datetime
import json

import calendar_seed
import dunmar_journey as dj
from notification_server import Notifications
import faketime


def seed_calendar(s, day):
    folder = calendar_seed.calendar_folder(s)

    def event(uid, start, minutes, lines):
        calendar_seed.write_event(folder, uid, calendar_seed.timed(start, minutes) + lines, stamp=start)

    event("standup", day.replace(hour=10, minute=59, second=40), 30,
          ["SUMMARY:Планёрка", "LOCATION:Переговорная", "ATTENDEE;CN=Иван Петров:mailto:ivan@example.org"])
    event("call", day.replace(hour=10, minute=57, second=40), 30, ["SUMMARY:Созвон"])


def pending_meeting_notices(s):
    text = s.read("notifications.json")
    if not text:
        return []
    return sorted(r.get("identifier", "") for r in json.loads(text).get("pending", [])
                  if r.get("identifier", "").startswith("dunmar.meeting."))


def journey(s):
    day = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    notifications = Notifications(s)
    seed_calendar(s, day)
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}})
    start = day.replace(hour=9, minute=58, second=40).strftime("@%Y-%m-%d %H:%M:%S")
    env = faketime.env(zone="UTC", FAKETIME=start)
    s.start(env=env, timeout=15)
    s.wait_diag(r"^запуск")

    # Scheduled ahead: one pending notice, the meeting's, none for the one within the hour.
    dj.wait_until("the meeting's notice pending", lambda: pending_meeting_notices(s) == ["dunmar.meeting.standup"]
                  or None, timeout=15)
    shown = notifications.wait("Через час — Планёрка", timeout=60)
    dj.check(shown["body"] == "10:59–11:29 · С кем: Иван Петров · Переговорная", "the notice reads %r" % shown["body"])
    dj.check(not [n for n in notifications.shown() if "Созвон" in n["summary"]], "the meeting within the hour was announced")
    dj.wait_until("nothing pending once shown", lambda: not pending_meeting_notices(s) or None, timeout=10)


dj.main(journey)
