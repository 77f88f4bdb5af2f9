"""Status stickers on the public card, against the test back end with two colleagues.
On the profile page the chooser shows "Без значка", "Привет", "Работаю", "Пью кофе" and
"Показать все (16)"; "Пью кофе" by mouse saves "coffee" with its emoji, and the preview
beside the name draws the sticker. With the custom mascot style, "С моим помощником"
saves the code with the figure's form, glow and eyes ("coffee.round.F2B544.dots");
"Без значка" by the keyboard empties both texts. Of the colleagues' cards this user's
window shows Иван's coffee sticker on his user card, and Борис's emoji "🎧" where his
card's code "HELLO" reads as no sticker."""

import json
import os
import uuid

import cloud_peer
import dunmar_journey as dj

IVAN = str(uuid.uuid4()).upper()
BORIS = str(uuid.uuid4()).upper()
CUP = "\u2615\uFE0F"
HEADPHONES = "\U0001F3A7"
# Round, glowing F2B544 (15906116), dotted eyes, no eye colour.
OWN_PET = json.dumps({"form": "round", "glowHex": 15906116, "eyes": "dots"})


def seed_people(s, ivan, boris):
    os.makedirs(s.support_path(), exist_ok=True)
    people = [{"id": pid, "name": name, "company": "", "role": "", "email": "", "metWhere": "", "notes": [],
               "createdAt": 800000000, "account": account, "nick": nick}
              for pid, name, account, nick in ((IVAN, "Иван Петров", ivan, "ivan.p"),
                                               (BORIS, "Борис Орлов", boris, "boris.o"))]
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump(people, f, ensure_ascii=False)


def saved_card(backend, sticker, emoji):
    """The last card this user saved, once it holds these two texts."""
    def holds():
        sent = [r["body"] for r in backend.requests("profileSet") if r["status"] == 200]
        return sent and sent[-1].get("sticker") == sticker and sent[-1].get("emoji") == emoji
    dj.wait_until("the card saved with «%s» and «%s»" % (sticker, emoji), holds, 20)


def shown(s, name):
    return [e for e in s.find_all(name, via="atspi") if e.rect.w and e.rect.h]


def open_user_card(s, first_name, full_name, nick):
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    s.find(contains=first_name, role="push button", timeout=10, via="atspi").click()
    s.find("Что важно помнить", timeout=10)
    s.find(contains=full_name + ",", role="push button", timeout=10, via="atspi").click()
    s.find("@" + nick, timeout=10, via="atspi")


def close_cards(s):
    """Escape until neither the user card nor the person card is open."""
    def open_cards():
        return len(s.find_all("Что важно помнить", via="atspi")) + len(s.find_all("Заблокировать", role="push button", via="atspi"))
    for _ in range(4):
        before = open_cards()
        if not before:
            return
        s.key("Escape")
        dj.wait_until("a card closed", lambda: open_cards() < before, 5)
    dj.check(not open_cards(), "the cards stayed open")


def journey(s):
    backend = s.start_backend(lifetime=400)
    ivan, _ = cloud_peer.start_peer(s, backend, name="Иван Петров", nick="ivan.p", sticker="coffee", emoji=CUP)
    boris, _ = cloud_peer.start_peer(s, backend, name="Борис Орлов", nick="boris.o", sticker="HELLO",
                                     emoji=HEADPHONES)
    seed_people(s, ivan, boris)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url},
                     "cloudAIConsent": {"text": "device"},
                     "mascotStyle": {"text": "custom"}, "customPet": {"text": OWN_PET}})
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    dj.focus_window(s)

    # The chooser, collapsed.
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Профиль", role="push button", timeout=10).click()
    anchor = s.find("Без значка", role="push button", timeout=10, via="atspi")
    s.scroll_until_shown("Показать все (16)", at=anchor.rect.center, notches=3)
    for name in ("Без значка", "Привет", "Работаю", "Пью кофе"):
        dj.check(shown(s, name), "the chooser shows no «%s»" % name)
    dj.check(not shown(s, "Обедаю"), "the collapsed chooser shows a fifth cell")
    s.screenshot("chooser")

    # "Пью кофе" by mouse: saved with its emoji, and drawn beside the name.
    s.find("Пью кофе", timeout=5, via="atspi").click()
    saved_card(backend, "coffee", CUP)
    dj.wait_until("the preview drawing the coffee sticker", lambda: len(shown(s, "Пью кофе")) >= 2, 10)
    s.screenshot("coffee")

    # Expanded: the own figure goes into the code.
    toggle = s.find("Показать все (16)", timeout=5, via="atspi")
    toggle.click()
    row = s.scroll_until_shown("С моим помощником", at=anchor.rect.center, notches=3)
    dj.check(shown(s, "Свернуть"), "no «Свернуть» once expanded")
    dj.check(shown(s, "На стиле"), "the expanded chooser lacks the last sticker")
    row.click()
    saved_card(backend, "coffee.round.F2B544.dots", CUP)
    s.screenshot("own-figure")

    # "Без значка" from the keyboard.
    s.tab_to("Без значка", role="push button", limit=30, key="shift+Tab")
    s.key("space")
    saved_card(backend, "", "")

    # The colleagues' cards as this window shows them.
    open_user_card(s, "Иван", "Иван Петров", "ivan.p")
    dj.wait_until("Иван's coffee sticker on his card", lambda: shown(s, "Пью кофе"), 20)
    s.screenshot("ivan")
    close_cards(s)
    open_user_card(s, "Борис", "Борис Орлов", "boris.o")
    dj.wait_until("Борис's emoji on his card", lambda: shown(s, HEADPHONES), 20)
    dj.check(not shown(s, "Привет"), "the code «HELLO» drew a sticker")
    s.screenshot("boris")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
