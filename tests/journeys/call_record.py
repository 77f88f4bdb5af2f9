"""A recorded voice call becomes a plan. Two programs in one team, each with its own
sound server, media over loopback; Анна has the fixture speech model (it writes one
sentence whatever it hears) and her own language model scripted on 127.0.0.1. She calls
Борис, he answers; on her call screen the card "Разбор звонка" switches recording on:
the card reads "Разбор включён", the badge "Запись" shows on both screens and his
screen says "Собеседник записывает звонок для разбора". espeak-ng speech goes both ways
through the call; she hangs up. The voice flow takes the recording as a call: "План
готов" over the plans tab (brought forward from the messages, where the call began), a
meeting titled "Борис" (a call keeps its contact's name whatever title the
model proposes) whose words are the speech model's, her calls.json entry names it as
"recordedMeetingID", and the plans list shows its card."""

import json
import os
import re
import subprocess

import call_people as calls
import chat_people as cp
import dunmar_journey as dj
import team_world as tw
from call_people import World, history, status
from scripted_model import ScriptedModel
from sound_server import MONITOR_RATE, aligned_correlation, envelope, read_wav

CODE = "ZAPIS0001"
TEAM = "Разбор"
SPOKEN = "Проверка связи, раз, два, три, четыре, пять"
HEARD_WORDS = "Напомни завтра в десять позвонить в банк"
MODEL_TITLE = "Звонок в банк"
# One answer for every request of the meeting's analysis: the segment's summary and
# tasks, the tidy-up's lists and the stages with the whole plan's title.
PLAN = json.dumps({
    "topic": "Звонок в банк", "summary": "Договорились завтра в десять позвонить в банк.",
    "decisions": ["Позвонить в банк завтра в десять"], "questions": [],
    "tasks": [{"title": "Позвонить в банк", "detail": "Завтра в десять", "quote": "позвонить в банк",
               "owner": "S1", "when": "завтра в десять", "priority": 2}],
    "title": MODEL_TITLE, "stages": [{"title": "Банк", "goal": "Договориться с банком", "tasks": [1]}],
}, ensure_ascii=False)
RECORD_LABEL = "Запись"
PEER_RECORDS = "Собеседник записывает звонок для разбора"


# A 20 ms block louder than this is sound (full scale 1.0).
LOUD = 0.02
# The speech's envelope, found segment by segment in what the other side plays (gaps in a
# loaded machine's playout only shift the segments): the call's voice processing keeps
# speech near 0.9, noise reaches about 0.4.
HEARD = 0.6


def heard(world, mark, speech):
    """How well the speech's envelope matches what the speaker played after `mark`."""
    rate, samples = speech
    length = len(samples) / rate
    dj.wait_until("%.1f s on the speaker's monitor" % (length + 3),
                  lambda: len(world.monitor.samples()) - mark >= MONITOR_RATE * (length + 3), length + 30, 0.1)
    played = [v / 32768.0 for v in world.monitor.samples()[mark:mark + int(MONITOR_RATE * (length + 3))]]
    return aligned_correlation(envelope(rate, samples), envelope(MONITOR_RATE, played))


def quiet(world, seconds):
    """True once the speaker's last `seconds` held nothing over LOUD."""
    samples = world.monitor.samples()
    n = int(MONITOR_RATE * seconds)
    if len(samples) < n:
        return False
    return max(envelope(MONITOR_RATE, [v / 32768.0 for v in samples[-n:]])) < LOUD


def meetings(s):
    return [json.loads(t) for t in dj.file_texts(s.support_path("meetings", "*.json")).values()]


def shows(s, name, role=None):
    return [e for e in s.find_all(name, role=role, via="atspi") if e.rect.w and e.rect.h]


def journey(a):
    backend = a.start_backend(lifetime=600, teams=[(CODE, 3, TEAM)])
    b = a.peer("b")
    anna, boris = World(a, "a"), World(b, "b")
    model = ScriptedModel(PLAN)
    try:
        spoken = os.path.join(a.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-w", spoken, SPOKEN], check=True, capture_output=True)
        speech = read_wav(spoken)

        # Her words come from the fixture speech model, her plan from her own model.
        a.install_speech_model(HEARD_WORDS)
        model.use_in(a)
        tw.start_member(a, backend, "Анна", 1, CODE, TEAM, env=dict(anna.env, DUNMAR_CALL_LOOPBACK="1"))
        tw.start_member(b, backend, "Борис", 2, CODE, TEAM, timeout=20, env=dict(boris.env, DUNMAR_CALL_LOOPBACK="1"))
        calls.direct_room(a, b, backend)

        # She calls from his row, he answers; both count.
        cp.open_list(a)
        row = cp.row(a, "Борис").at_rest()
        call = calls.row_button(a, row, "Позвонить")
        call.click()
        status(a, ("Вызов…",))
        b.find("Принять", role="push button", timeout=15, via="atspi").at_rest().click()
        status(a, re.compile(r"^00:0[1-9]$"), 20)
        status(b, re.compile(r"^00:0[1-9]$"), 20)
        for s in (a, b):
            dj.check(not shows(s, RECORD_LABEL), "a call not recorded shows «%s»" % RECORD_LABEL)
        dj.check(not shows(b, PEER_RECORDS), "his screen tells of a recording before any")

        # Her analysis card switches recording on: the badge on both, the flag on his.
        card = a.find("Разбор звонка", role="push button", timeout=10, via="atspi").at_rest()
        dj.check(not card.checked, "the analysis card is on before the click")
        card.click()
        dj.wait_until("the card switched on", lambda: any(
            e.checked for e in a.find_all("Разбор звонка", role="push button", via="atspi")), 10)
        # The card is one control: its title is read off the screen.
        a.find("Разбор включён", timeout=20, via="ocr")
        dj.wait_until("«%s» on her screen" % RECORD_LABEL, lambda: shows(a, RECORD_LABEL), 10)
        dj.wait_until("«%s» on his screen" % RECORD_LABEL, lambda: shows(b, RECORD_LABEL), 15)
        dj.wait_until("his flag of her recording", lambda: shows(b, PEER_RECORDS), 15)
        dj.check(not shows(a, PEER_RECORDS), "her own recording flags her peer as recording")
        a.screenshot("recording")
        b.screenshot("peer-records")

        # Speech both ways, each heard on the other side: what the recording holds.
        for speaker, listener, who in ((anna, boris, "her speech on his speaker"),
                                       (boris, anna, "his speech on her speaker")):
            dj.wait_until("quiet on the listener's speaker", lambda: quiet(listener, 1.0), 20, 0.1)
            mark = listener.mark()
            speaker.say(spoken)
            match = heard(listener, mark, speech)
            print("%s: envelope match %.2f" % (who, match), flush=True)
            dj.check(match > HEARD, "%s: the envelope matches %.2f" % (who, match))

        # She hangs up: the recording goes to the voice flow as a call.
        a.find("Завершить", role="push button", timeout=5, via="atspi").at_rest().click()
        dj.wait_until("his call layer gone", lambda: not b.find_all("Завершить", role="push button", via="atspi"), 15)
        a.find("План готов", timeout=120, via="atspi")
        a.screenshot("plan-ready")
        # Behind the sheet the plans have come forward from the messages, where the call began.
        dj.wait_until("the plans behind the sheet", lambda: [
            e for e in a.find_all(contains="Записать совещание", role="push button", via="atspi")
            if e.rect.w and e.rect.h] and not shows(a, "Сообщения", role="heading"), 10)
        record = dj.wait_until("the call's meeting", lambda: (lambda m: m[0] if len(m) == 1 else None)(meetings(a)), 15)
        dj.check(record["title"] == "Борис", "the meeting is titled %r" % record["title"])
        dj.check(record.get("source") == "call" and record.get("contact") == "Борис",
                 "the meeting's source and contact: %r, %r" % (record.get("source"), record.get("contact")))
        dj.check(os.path.exists(a.support_path("meetings", record["id"] + ".wav")), "no recording beside the meeting")
        asked = [r for r in model.requests if r and "банк" in r["messages"][-1]["content"]]
        dj.check(asked, "her model was not asked about the call's words: %r" % model.requests)
        dj.check(not meetings(b), "his program made a meeting: %r" % [m["title"] for m in meetings(b)])

        # Her history entry of the call names the meeting.
        entry = dj.wait_until("her entry naming the meeting", lambda: (lambda h: h[0] if len(h) == 1
                              and h[0].get("recordedMeetingID") else None)(history(a)), 15)
        dj.check(entry["recordedMeetingID"].strip("{}").lower() == record["id"].strip("{}").lower(),
                 "the entry names %r, the meeting is %r" % (entry["recordedMeetingID"], record["id"]))
        dj.check(entry["outcome"] == "answered" and entry["outgoing"] and entry["name"] == "Борис",
                 "her entry %r" % entry)
        his = dj.wait_until("his entry", lambda: (lambda h: h[0] if len(h) == 1 else None)(history(b)), 10)
        dj.check(not his.get("recordedMeetingID"), "his entry names a meeting: %r" % his)

        # The plan, then the plans list with the call's card.
        a.find("Открыть план", role="push button", timeout=5, via="atspi").click()
        dj.wait_until("the sheet closed", lambda: not a.find_all("План готов", via="atspi"), 10)
        a.find("Борис", role="heading", timeout=10, via="atspi")
        a.find("Планы", role="push button", timeout=5, via="atspi").click()
        dj.wait_until("the plan screen left", lambda: not a.find_all("Борис", role="heading", via="atspi"), 10)
        card = a.find(contains="Борис, Звонок · ", role="push button", timeout=10, via="atspi")
        a.screenshot("plans")
        dj.check(MODEL_TITLE not in card.name, "the card reads %r" % card.name)
        dj.check(a.stop() == 0, "her program did not end cleanly")
        dj.check(b.stop() == 0, "his program did not end cleanly")
    finally:
        model.close()
        anna.close()
        boris.close()


dj.main(journey)
