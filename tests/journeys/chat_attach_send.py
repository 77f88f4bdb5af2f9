"""Анна sends attachments to Борис from the paperclip. "Прикрепить" opens the menu
("Фото или видео", "Файл") by mouse and by keyboard. A 4000 × 3000 JPEG with an EXIF
rotation, picked in the dialog while the back end refuses uploads, shows as a pending
bubble with "Повторить" and "Удалить"; once uploads work again "Повторить" sends it: the
sent bubble "Фото" stands upright, taller than wide; the back end stored "e2e.bin", the
message record says "🔒" and carries no key, and Борис opens the same upright picture with
the key from the envelope. A file of 100 000 000 bytes is refused with "Файл больше 100 МБ —
не отправить" and nothing is queued; a file whose upload failed is removed with "Удалить"
together with its scratch copy."""

import json
import os

from PIL import Image

import chat_people as cp
import dunmar_journey as dj

PHOTO = "Дача.jpg"
PAPER = "Смета.txt"
HUGE = "Архив.bin"


def rotated_photo(path):
    """4000 × 3000 as stored, red in the stored top-left corner, EXIF orientation 6: it
    shows 3000 × 4000 with the red at the top right."""
    image = Image.new("RGB", (4000, 3000), (0, 0, 255))
    image.paste((255, 0, 0), (0, 0, 400, 300))
    exif = Image.Exif()
    exif[0x0112] = 6
    image.save(path, "JPEG", quality=92, exif=exif.tobytes())


def upright(path):
    with Image.open(path) as image:
        image = image.convert("RGB")
        red = image.getpixel((2900, 100))
        blue = image.getpixel((100, 100))
        return image.size == (3000, 4000) and red[0] > 200 and red[2] < 70 and blue[2] > 200 and blue[0] < 70


def scratch(s):
    folder = os.path.join(s.home, "cache", "Dunmar", "scratch")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def open_menu_by_mouse(s, item):
    s.find("Прикрепить", role="push button", timeout=10, via="atspi").click()
    s.find(item, role="menu item", timeout=10, via="atspi").click()


def open_menu_by_keyboard(s, item):
    """From the composer: Shift+Tab to the paperclip, Space, Down to the item, Return."""
    cp.composer(s).click()
    s.key("shift+Tab")
    dj.wait_until("the paperclip focused", lambda: [
        e for e in s.find_all("Прикрепить", role="push button", via="atspi") if e.focused] or None, 10)
    s.key("space")
    s.find("Фото или видео", role="menu item", timeout=10, via="atspi")
    if item == "Файл":
        s.key("Down")
    dj.wait_until("%r focused" % item, lambda: [
        e for e in s.find_all(item, role="menu item", via="atspi") if e.focused] or None, 10)
    s.key("Return")


def pick(s, name):
    s.find("Открыть", role="push button", timeout=20)
    s.choose_file(name)
    dj.check(s.gone("Открыть", timeout=15, via="atspi"), "the file dialog stayed")


def pick_first_by_keyboard(s, name):
    """Return in the dialog, whose list opens on its first entry: `name`, first by name."""
    s.find("Открыть", role="push button", timeout=20)
    entries = dj.wait_until("the folder listed", lambda: [
        e for e in s.find_all(contains=".", via="atspi") if e.name in (PHOTO, PAPER, HUGE) and e.rect.h] or None, 10)
    first = min(entries, key=lambda e: e.rect.y)
    dj.check(first.name == name, "the list starts with %r" % first.name)
    s.key("Return")
    dj.check(s.gone("Открыть", timeout=15, via="atspi"), "the file dialog stayed")


def pending_buttons(s):
    return (s.find_all("Повторить", role="push button", via="atspi"),
            s.find_all("Удалить", role="push button", via="atspi"))


def journey(s):
    backend, boris = cp.start(s)
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)
    rotated_photo(os.path.join(s.user_home, PHOTO))
    with open(os.path.join(s.user_home, PAPER), "w", encoding="utf-8") as f:
        f.write("Смета: 120 000 ₽\n")
    with open(os.path.join(s.user_home, HUGE), "wb") as f:
        f.truncate(100_000_000)

    cp.open_list(s)
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")

    # The photo while the back end refuses uploads: the pending bubble stays with its buttons.
    backend.set_faults({"fail": ["fileUpload"]})
    open_menu_by_mouse(s, "Фото или видео")
    pick(s, PHOTO)
    s.find("Повторить", role="push button", timeout=60, via="atspi")
    s.find("Удалить", role="push button", timeout=5, via="atspi")
    s.screenshot("photo failed")
    dj.check(not [r for r in backend.requests("chatSend") if r["status"] == 200], "a message went without its file")

    # "Повторить" with uploads working: the sent bubble, upright and taller than wide.
    backend.set_faults({})
    s.find("Повторить", role="push button", timeout=5, via="atspi").click()
    photo = s.find("Фото", timeout=60, via="atspi")
    dj.wait_until("the pending bubble gone", lambda: not any(pending_buttons(s)) or None, 30)
    # Until its picture is read the bubble keeps a landscape placeholder.
    try:
        dj.wait_until("the photo bubble upright", lambda: photo.placed().rect.h > photo.rect.w or None, 30)
    except dj.JourneyError:
        pass
    dj.check(photo.rect.h > photo.rect.w, "the photo bubble is %dx%d, not upright" % (photo.rect.w, photo.rect.h))
    s.screenshot("photo sent")
    uploads = [r for r in backend.requests("fileUpload") if r["status"] == 200]
    dj.check(uploads and uploads[-1]["body"].get("name") == "e2e.bin", "stored as %r" % uploads[-1:])
    sent = [r for r in backend.requests("chatSend") if r["status"] == 200]
    dj.check(len(sent) == 1, "%d messages went" % len(sent))
    record = json.dumps(sent[0]["body"], ensure_ascii=False)
    dj.check("🔒" in record, "the record does not say 🔒: %s" % record)
    message = boris.messages(room)[-1]
    out = os.path.join(s.artifacts, "opened.jpg")
    opened = boris.command("openFile", room=room, id=message["id"], out=out)
    dj.check(opened.get("sealed") and not opened.get("recordHasKey") and opened.get("storedName") == "e2e.bin",
             "Борис's copy: %r" % opened)
    dj.check(upright(out), "Борис's picture is not the upright photo")
    dj.wait_until("the scratch copies gone", lambda: not [n for n in scratch(s) if n.startswith("photo-")] or None, 20)

    # 100 000 000 bytes: refused before anything is queued, by keyboard.
    before = len(backend.requests("fileUpload"))
    open_menu_by_keyboard(s, "Файл")
    pick_first_by_keyboard(s, HUGE)
    dj.check(s.notice("Файл больше 100 МБ — не отправить", timeout=20), "no refusal of the big file")
    dj.check(not any(pending_buttons(s)) and not s.find_all("отправляю", via="atspi"), "the big file was queued")
    dj.check(len(backend.requests("fileUpload")) == before, "the big file was uploaded")
    dj.check(not [n for n in scratch(s) if n.startswith("chat-import-")], "the big file was copied")

    # A file whose upload fails, removed with "Удалить" and its scratch copy with it.
    backend.set_faults({"fail": ["fileUpload"]})
    open_menu_by_mouse(s, "Файл")
    pick(s, PAPER)
    s.find("Удалить", role="push button", timeout=60, via="atspi")
    dj.check([n for n in scratch(s) if n.startswith("chat-import-")], "no scratch copy of the file")
    s.find("Удалить", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the pending file gone", lambda: not any(pending_buttons(s)) or None, 10)
    dj.wait_until("its scratch copy gone", lambda: not [n for n in scratch(s) if n.startswith("chat-import-")] or None, 10)
    dj.check(len([r for r in backend.requests("chatSend") if r["status"] == 200]) == 1, "the deleted file went")
    backend.set_faults({})


if __name__ == "__main__":
    dj.main(journey)
