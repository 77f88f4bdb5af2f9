"""The vocabulary page from the settings: a pasted list becomes two chips with
its notice and an empty field, a chip's ✕ removes exactly its word, a UTF-8
CSV file adds each name once, a Windows-1251 file adds and shows nothing, and
the export copies the words one a line."""

import json
import os
import time

from Xlib import X, Xatom
from Xlib import display as xdisplay

import dunmar_journey as dj


def vocabulary(s):
    text = s.read("Preferences", "ru.talvek.dunmar.json")
    value = json.loads(text).get("vocabulary") if text else None
    if not isinstance(value, dict) or not isinstance(value.get("list"), list):
        return None
    return [item.get("text") for item in value["list"]]


def wait_vocabulary(s, what, expected, timeout=10):
    return dj.wait_until(what, lambda: vocabulary(s) == expected or None, timeout)


def clipboard(s):
    """The CLIPBOARD selection's text, asked for as another X client would."""
    d = xdisplay.Display(s.env["DISPLAY"])
    try:
        w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        clip = d.intern_atom("CLIPBOARD")
        utf8 = d.intern_atom("UTF8_STRING")
        prop = d.intern_atom("JOURNEY_CLIP")
        w.convert_selection(clip, utf8, prop, X.CurrentTime)
        d.flush()
        deadline = time.time() + 5
        while time.time() < deadline:
            if d.pending_events():
                e = d.next_event()
                if e.type == X.SelectionNotify:
                    if e.property == X.NONE:
                        return None
                    got = w.get_full_property(prop, X.AnyPropertyType)
                    return got.value.decode("utf-8") if got else None
            else:
                time.sleep(0.05)
        return None
    finally:
        d.close()


def pick_file(s, name):
    s.find("Из файла", role="push button", timeout=5).click()
    s.choose_file(name)


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "vocabulary": {"list": []}})
    s.start(timeout=10)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=15).click()
    # The row once it stands still.
    s.settled("Словарь названий", "push button").click()
    s.find(contains="В словаре · 0", timeout=10)
    s.find(contains="Пока пусто", timeout=5)
    s.screenshot("empty")

    # A pasted list: two chips, the notice, the field cleared.
    field = s.find("Через запятую или с новой строки", timeout=5)
    field.click()
    s.type_text("Сбер, Тинькофф")
    s.find("Добавить", role="push button").click()
    # The notice lives 2.2 s: looked for before the file.
    dj.check(s.notice("+2 слова"), "no notice after the paste")
    wait_vocabulary(s, "the pasted words", ["Сбер", "Тинькофф"])
    s.find("Сбер", role="push button", timeout=5)
    s.find("Тинькофф", role="push button", timeout=5)
    s.find(contains="В словаре · 2", timeout=5)
    left = s.find("Через запятую или с новой строки", timeout=5)
    # An empty field reads its prompt.
    dj.check((left.text or "").strip() in ("", "Через запятую или с новой строки"),
             "the field still holds %r" % left.text)
    s.screenshot("pasted")

    # A chip's ✕ removes exactly that word.
    s.find("Сбер", role="push button").click()
    wait_vocabulary(s, "the chip's word removed", ["Тинькофф"])
    dj.wait_until("the removed chip gone", lambda: not s.find_all(name="Сбер", role="push button") or None, 5)

    # A UTF-8 CSV file: each name once.
    with open(os.path.join(s.user_home, "names.csv"), "w", encoding="utf-8") as f:
        f.write("Северсталь,Лукойл\nСеверсталь\r\nЛукойл;Газпром\nтинькофф\n")
    pick_file(s, "names.csv")
    dj.check(s.notice("+3 слова"), "no notice after the file")
    wait_vocabulary(s, "the file's names", ["Тинькофф", "Северсталь", "Лукойл", "Газпром"])
    s.screenshot("file")

    # A Windows-1251 file: nothing added, nothing shown.
    with open(os.path.join(s.user_home, "legacy.csv"), "wb") as f:
        f.write("Росатом, Аэрофлот\n".encode("cp1251"))
    dj.wait_until("the notice gone", lambda: not s.notice("В словаре: +", timeout=0.3) or None, 8)
    pick_file(s, "legacy.csv")
    dj.check(s.gone("legacy.csv", timeout=10), "the chooser stayed open")
    s.find(contains="В словаре · 4", timeout=5)  # the count as it was
    dj.check(vocabulary(s) == ["Тинькофф", "Северсталь", "Лукойл", "Газпром"],
             "the Windows-1251 file changed the list: %r" % vocabulary(s))
    dj.check(not s.notice("В словаре: +", timeout=0.5), "the Windows-1251 file showed a notice")

    # The export copies the list one word a line.
    s.find("Поделиться списком", role="push button", timeout=5).click()
    s.find("Скопировать", role="push button", timeout=5).click()
    copied = dj.wait_until("the clipboard", lambda: clipboard(s), 5)
    dj.check(copied == "Тинькофф\nСеверсталь\nЛукойл\nГазпром", "the clipboard holds %r" % copied)
    s.screenshot("exported")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
