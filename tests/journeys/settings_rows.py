"""The settings rows: each section's rows show in the sidebar, each with its line (21
words in the vocabulary read "21 слово", the notifications row "Сводка утром, днём,
вечером · подсказки"); the footer reads "Дунмар 0.1.0";
"Сайт Дунмара" by mouse, and again by Tab and Return, hands
"https://dunmar.app/?from=app" to the desktop's opener (a stand-in xdg-open) and opens
no page."""

import dunmar_journey as dj

SITE = "https://dunmar.app/?from=app"
ROWS = [
    ("График работы", None),
    ("Дунмар Лайт", None),
    ("Своя модель", "YandexGPT, ChatGPT, Claude"),
    ("Мой компьютер", "Задачи ИИ на вашем компьютере"),
    ("Распознавание и модели", "На этом компьютере, свой сервер"),
    ("Словарь названий", "21 слово"),
    ("Помощник", None),
    ("Иконка приложения", "Лаванда, мята, небо и другие"),
    ("Уведомления", "Сводка утром, днём, вечером"),
    ("Разрешения", "Микрофон, Напоминания, Календарь"),
    ("Конфиденциальность", "Облачный ИИ, заблокированные"),
    ("Поддержка", "Теперь в «Сообщениях»"),
    ("Знакомство с Дунмаром", "Показать ещё раз"),
    ("Условия и конфиденциальность", "Как работает Дунмар и что хранит"),
    ("Сайт Дунмара", None),
]


def journey(s):
    words = ["Слово%d" % n for n in range(1, 22)]
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True},
                     "vocabulary": {"list": [{"text": w} for w in words]}})
    s.start(env=dj.fake_opener(s), timeout=15)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=15).click()
    s.find("Выберите раздел слева", timeout=10)
    for title, line in ROWS:
        row = s.scroll_until_shown(title, role="push button", at=(200, 450))
        if line:
            # The line under the title, read off the screen.
            dj.wait_until("the line %r under %r" % (line, title),
                          lambda: next((w for w in s.ocr() if line in w.name and abs(w.rect.y - row.rect.y) < row.rect.h),
                                       None), 10)
    bottom = s.window["rect"].y + s.window["rect"].h
    s.scroll_until_shown("Дунмар 0.1.0", at=(200, 450), window_bottom=bottom)
    s.screenshot("rows")

    # The site by mouse: the opener gets the address, no page opens.
    s.scroll_until_shown("Сайт Дунмара", role="push button", at=(200, 450)).click()
    dj.wait_until("the site handed to the opener", lambda: dj.opened(s) or None, 15)
    dj.check(dj.opened(s) == [SITE], "the opener got %r" % dj.opened(s))
    s.find("Выберите раздел слева", timeout=5)

    # And by keyboard.
    s.tab_to("Сайт Дунмара", role="push button")
    s.key("Return")
    dj.wait_until("the site handed over again", lambda: len(dj.opened(s)) == 2 or None, 15)
    dj.check(dj.opened(s) == [SITE, SITE], "the opener got %r" % dj.opened(s))
    s.find("Выберите раздел слева", timeout=5)


dj.main(journey)
