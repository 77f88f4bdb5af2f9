"""The recognition page: "На этом компьютере" is chosen at first and no address field
shows; "Свой сервер" by mouse brings the field, the typed address is stored as typed and
kept across switching back and forth and a restart; the 15 filler chips start "ну",
"короче", "типа"; "Разбирать звонки автоматически" by mouse writes "callAutoAnalyze" and
"Убирать слова-паразиты" by keyboard writes "removeFillers"."""

import json

import dunmar_journey as dj

ADDRESS = "http://192.168.1.20/asr"


def stored(s, key):
    prefs = s.read("Preferences", "ru.talvek.dunmar.json")
    value = json.loads(prefs).get(key) if prefs else None
    return None if value is None else next(iter(value.values()))


def open_page(s):
    s.find("Настройки", role="push button", timeout=15).click()
    s.scroll_until_shown("Распознавание и модели", role="push button", at=(200, 450)).click()
    s.find("Слова-паразиты", timeout=10, via="atspi")


def address_field(s):
    return [e for e in s.find_all("Адрес сервера", via="atspi") if e.rect.w > 0]


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True}})
    s.start(timeout=15)
    dj.focus_window(s)
    open_page(s)
    left = s.window["rect"].x + 401
    chosen = [e.name for e in s.find_all(role="push button", via="atspi")
              if e.checked and e.rect.x >= left and e.name in ("На этом компьютере", "Свой сервер")]
    dj.check(chosen == ["На этом компьютере"], "chosen at first: %r" % chosen)
    dj.check(not address_field(s), "the address field shows on this computer")
    words = [e.name for e in s.find_all(role="label", via="atspi")]
    at = words.index("Слова-паразиты") if "Слова-паразиты" in words else -1
    dj.check(at >= 0, "no filler caption")
    chips = words[at + 1:at + 16]
    dj.check(len(chips) == 15 and chips[:3] == ["ну", "короче", "типа"], "the filler chips: %r" % chips)
    s.screenshot("local")

    # The own server by mouse: the field comes; every keystroke is stored.
    s.find("Свой сервер", role="push button", timeout=5).click()
    dj.wait_until("the address field", lambda: address_field(s) or None, 10)
    dj.wait_until("the engine stored", lambda: stored(s, "engine") == "server" or None, 10)
    address_field(s)[0].click()
    s.type_text(ADDRESS)
    dj.wait_until("the address stored", lambda: stored(s, "serverURL") == ADDRESS or None, 10)
    s.screenshot("server")

    # Back and forth: the field goes and comes back with the address.
    s.find("На этом компьютере", role="push button", timeout=5).click()
    dj.wait_until("the field gone", lambda: not address_field(s) or None, 10)
    dj.check(stored(s, "serverURL") == ADDRESS, "the address went with the field")
    s.find("Свой сервер", role="push button", timeout=5).click()
    dj.wait_until("the field back with its address",
                  lambda: any(e.text == ADDRESS for e in address_field(s)) or None, 10)

    # Call analysis by mouse, filler removal by keyboard.
    s.find("Разбирать звонки автоматически", role="push button", timeout=5).click()
    dj.wait_until("callAutoAnalyze stored", lambda: stored(s, "callAutoAnalyze") is True or None, 10)
    s.tab_to("Убирать слова-паразиты", role="push button", key="shift+Tab")
    s.key("space")
    dj.wait_until("removeFillers stored", lambda: stored(s, "removeFillers") is False or None, 10)

    # A restart keeps it all.
    dj.check(s.stop() == 0, "the program did not quit cleanly")
    s.start(timeout=15)
    dj.focus_window(s)
    open_page(s)
    dj.wait_until("the address after a restart",
                  lambda: any(e.text == ADDRESS for e in address_field(s)) or None, 10)
    switches = {e.name: e.checked for e in s.find_all(role="push button", via="atspi")
                if e.name in ("Разбирать звонки автоматически", "Убирать слова-паразиты")}
    dj.check(switches.get("Разбирать звонки автоматически") is True and switches.get("Убирать слова-паразиты") is False,
             "the switches after a restart: %r" % switches)
    s.screenshot("restarted")


dj.main(journey)
