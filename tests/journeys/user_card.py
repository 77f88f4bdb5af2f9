"""The user card of a colleague's account against the test back end, opened from the
dossier's avatar on the person card: presence, nickname and the hours chip from the
colleague's own client; the safety code from seeded key pins, "Доверять новому ключу"
moving the pending key to the pins; blocking after the question, then the colleague
listed on the privacy page and unblocked there; "Поручить" hands the name to the
assignments tab."""

import base64
import json
import os
import uuid

import cloud_peer
import dunmar_journey as dj

IVAN = str(uuid.uuid4()).upper()
OLD_KEY = base64.b64encode(bytes(range(1, 33))).decode()
NEW_KEY = base64.b64encode(bytes(range(101, 133))).decode()


def settings(s):
    text = open(os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json"),
                encoding="utf-8").read()
    return json.loads(text)


def key_map(s, key):
    value = settings(s).get(key)
    return {k: v.get("text") for k, v in value["map"].items()} if value else {}


def seed(s, account):
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump([{"id": IVAN, "name": "Иван Петров", "company": "", "role": "", "email": "",
                    "metWhere": "", "notes": [], "createdAt": 800000000, "account": account, "nick": "ivan.p"}],
                  f, ensure_ascii=False)


def vault_ready(s):
    folder = s.support_path("keychain")
    return os.path.isdir(folder) and any(n.endswith(".item") for n in os.listdir(folder))


def safety_digits(s):
    """The grouped digits of the safety code, as the screen reader gets them."""
    code = dj.wait_until("the safety code", lambda: next(
        (e for e in s.find_all(contains="Код шифрования", via="atspi") if any(c.isdigit() for c in e.name)), None), 5)
    return code.name.split("Код шифрования ", 1)[1]


def open_user_card(s):
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    s.find(contains="Иван", role="push button", timeout=10, via="atspi").click()
    s.find("Что важно помнить", timeout=10)
    s.find(contains="Иван Петров,", role="push button", timeout=10, via="atspi").click()
    s.find("Код шифрования", timeout=10)


def journey(s):
    backend = s.start_backend(lifetime=400)
    # Every day a work day whose hours start and end together: never at work.
    ivan, _ = cloud_peer.start_peer(s, backend, name="Иван Петров", nick="ivan.p", status="Пишу отчёт",
                                    hours="1,2,3,4,5,6,7 600 600 Europe/Moscow")
    seed(s, ivan)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
                     "cloudAIConsent": {"text": "device"},
                     "chatKeyPins": {"map": {ivan: {"text": OLD_KEY}}},
                     "chatKeyPending": {"map": {ivan: {"text": NEW_KEY}}}})
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("the vault key in the key store", lambda: vault_ready(s), 60)
    dj.focus_window(s)
    open_user_card(s)

    # What the colleague's client set, and the safety code of the pending key.
    s.find("@ivan.p", timeout=10, via="atspi")
    dj.check(s.sees("Пишу отчёт", timeout=5, via="atspi"), "no status on the card")
    s.find("в сети", timeout=20, via="atspi")
    s.find("Не в рабочее время", timeout=5, via="atspi")
    digits = safety_digits(s)
    dj.check(len(digits.replace(" ", "")) == 12 and len(digits.split(" ")) == 3, "the safety code reads %r" % digits)
    s.screenshot("card")
    s.find("Доверять новому ключу", role="push button", timeout=5).click()
    dj.wait_until("the new key pinned", lambda: key_map(s, "chatKeyPins").get(ivan) == NEW_KEY
                  and ivan not in key_map(s, "chatKeyPending"), 10)
    dj.wait_until("the trust button gone", lambda: not s.find_all("Доверять новому ключу", via="atspi"), 5)
    same = safety_digits(s)
    dj.check(same == digits, "the code changed on trust: %r → %r" % (digits, same))

    # Block, after the question.
    s.find("Заблокировать", role="push button", timeout=5).click()
    s.find("Заблокировать «Иван Петров»?", timeout=5)
    s.screenshot("block-question")
    buttons = s.find_all("Заблокировать", role="push button", via="atspi")
    buttons[-1].click()
    dj.check(s.notice("Заблокирован", timeout=10), "no notice after blocking")
    went = [r for r in backend.requests("block") if r["status"] == 200]
    dj.check(went and went[-1]["body"].get("account") == ivan and went[-1]["body"].get("on") is True,
             "the block went as %r" % went)
    s.find("Разблокировать", role="push button", timeout=5)

    # "Поручить": the card closes and the assignments tab takes the name. The dossier card
    # beneath has a "Поручить" of its own: the user card's is the last one.
    s.find("Поручить", role="push button", timeout=5)
    s.find_all("Поручить", role="push button", via="atspi")[-1].click()
    dj.wait_until("the user card and the dossier card closed", lambda: not s.find_all("Код шифрования", via="atspi")
                  and not s.find_all("Что важно помнить", via="atspi"), 10)
    dj.wait_until("the name in «Кому»", lambda: next((e for e in s.find_all("Кому", via="atspi")
                                                     if e.text == "Иван Петров"), None), 10)
    s.screenshot("assign")

    # Listed on the privacy page, and unblocked there.
    s.find("Настройки", role="push button", timeout=10).click()
    dj.settings_row(s, "Конфиденциальность").click()
    title = s.find(contains="Разбор в облаке Дунмара", timeout=5)
    unblock = s.scroll_until_shown("Разблокировать", role="push button", at=title.rect.center, notches=5)
    s.find("Иван Петров", timeout=10, via="atspi")
    unblock.click()
    dj.wait_until("the unblock sent", lambda: [r for r in backend.requests("block")
                                               if r["status"] == 200 and r["body"].get("on") is False], 10)
    s.find(contains="Никого. Заблокировать человека можно", timeout=10)
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
