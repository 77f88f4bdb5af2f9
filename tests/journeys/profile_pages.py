"""The profile and privacy pages of the settings: signed out, the profile page
asks to sign in; the privacy page lists nobody blocked and says how to block."""

import dunmar_journey as dj


def journey(s):
    s.start(timeout=5)
    dj.finish_first_run(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Выберите раздел слева", timeout=5)

    s.find("Профиль", role="push button").click()
    s.find(contains="Войдите, чтобы ничего не потерять", timeout=5)
    s.screenshot("profile-signed-out")

    dj.settings_row(s, "Конфиденциальность").click()
    title = s.find(contains="Разбор в облаке Дунмара", timeout=5)
    s.scroll(*title.rect.center, 15)
    s.find(contains="Никого. Заблокировать человека можно", timeout=5)
    s.screenshot("privacy-nobody-blocked")

    s.key("Escape")
    s.find("Задачи", role="push button", timeout=5)
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
