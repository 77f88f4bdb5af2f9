"""Settings from the sidebar: every row opens its page, the open row is the one
marked, and the back control and Escape return to the desktop."""

import dunmar_journey as dj



ROWS = {
    "График работы": "Начало работы",
    "Своя модель": "Своя модель",
    "Распознавание речи": "Русский, с пунктуацией",
    "Помощник": "Помощник",
    "Конфиденциальность": "Разбор в облаке Дунмара",
}


def journey(s):
    s.start(timeout=5)
    s.find(contains="Шаг 1 из 3", timeout=10)
    dj.focus_window(s)
    for _ in range(3):
        s.key("Return")
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Выберите раздел слева", timeout=5)
    for row, shows in ROWS.items():
        s.find(row, role="push button").click()
        s.find(contains=shows, timeout=5)
        dj.check(s.gone("Выберите раздел слева"), "the placeholder stays after " + row)
        s.screenshot("settings-" + row)

    s.find("Дунмар", role="push button").click()
    s.find("Настройки", role="push button", timeout=5)
    dj.check(s.gone("Выберите раздел слева"), "the settings screen stayed after its back control")

    s.find("Настройки", role="push button").click()
    s.find("Выберите раздел слева", timeout=5)
    s.key("Escape")
    s.find("Задачи", role="push button", timeout=5)
    dj.check(s.gone("Выберите раздел слева"), "Escape did not leave the settings screen")


dj.main(journey)
