"""Whether Анна's photos leave sealed, plain or not at all. Борис has not published a chat
key: a photo picked from the paperclip in their room, which never carried a sealed
message, asks "У собеседника ещё нет ключа шифрования" and nothing leaves; "Отправить без
шифрования" sends it as it is (a photo cannot wait for the key, so that is not offered). Борис then publishes and writes sealed, so the room is end to end. His sealed photo,
forwarded by Анна into "Продажи", is fetched and sealed anew: "Переслано в «Продажи»",
stored as "e2e.bin" under a storage key of its own, and Борис opens the same picture
from it. At last the back end claims Борис has no key (after a restart, so nothing is
remembered): a photo in the sealed room is refused with the notice, no question, and
nothing is uploaded."""

import json
import os

from PIL import Image

import chat_people as cp
import dunmar_journey as dj

QUESTION = "У собеседника ещё нет ключа шифрования"
REFUSED = "Не получилось зашифровать — сообщение не ушло. Повторите"
SEALED_HELLO = "Теперь с ключом"
PLAIN_PHOTO = "Двор.jpg"
HIS_PHOTO = "Склад.jpg"
LATE_PHOTO = "Крыльцо.jpg"


def picture(path, size, colour):
    Image.new("RGB", size, colour).save(path, "JPEG", quality=90)


def uploads(backend):
    return [r for r in backend.requests("fileUpload") if r["status"] == 200]


def sends(backend):
    return [r for r in backend.requests("chatSend") if r["status"] == 200]


def attach_photo(s, name):
    """"Прикрепить", "Фото или видео", the file picked in the dialog."""
    s.find("Прикрепить", role="push button", timeout=10, via="atspi").click()
    s.find("Фото или видео", role="menu item", timeout=10, via="atspi").click()
    s.find("Открыть", role="push button", timeout=20)
    s.choose_file(name)
    dj.check(s.gone("Открыть", timeout=15, via="atspi"), "the file dialog stayed")


def photo_bubbles(s):
    area = s.find("Сообщения", role="list", timeout=10, via="atspi").rect
    return sorted((e for e in s.find_all("Фото", via="atspi") if e.rect.w and e.rect.h and area.contains(e.rect)),
                  key=lambda e: e.rect.y)


def question_button(s, title):
    """The question's own button: below its title, above the composer."""
    question = s.find(QUESTION, timeout=5, via="atspi")
    field = cp.composer(s)
    buttons = [e for e in s.find_all(title, role="push button", via="atspi")
               if e.rect.w and e.rect.h and question.rect.y < e.rect.y < field.rect.y - 20]
    dj.check(buttons, "no %r under the question" % title)
    return min(buttons, key=lambda e: e.rect.y)


def opened(boris, room, message, out):
    answer = boris.open_file(room, message, out)
    with open(out, "rb") as f:
        return answer, f.read()


def journey(s):
    backend, boris = cp.start(s, publish=False)
    picture(os.path.join(s.user_home, PLAIN_PHOTO), (400, 300), (30, 160, 40))
    his = os.path.join(s.root, HIS_PHOTO)
    picture(his, (300, 500), (200, 120, 20))
    picture(os.path.join(s.user_home, LATE_PHOTO), (320, 240), (10, 10, 200))
    room = boris.open_room(cp.NICK)

    cp.open_list(s)
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")

    # Борис has no key and the room never carried a sealed message: the question holds the photo.
    attach_photo(s, PLAIN_PHOTO)
    s.find(QUESTION, timeout=30, via="atspi")
    s.screenshot("question")
    dj.check(not uploads(backend), "a file went up before the answer")
    dj.check(not s.find_all("Отправить, когда появится ключ", role="push button", via="atspi"),
             "a photo was offered to wait for the key")
    question_button(s, "Отправить без шифрования").click()
    dj.wait_until("the question gone", lambda: not s.find_all(QUESTION, via="atspi"), 10)
    dj.wait_until("the plain photo sent", lambda: sends(backend) or None, 60)
    up = uploads(backend)
    dj.check(len(up) == 1 and up[0]["body"].get("name") != "e2e.bin", "the plain photo went up as %r" % up)
    record = sends(backend)[0]["body"]
    dj.check(record.get("text", "") == "" and record["attach"]["name"] != "🔒", "the plain record: %r" % record)
    dj.wait_until("its bubble", lambda: photo_bubbles(s) or None, 30)
    plain_id = boris.messages(room)[-1]["id"]
    answer, _ = opened(boris, room, plain_id, os.path.join(s.artifacts, "plain.jpg"))
    dj.check(not answer.get("sealed"), "Борис's copy of the plain photo: %r" % answer)
    with Image.open(os.path.join(s.artifacts, "plain.jpg")) as image:
        dj.check(image.size == (400, 300), "Борис sees a %r picture" % (image.size,))

    # Борис publishes and writes sealed: the room is end to end from now on.
    boris.publish_key()
    boris.send(room, SEALED_HELLO)
    cp.wait_bubble(s, SEALED_HELLO, timeout=40)

    # His sealed photo, forwarded into "Продажи".
    anna = next(m["sender"] for m in boris.messages(room) if m["sender"] != boris.account)
    sales = boris.make_group("Продажи", [anna])
    first = boris.send_file(room, his, HIS_PHOTO)
    # The room follows its bottom, so the first photo may by now be partly scrolled away.
    dj.wait_until("his photo's bubble", lambda: len([
        e for e in s.find_all("Фото", via="atspi") if e.rect.w and e.rect.h]) >= 2 or None, 60)
    bubble = photo_bubbles(s)[-1]
    x, y = bubble.rect.center
    s.click(x, y, button=3)
    s.find("Переслать", role="menu item", timeout=10, via="atspi").click()
    s.find("Переслать", role="heading", timeout=10, via="atspi")
    s.find("Продажи", role="push button", timeout=20, via="atspi").click()
    dj.check(s.notice("Переслано в «Продажи»", timeout=60), "no notice after forwarding the photo")
    forwarded = dj.wait_until("the copy in «Продажи»", lambda: [
        r["body"] for r in sends(backend) if r["body"].get("room") == sales] or None, 30)[-1]
    dj.check(forwarded["text"].startswith("e2c1:") and forwarded["attach"]["name"] == "🔒"
             and "secret" not in forwarded["attach"], "the forwarded record: %s" % json.dumps(forwarded, ensure_ascii=False))
    dj.check(forwarded["attach"]["key"] != first["key"], "the copy reuses the stored file %r" % first["key"])
    dj.check(uploads(backend)[-1]["body"].get("name") == "e2e.bin", "the copy went up as %r" % uploads(backend)[-1:])
    copy_id = boris.messages(sales)[-1]["id"]
    answer, data = opened(boris, sales, copy_id, os.path.join(s.artifacts, "forwarded.jpg"))
    with open(his, "rb") as f:
        dj.check(data == f.read(), "Борис's copy of the forward is not his photo")
    dj.check(answer.get("sealed") and not answer.get("recordHasKey") and answer.get("storedName") == "e2e.bin",
             "the forward as Борис finds it: %r" % answer)
    # The peer tool tells a file key only where it has one to tell.
    original, _ = opened(boris, room, first["id"], os.path.join(s.artifacts, "original.jpg"))
    if "fileKey" in answer and "fileKey" in original:
        dj.check(answer["fileKey"] != original["fileKey"], "the forward kept the file key")
    s.screenshot("forwarded")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # The back end now claims Борис has no key; the restarted program remembers no keys.
    backend.set_faults({"chatHostile": "pinnedMissing"})
    s.start(env=backend.program_env(), timeout=15)
    dj.focus_window(s)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    cp.wait_bubble(s, SEALED_HELLO, timeout=40)
    before = len(uploads(backend)), len(sends(backend))
    attach_photo(s, LATE_PHOTO)
    dj.check(s.notice(REFUSED, timeout=30), "no refusal in the sealed room")
    dj.check(not s.find_all(QUESTION, via="atspi"), "the sealed room asked to send plain")
    dj.check((len(uploads(backend)), len(sends(backend))) == before, "the photo left the sealed room")
    s.screenshot("refused")
    backend.set_faults({})
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
