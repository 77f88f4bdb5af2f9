"""Settings from the sidebar: every row opens its page, the open row is the one
marked, and the back control and Escape return to the desktop. On the app icon
page a tile is picked by mouse, another by Tab and Space, the first by Return:
each is marked and stored, the first one by taking the setting away. A row out of sight
comes into view when Tab reaches it."""

import dunmar_journey as dj



ROWS = {
    "График работы": "Начало работы",
    "Своя модель": "Своя модель",
    "Распознавание и модели": "Русский, с пунктуацией",
    "Уведомления": "Напоминать в день задачи",
    "Помощник": "Помощник",
    "Конфиденциальность": "Разбор в облаке Дунмара",
    "Иконка приложения": "Выберите, как Дунмар выглядит на рабочем столе.",
}

ICON_KEY = "alternateIconName"


def stored_icon(s):
    """The icon the settings file names; None for the primary one."""
    value = (s._read_json(s.support_path("Preferences", "ru.talvek.dunmar.json")) or {}).get(ICON_KEY)
    return value.get("text") if isinstance(value, dict) else value


def marked_tile(s):
    marked = [e.name for e in s.find_all(role="push button", via="atspi")
              if e.checked and e.name in ("Лаванда", "Мята", "Небо", "Янтарь", "Роза", "Графит", "Светлая")]
    return marked[0] if len(marked) == 1 else None


def pick_icons(s):
    # The list keeps its place as pages open: back to its top first, so the row is
    # not taken where it lies under the title.
    s.scroll(200, 450, -15)
    s.scroll_until_shown("Иконка приложения", role="push button", at=(200, 450), window_top=150).at_rest().click()
    s.find(contains="Выберите, как Дунмар выглядит", timeout=5)
    dj.wait_until("the primary icon marked", lambda: marked_tile(s) == "Лаванда", 5)
    dj.check(stored_icon(s) is None, "an icon was stored before any pick: %r" % stored_icon(s))

    # By mouse.
    s.find("Мята", role="push button").click()
    dj.wait_until("mint stored", lambda: stored_icon(s) == "AppIcon-Mint", 5)
    dj.wait_until("mint marked", lambda: marked_tile(s) == "Мята", 5)
    s.screenshot("icon-mint")

    # By keyboard: Tab to the sky, Space; then back to the lavender, Return.
    s.tab_to("Небо", role="push button")
    s.key("space")
    dj.wait_until("sky stored", lambda: stored_icon(s) == "AppIcon-Sky", 5)
    dj.wait_until("sky marked", lambda: marked_tile(s) == "Небо", 5)
    s.tab_to("Лаванда", role="push button", key="shift+Tab")
    s.key("Return")
    dj.wait_until("the primary icon stored as no setting", lambda: stored_icon(s) is None, 5)
    dj.wait_until("the lavender marked again", lambda: marked_tile(s) == "Лаванда", 5)
    s.screenshot("icon-lavender")


def journey(s):
    s.start(timeout=5)
    dj.finish_first_run(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Выберите раздел слева", timeout=5)
    for row, shows in ROWS.items():
        # The rows scroll under the screen's title: a row counts as shown well below it.
        s.scroll_until_shown(row, role="push button", at=(200, 450), window_top=150).at_rest().click()
        s.find(contains=shows, timeout=5)
        dj.check(s.gone("Выберите раздел слева"), "the placeholder stays after " + row)
        s.screenshot("settings-" + row)
    pick_icons(s)

    # The keyboard brings a row out of sight into view.
    s.scroll_until_shown("Все устройства — одно целое", role="push button", at=(200, 450), notches=-3)
    bottom = s.window["rect"].y + s.window["rect"].h
    dj.check(not any(e.rect.h and e.rect.y + e.rect.h <= bottom
                     for e in s.find_all("Знакомство с Дунмаром", role="push button", via="atspi")),
             "the last row was in sight before Tab reached it")
    s.tab_to("Знакомство с Дунмаром", role="push button")
    dj.wait_until("the row reached by Tab shown whole",
                  lambda: next((e for e in s.find_all("Знакомство с Дунмаром", role="push button", via="atspi")
                                if e.rect.h and 0 <= e.rect.y and e.rect.y + e.rect.h <= bottom), None), 5)

    s.find("Дунмар", role="push button").click()
    s.find("Настройки", role="push button", timeout=5)
    dj.check(s.gone("Выберите раздел слева"), "the settings screen stayed after its back control")

    s.find("Настройки", role="push button").click()
    s.find("Выберите раздел слева", timeout=5)
    s.key("Escape")
    s.find("Задачи", role="push button", timeout=5)
    dj.check(s.gone("Выберите раздел слева"), "Escape did not leave the settings screen")


dj.main(journey)
