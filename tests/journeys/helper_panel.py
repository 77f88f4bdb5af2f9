"""What the helper's journeys share: the seeded settings, the double tap, a held key,
the program's windows and its stored preferences."""

import json

import dunmar_journey as dj


def seed(s, **values):
    """A user past the first run who has seen the helper's hints, with more typed values."""
    settings = {"onboarded": {"bool": True}, "helperTutorialSeen": {"bool": True}}
    settings.update(values)
    s.seed_settings(settings)


def double_tap(s, key):
    """Two taps well inside the double-tap window, each a press and a release."""
    s.key(key)
    s.key(key)


def hold(s, key, until):
    """Holds `key` down until `until()` holds, then lets it go; returns what it gave."""
    d = s.display
    keycode = d.d.keysym_to_keycode(d.XK.string_to_keysym(key))
    d.xtest.fake_input(d.d, d.X.KeyPress, keycode)
    d.d.sync()
    try:
        return until()
    finally:
        d.xtest.fake_input(d.d, d.X.KeyRelease, keycode)
        d.d.sync()


def windows(s):
    """The program's windows on screen: the main window, and the panel while it shows."""
    return [w for w in s.windows() if w["pid"] == s.program.pid]


def panel_shown(s, shown, timeout=5):
    dj.wait_until("the panel %s" % ("shown" if shown else "hidden"),
                  lambda: (len(windows(s)) == 2) == shown, dj.deadline(timeout))


def summons(s):
    return s.diag_log().count("настольный помощник: двойное нажатие")


def preference(s, key):
    """A stored preference as plain data (the file tags each value with its type)."""
    try:
        with open(s.support_path("Preferences", "ru.talvek.dunmar.json"), encoding="utf-8") as f:
            value = json.load(f).get(key)
    except (FileNotFoundError, ValueError):
        return None
    if isinstance(value, dict) and len(value) == 1:
        (tag, v), = value.items()
        return int(v) if tag == "int" else v
    return value


def open_key_page(s):
    """Settings, then the row "Вызов помощника": its page with the call keys."""
    s.find("Настройки", role="push button", timeout=dj.deadline(10)).click()
    dj.settings_row(s, "Вызов помощника").click()
    s.find(contains="Дважды нажмите клавишу вызова", timeout=dj.deadline(5), via="atspi")


def chip(s, name):
    return s.find(name, role="push button", timeout=dj.deadline(5), via="atspi")


def marked(s, name):
    """Waits until the chip `name` is the one marked of its row."""
    return dj.wait_until("%s marked" % name, lambda: next(
        (e for e in s.find_all(name, role="push button", via="atspi") if e.checked), None), dj.deadline(5))


