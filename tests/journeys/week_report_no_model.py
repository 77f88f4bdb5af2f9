"""The week report where no model can answer: "Только на устройстве" was chosen and no
local model is there. Opened by its link, the report says why there is no summary and
what to do (download Дунмар Лайт, or allow the cloud), never "Попробуйте пересобрать",
and the rest of the report stands: the tiles, their words agreeing with their numbers,
and the share actions."""

import dunmar_journey as dj


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}, "trainAsked": {"bool": True},
                     "cloudAIConsent": {"text": "device"}})
    s.start("dunmar://week", timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    s.find(contains="Скачайте Дунмар Лайт (Настройки → Дунмар Лайт) или разрешите облачный ИИ", timeout=30,
           via="atspi")
    s.screenshot("no-model")
    dj.check(not s.find_all(contains="Попробуйте пересобрать", via="atspi"), "the report asks for a retry")
    s.find(name="дел сделано", timeout=5)
    s.find(name="Отправить текстом", role="push button", timeout=5)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
