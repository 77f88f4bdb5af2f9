"""A card's voice memo and files in the real window, on the journey's own sound server:
a tone played into the microphone is recorded as a memo that waits as a draft; played
in the program, the sound server's output holds it; sent, its .m4a is on the card and the
draft goes. A second memo, by the keyboard, is deleted as a draft with its file. A PDF
attached to the seeded card previews in the program."""

import json
import os
import subprocess
import tempfile
import time

import dunmar_journey as dj
from sound_server import MONITOR_RATE, Monitor, sound_server, write_tone

SINCE_2001 = 978307200
BOARD = "7A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D"
CARD = "8B2C3D4E-5F6A-4B7C-9D8E-9F0A1B2C3D4E"
PDF = "9C3D4E5F-6A7B-4C8D-AE9F-0A1B2C3D4E5F"


def minimal_pdf():
    """One A6 page with a filled square, its cross-reference table at the right offsets."""
    content = b"0.2 0.4 0.8 rg 40 40 200 200 re f"
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 298 420] /Contents 4 0 R >>",
               b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content)]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (n, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def seed(s):
    now = time.time() - SINCE_2001
    board = {
        "id": BOARD, "name": "Ремонт", "color": 0x5FD4A4, "icon": "hammer",
        "columns": ["Надо", "В работе", "Готово"], "createdAt": now - 100,
        "cards": [
            {"id": CARD, "title": "Смета на кухню", "note": "", "column": 0, "tags": [], "createdAt": now - 90,
             "attachments": [{"id": PDF, "kind": "file", "name": "Смета.pdf", "file": PDF + "-Смета.pdf",
                              "createdAt": now - 80}]},
        ],
    }
    os.makedirs(s.support_path("attachments"), exist_ok=True)
    with open(s.support_path("projects.json"), "w", encoding="utf-8") as f:
        json.dump([board], f, ensure_ascii=False)
    with open(s.support_path("attachments", PDF + "-Смета.pdf"), "wb") as f:
        f.write(minimal_pdf())


def the_card(s):
    text = s.read("projects.json")
    return next(c for c in json.loads(text)[0]["cards"] if c["id"] == CARD) if text else None


def memos_in_folder(s):
    return sorted(n for n in os.listdir(s.support_path("attachments")) if n.endswith(".m4a"))


def loud_seconds(samples, since):
    """How many seconds of the output after sample `since` are louder than silence."""
    return sum(1 for v in samples[since:] if abs(v) > 800) / MONITOR_RATE


def journey(s):
    server, env = sound_server(mic_sink="voice")
    monitor = None
    try:
        seed(s)
        tone = os.path.join(s.root, "tone.wav")
        write_tone(tone, [(440, 3.0, 0.5)])
        s.start(env=env, timeout=15)
        dj.finish_first_run(s)
        monitor = Monitor(env, os.path.join(tempfile.mkdtemp(prefix="dunmar-monitor-"), "monitor.raw"))

        s.find("Проекты", role="push button", timeout=5).click()
        s.find(contains="Ремонт, ", role="push button", timeout=10).click()
        s.find("Смета на кухню", role="push button", timeout=10).click()
        s.find("Удалить карточку", role="push button", timeout=15, via="atspi")  # the editor is up
        s.screenshot("section")

        # Record: the tone into the microphone, then stop. The memo waits as the draft.
        s.find("Записать голосовое", role="push button", timeout=5).click()
        stop = s.find("Остановить запись", role="push button", timeout=10, via="atspi")
        subprocess.run(["paplay", "--device=voice", tone], env=dict(os.environ, **env), check=True, timeout=60)
        stop.click()
        s.find("Прослушать новое голосовое", role="push button", timeout=30, via="atspi")
        detail = s.find(contains="прослушайте и отправьте", timeout=5, via="atspi")
        dj.check(detail.name.startswith("0:0"), "the draft's length reads %r" % detail.name)
        s.screenshot("draft")
        files = memos_in_folder(s)
        dj.check(len(files) == 1, "memo files: %r" % files)
        dj.check(not [a for a in the_card(s).get("attachments", []) if a["kind"] == "voice"],
                 "the draft is on the card before it was sent")

        # Played in the program, the sound server's output holds the tone.
        mark = len(monitor.samples())
        s.find("Прослушать новое голосовое", role="push button", timeout=5).click()
        heard = loud_seconds(monitor.ended(mark, timeout=30), mark)
        dj.check(heard > 1.5, "the sound server heard %.2f s of the memo" % heard)

        # Sent: the .m4a is on the card, the draft has gone.
        s.find("Отправить новое голосовое", role="push button", timeout=5).click()
        card = dj.wait_until("the memo on the card", lambda: (lambda c: c if c and len(c.get("attachments", [])) == 2
                                                                else None)(the_card(s)), 10)
        memo = card["attachments"][1]
        dj.check(memo["kind"] == "voice" and memo["name"] == "Голосовое", "the memo reads %r" % memo)
        dj.check(memo["file"] == memo["id"] + ".m4a" and memo["file"] == files[0], "the memo's file is %r" % memo["file"])
        dj.check(1.5 < memo["duration"] < 30, "the memo lasts %r s" % memo["duration"])
        with open(s.support_path("attachments", memo["file"]), "rb") as f:
            dj.check(f.read(8)[4:] == b"ftyp", "the memo is not an MPEG-4 file")
        dj.wait_until("the draft gone", lambda: not s.find_all("Новое голосовое", via="atspi"), 10)
        s.find("Слушать Голосовое", role="push button", timeout=5)
        s.screenshot("sent")

        # By the keyboard: a second memo recorded with Space and deleted with Return;
        # its file goes, the card keeps the first.
        s.tab_to("Записать голосовое", role="push button")
        s.key("space")
        s.find("Остановить запись", role="push button", timeout=10, via="atspi")
        subprocess.run(["paplay", "--device=voice", tone], env=dict(os.environ, **env), check=True, timeout=60)
        s.key("space")
        s.find("Удалить новое голосовое", role="push button", timeout=30, via="atspi")
        dj.check(len(memos_in_folder(s)) == 2, "memo files with the second draft: %r" % memos_in_folder(s))
        s.tab_to("Удалить новое голосовое", role="push button")
        s.key("Return")
        dj.wait_until("the second draft's file gone", lambda: memos_in_folder(s) == files, 10)
        dj.wait_until("the draft gone", lambda: not s.find_all("Удалить новое голосовое", via="atspi"), 10)
        dj.check(len(the_card(s)["attachments"]) == 2, "the card's attachments: %r" % the_card(s)["attachments"])

        # The PDF previews in the program; Escape closes the viewer.
        s.find("Открыть Смета.pdf", role="push button", timeout=5).click()
        s.find("Просмотр: Смета.pdf", timeout=30, via="atspi")
        s.screenshot("pdf-preview")
        s.key("Escape")
        dj.wait_until("the viewer closed", lambda: not s.find_all("Просмотр: Смета.pdf", via="atspi"), 10)

        s.find("Отправить", role="push button", timeout=5).click()
        s.find(contains="Сохранено в «Надо»", timeout=10)
        dj.check(s.stop() == 0, "the program did not quit cleanly")
        dj.check(memos_in_folder(s) == files, "memo files after quitting: %r" % memos_in_folder(s))
    finally:
        if monitor:
            monitor.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
