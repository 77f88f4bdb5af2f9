"""The plans tab's call card: its guide unfolds and folds by the mouse and by the keyboard;
"Разбор звонка" opens the audio picker (cancelled from the keyboard: nothing happens), a real call recording (AAC in .m4a, made here) becomes
a call titled with the name in its file ("Отдел продаж", heard by a scripted recognition
server on 127.0.0.1), and a text file named .m4a gives the notice "Не открылась запись",
no record, and stays as it was."""

import glob
import hashlib
import json
import os
import subprocess

import dunmar_journey as dj
from sound_server import Recogniser

CALL = "Запись звонка Отдел продаж 2024-05-01 10.30.m4a"
TEXT = "Заметки к звонку.m4a"
GUIDE = "На этот компьютер"


def records(s):
    return [json.loads(text) for text in dj.file_texts(s.support_path("meetings", "*.json")).values()]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def pick(s, name):
    """Picks `name` in the open file chooser: its entry, then "Open" (or Return)."""
    s.choose_file(name)


def guide_shown(s, shown):
    return dj.wait_until("the guide %s" % ("unfolded" if shown else "folded"),
                         lambda: bool(s.find_all(contains=GUIDE, via="atspi")) == shown, 5)


def journey(s):
    call = os.path.join(s.user_home, CALL)
    subprocess.run([os.environ["DUNMAR_TONE_FILE"], call, "3"], check=True)
    text = os.path.join(s.user_home, TEXT)
    with open(text, "w", encoding="utf-8") as f:
        f.write("Позвонить в отдел продаж и обсудить скидку.\n")
    before = digest(text)
    recogniser = Recogniser("Договорились о скидке. Отдел продаж пришлёт счёт до пятницы.")
    try:
        s.seed_settings({"onboarded": {"bool": True}, "engine": {"text": "server"},
                         "serverURL": {"text": recogniser.url}})
        s.start(timeout=10)
        dj.focus_window(s)
        s.find("Планы", role="push button", timeout=10).click()
        s.find("Планов пока нет", timeout=10, via="atspi")

        # The guide by the mouse, then folded by the keyboard.
        how = s.find("Как записать телефонный звонок", role="push button", timeout=5, via="atspi")
        dj.check(not s.find_all(contains=GUIDE, via="atspi"), "the guide is unfolded at first")
        how.click()
        guide_shown(s, True)
        s.find(contains="откройте файл с помощью Дунмара", timeout=5, via="atspi")
        s.screenshot("guide")
        s.key("space")
        guide_shown(s, False)
        s.key("Return")
        guide_shown(s, True)
        s.find("Как записать телефонный звонок", role="push button", timeout=5, via="atspi").click()
        guide_shown(s, False)

        # The picker from the keyboard, cancelled: nothing happens.
        s.key("shift+Tab")
        dj.wait_until("the import button focused", lambda: any(
            e.focused for e in s.find_all("Разбор звонка", role="push button", via="atspi")), 5)
        s.key("Return")
        s.find(contains=CALL, timeout=10)
        s.key("Escape")
        dj.wait_until("the picker closed", lambda: not s.find_all(contains=CALL, via="atspi"), 5)
        dj.check(s.find_all("Планов пока нет", via="atspi"), "a cancelled pick left a plan in the tab")
        dj.check(not records(s), "a cancelled pick stored %r" % records(s))

        # A real call recording: a call titled by its file's name.
        s.find("Разбор звонка", role="push button", timeout=5, via="atspi").click()
        pick(s, CALL)
        record = dj.wait_until("the call's record", lambda: next(iter(records(s)), None), 15)
        dj.check(record["title"] == "Отдел продаж", "the call is titled %r" % record["title"])
        dj.check(record.get("source") == "call", "the record is no call: %r" % record.get("source"))
        dj.check(os.path.exists(s.support_path("meetings", record["id"] + ".wav")), "no recording beside the record")
        dj.check(os.path.exists(call), "the picked file was taken away")
        s.find("План готов", timeout=60, via="atspi")
        s.screenshot("call-plan")
        dj.check(recogniser.requests == 1, "the server was asked %d times" % recogniser.requests)
        s.find("Открыть план", role="push button", timeout=5, via="atspi").click()
        dj.wait_until("the sheet closed", lambda: not s.find_all("План готов", via="atspi"), 10)
        back = s.find_all("Планы", role="push button", via="atspi")
        if back:
            back[0].click()
        card = s.find(contains="Отдел продаж, Звонок · ", role="push button", timeout=10, via="atspi")
        dj.check("Звонок" in card.name, "the call's card reads %r" % card.name)

        # A text file named .m4a: the notice, no record, the file as it was.
        s.find("Разбор звонка", role="push button", timeout=5, via="atspi").click()
        s.find(contains=TEXT, timeout=10)
        s.choose_file(TEXT)
        dj.check(s.notice("Не открылась запись", timeout=10), "no notice for a text file")
        dj.check(len(records(s)) == 1, "records after the text file: %r" % [r["title"] for r in records(s)])
        dj.check(len(glob.glob(s.support_path("meetings", "*.wav"))) == 1, "a recording was left for the text file")
        dj.check(os.path.exists(text) and digest(text) == before, "the text file was changed or moved")
        dj.check(not s.find_all(contains="Разбираю", via="atspi"), "a text file started an analysis")
        s.screenshot("refused")
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        recogniser.close()


dj.main(journey)
