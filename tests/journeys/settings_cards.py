"""The header block of the settings, signed in against the test back end. The profile
card shows the mascot, the name kept on this device and "вход выполнен"; a click opens
the profile page, and so does Return on the card after another page was chosen. Below
it the sync card reads "Обновляю…" while the back end holds a pass's answer, then the
time of the pass; its switch off by mouse reads "Выключено — каждое устройство само по
себе", takes the vault card away and is stored; on again by keyboard it brings the vault
card back. "Строго" on the mascot page puts the name's initial in the mascot's place."""

import dunmar_journey as dj

NAME = "Ольга"
SYNC_TITLE = "Все устройства — одно целое"
OFF = "Выключено — каждое устройство само по себе"


def settings(s):
    return s._read_json(s.support_path("Preferences", "ru.talvek.dunmar.json")) or {}


def stored_switch(s):
    value = settings(s).get("syncDevices")
    return value.get("bool") if isinstance(value, dict) else value


def sync_switch(s, seen=None):
    return [e for e in (seen if seen is not None else s.find_all(SYNC_TITLE, via="atspi"))
            if e.name == SYNC_TITLE and e.role != "push button"]


def profile_page_open(s):
    s.find("Как вас подписать", timeout=10)


def header_card(s):
    s.find(NAME, timeout=15)
    s.find("вход выполнен", timeout=15)
    card = s.find("Профиль", role="push button", timeout=5).at_rest()
    dj.wait_until("the mascot on the card", lambda: [e for e in s.find_all("Дунмар", via="atspi")
                                                     if e.role != "push button" and card.rect.contains(e.rect)], 10)
    s.screenshot("header-card")

    # By mouse, then by keyboard from another page.
    card.click()
    profile_page_open(s)
    s.screenshot("profile-page")
    dj.settings_row(s, "График работы").click()
    s.find(contains="Начало работы", timeout=10)
    dj.check(s.gone("Как вас подписать"), "the profile page stayed")
    s.tab_to("Профиль", role="push button", key="shift+Tab")
    s.key("Return")
    profile_page_open(s)


def sync_card(s, backend):
    s.find(contains="Обновлено в", timeout=40)
    s.find("Сквозное шифрование", timeout=15)

    # The back end keeps its answers a while: the pass the header asks for shows.
    hold = int(dj.deadline(10) * 1000)
    backend.set_faults({"slowOps": {"syncState": hold}})
    asked = len(backend.requests("syncState"))
    s.find(SYNC_TITLE, role="push button", timeout=5).click()
    dj.wait_until("a pass asked for by the header", lambda: len(backend.requests("syncState")) > asked, 15, 0.2)
    s.find("Обновляю…", timeout=15)
    s.screenshot("sync-running")
    backend.set_faults({})
    dj.check(s.gone("Обновляю…", timeout=60), "the pass never ended")
    s.find(contains="Обновлено в", timeout=15)

    # Off by mouse: the vault card goes, the switch is stored.
    dj.wait_until("the switch", lambda: sync_switch(s), 5)[0].click()
    s.find(OFF, timeout=10)
    dj.check(s.gone("Сквозное шифрование"), "the vault card stayed with sync off")
    dj.wait_until("the switch stored off", lambda: stored_switch(s) is False, 5)
    s.screenshot("sync-off")

    # On by keyboard: the vault card is back.
    s.tab_to(pick=lambda seen: sync_switch(s, seen))
    s.key("space")
    dj.wait_until("the switch stored on", lambda: stored_switch(s) is True, 5)
    s.find("Сквозное шифрование", timeout=15)
    dj.check(s.gone(OFF), "the off line stayed with sync on")


def initial_in_place(s):
    dj.settings_row(s, "Помощник").click()
    s.find("Строго", role="push button", timeout=10).click()
    dj.wait_until("the style stored", lambda: (settings(s).get("mascotStyle") or {}).get("text") == "none", 10)
    card = s.find("Профиль", role="push button", timeout=5).at_rest()

    def on_card(name):
        return [e for e in s.find_all(name, via="atspi") if e.role != "push button" and card.rect.contains(e.rect)]
    dj.wait_until("the initial on the card", lambda: on_card(NAME[0]), 10)
    dj.wait_until("the mascot gone from the card", lambda: not on_card("Дунмар"), 10)
    s.screenshot("header-initial")


def journey(s):
    backend = s.start_backend(lifetime=600, signed_in=True)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
                     "cloudAIConsent": {"text": "device"}, "myName": {"text": NAME}})
    s.start(env=backend.program_env(), timeout=15)
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Выберите раздел слева", timeout=5)
    header_card(s)
    sync_card(s, backend)
    initial_in_place(s)
    s.key("Escape")
    s.find("Настройки", role="push button", timeout=5)
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
