"""A new user's first start: the first-run flow shows its steps, "Далее" moves through
them, "Начать" ends it on the desktop with the sidebar and today's panes beside the
page, and a restart goes straight to the desktop."""

import dunmar_journey as dj


def journey(s):
    s.start(timeout=5)
    s.find(contains="Добро пожаловать в Дунмар", timeout=10)
    s.find("Когда вы работаете?")
    s.find(contains="Шаг 1 из 4")
    s.screenshot("step-schedule")
    s.find("Далее", role="push button").click()
    s.find(contains="Шаг 2 из 4")
    s.find("Выберите помощника")
    s.find("Назад", role="push button").click()
    s.find(contains="Шаг 1 из 4")
    s.find("Далее", role="push button").click()
    s.find(contains="Шаг 2 из 4")
    s.find("Далее", role="push button").click()
    s.find(contains="Шаг 3 из 4")
    s.find("Помощник всегда под рукой")
    s.find("Далее", role="push button").click()
    s.find(contains="Шаг 4 из 4")
    s.screenshot("step-consent")
    s.find("Начать", role="push button").click()

    s.find("Настройки", role="push button", timeout=10)
    s.find("Задачи", role="push button")
    # The first page is the plans tab, with its empty card.
    s.find("Планы", role="push button")
    s.find(contains="Планов пока нет")
    # The window is wide enough for the inspector: today's heading and its panes.
    s.find("Сегодня", role="label")
    s.find("Сроков на сегодня нет")
    dj.check(s.gone("Добро пожаловать в Дунмар"), "the first-run flow is still on screen")
    s.screenshot("desktop")

    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")
    s.start(timeout=5)
    s.find("Настройки", role="push button", timeout=10)
    dj.check(not s.sees("Добро пожаловать в Дунмар", timeout=1), "the first-run flow came back after a restart")
    dj.check(s.stop() == 0, "the restarted program did not end cleanly on SIGTERM")


dj.main(journey)
