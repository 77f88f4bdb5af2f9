"""The showcase page of the settings, against the test back end, whose "mascotLines"
holds three solo lines for everyone and whose "mascotWrite" fails. Settings →
"Показ помощников" shows its two play buttons, the banner switch with its caption, the
23 scenario rows from "Утро" to the helper's lessons and the block of new lines with
"Не виденных вами: 0". "Сочинить сейчас", reached by Tab and pressed with Return, reads
"Сочиняю…" until the forced exchange ends ("mascotWrite" asked with "force" true for all
eleven kinds) and then "Не виденных вами: 3". With "Строго" chosen on the "Помощник"
page the showcase shows the strict-look note; a click on "Всё подряд" or on a row plays
nothing, the banner switch still turns on and off (by mouse and by Space), and
"Сочинить сейчас" asks the back end nothing."""

import dunmar_journey as dj
import mascot_nudges as mn
import showcase_page as sp

CLOUD = ["Облако пишет раз", "Облако пишет два", "Облако пишет три"]
TITLES = ["Утро", "Скоро встреча", "Горят сроки", "Темп", "Пора отдохнуть", "Тычки днём", "Задремал", "Пятница",
          "Поздний вечер", "Ночь: колпак и тычки", "Разговоры двоих — все шутки", "«Сообщения»: закрываем ноутбук",
          "Кофе — открыли «Сообщения»", "Кофе — «Сообщения» не открыли", "Кофе — «Нет»",
          "«Сообщения»: розыгрыши — все", "«Сообщения»: реплики — все", "«Сводка»: Zer Ero — все", "Шутки дня — все",
          "Помощник по двойному нажатию — приветствия", "Ночь: все спят и уговаривают закругляться",
          "Помощник по двойному нажатию — запись, разбор, готово", "Помощник по двойному нажатию — обучение"]
FIRST, LAST = TITLES[0], TITLES[-1]
NOTE = "Сейчас строгий режим — у него сценариев нет. Выберите помощника с характером в «Оформлении»."


def journey(s):
    backend = s.start_backend(lifetime=600, support_owner="acc-1")
    backend.set_faults({"mascotLines": {"ru/solo": CLOUD}, "mascotFaults": {"mascotWrite": "fail"}})
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True},
                     "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)

    s.find("Настройки", role="push button", timeout=15).click()
    row = dj.settings_row(s, "Показ помощников")
    dj.wait_until("the row's line", lambda: next((w for w in s.ocr() if "сценарии" in w.name
                                                  and abs(w.rect.y - row.rect.y) < row.rect.h), None), 10)
    sp.open_showcase(s, from_main=False)
    for text in ("Всё подряд", "Все реплики и шутки"):
        s.find(text, role="push button", timeout=5, via="atspi")
    dj.check(not s.find_all("Стоп", role="push button", via="atspi"), "«Стоп» shows with no demo running")
    s.find("Для записи роликов: название сценария не показывается", timeout=5)
    s.find(FIRST, role="push button", timeout=5, via="atspi")
    rows = [e.name for e in s.find_all(role="push button", via="atspi")]
    dj.check(rows.index("Все реплики и шутки") < rows.index(FIRST), "the rows come before the play buttons: %r" % rows)
    seen = set(rows)
    for title in (TITLES[11], LAST):
        s.scroll_until_shown(title, role="push button", at=sp.page_area(s))
        seen |= {e.name for e in s.find_all(role="push button", via="atspi")}
    dj.check(all(t in seen for t in TITLES), "rows missing: %r" % [t for t in TITLES if t not in seen])
    s.scroll_until_shown("Сочинить сейчас", role="push button", at=sp.page_area(s))
    s.find("Не виденных вами: 0", timeout=5, via="atspi")
    s.find("Новые реплики от модели".upper(), timeout=5)
    s.screenshot("showcase")

    # Compose by keyboard: the forced exchange, then the three unseen lines.
    s.tab_to("Сочинить сейчас", role="push button", limit=80)
    s.key("Return")
    s.find("Сочиняю…", role="push button", timeout=10, via="atspi")
    s.find("Не виденных вами: 3", timeout=60, via="atspi")
    s.find("Сочинить сейчас", role="push button", timeout=10, via="atspi")
    writes = backend.requests("mascotWrite")
    # The failing write is tried again by the client; each try is forced, for every kind.
    dj.check(writes and all(w["body"].get("force") is True and len(w["body"]["kinds"]) == 11 for w in writes),
             "the compose asked %r" % ([w["body"] for w in writes],))
    s.screenshot("composed")

    # The strict look.
    dj.settings_row(s, "Помощник").click()
    s.find("Строго", role="push button", timeout=10).click()
    dj.wait_until("the style stored", lambda: mn.settings(s).get("mascotStyle", {}).get("text") == "none", 10)
    sp.open_showcase(s, from_main=False)
    s.find(NOTE, timeout=10, via="atspi")
    s.find("Всё подряд", role="push button", timeout=5, via="atspi").click()
    sp.banner_switch(s).click()
    dj.wait_until("the banner hidden", lambda: sp.banner_setting(s) is True, 10)
    s.tab_to(pick=lambda seen: [e for e in seen if e.name == "Без таблички сверху" and e.role != "label"], limit=80)
    s.key("space")
    dj.wait_until("the banner shown again", lambda: sp.banner_setting(s) is False, 10)
    s.scroll_until_shown("Задремал", role="push button", at=sp.page_area(s)).click()
    dj.check(s.find("Без таблички сверху", timeout=5, via="atspi") and not [e for e in s.find_all(via="atspi")
                                                                             if e.name.startswith("Демо")],
             "a scenario plays in the strict look")
    asked = (len(backend.requests("mascotLines")), len(backend.requests("mascotWrite")))
    s.scroll_until_shown("Сочинить сейчас", role="push button", at=sp.page_area(s)).click()
    s.find("Сочинить сейчас", role="push button", timeout=5, via="atspi")
    s.find("Не виденных вами: 3", timeout=5, via="atspi")
    dj.check((len(backend.requests("mascotLines")), len(backend.requests("mascotWrite"))) == asked,
             "the strict look's compose asked the back end")
    s.screenshot("strict")


dj.main(journey)
