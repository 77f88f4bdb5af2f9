"""The chat without the back end: after Анна and Борис wrote, the back end stops and the
program starts again; the list and the room's last messages show from the sealed cache,
whose files hold none of the typed words. Before that, "Написать" on Борис's user card
opens their room. Erasing the account's cloud data (the profile's account section)
empties "dunmar-chat"."""

import os

import chat_people as cp
import dunmar_journey as dj

HIS = "Смета лежит в папке"
MINE = "Спасибо, посмотрю вечером"
WORDS = ("Смета", "лежит", "папке", "Спасибо", "посмотрю", "вечером")


def open_user_card(s):
    """Борис's user card: the list's people strip opens his dossier, its avatar the card."""
    strip = dj.wait_until("Борис in the people strip", lambda: [
        e for e in s.find_all("Борис", role="push button", via="atspi") if e.rect.w and e.rect.h], 15)
    strip[0].at_rest().click()
    s.find("Что важно помнить", timeout=10)
    avatar = dj.wait_until("the dossier's avatar", lambda: [
        e for e in s.find_all(contains="Борис,", role="push button", via="atspi")
        if e.rect.w and e.rect.h and "Вы:" not in e.name and HIS not in e.name], 10)
    avatar[-1].click()
    s.find("Код шифрования", timeout=10)


def journey(s):
    backend, boris = cp.start(s, dossier=True)
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)
    boris.send(room, HIS)

    # "Написать" on the user card opens the room.
    cp.open_list(s)
    cp.row(s, "Борис")
    open_user_card(s)
    s.find("Написать", role="push button", timeout=10).click()
    cp.wait_bubble(s, HIS, timeout=20)
    s.find("Личная переписка", timeout=10, via="atspi")
    s.type_text(MINE)
    s.key("Return")
    cp.wait_bubble(s, MINE)
    dj.wait_until("Борис reads the answer", lambda: boris.read_last(room)["text"] == MINE, 15)
    s.key("Escape")
    cp.row(s, "Борис", unread=False)

    # The cache on disk holds the room and the list, sealed.
    dj.wait_until("the room's messages in the cache", lambda: len(cp.chat_cache_bytes(s)) >= 2, 15)
    dj.check(s.stop() == 0, "the program did not end cleanly")
    cached = cp.chat_cache_bytes(s)
    for name, data in cached.items():
        for word in WORDS + ("Борис",):
            dj.check(word.encode() not in data, "the cache file %s holds %r" % (name, word))

    # No back end: the list and the room from the cache.
    backend.process.terminate()
    backend.process.wait(dj.deadline(10))
    s.start(env=backend.program_env(), timeout=15)
    dj.focus_window(s)
    cp.open_list(s)
    entry = cp.row(s, "Борис")
    dj.check(entry.name.startswith("Борис, Вы: " + MINE), "the cached row reads %r" % entry.name)
    entry.click()
    cp.wait_bubble(s, HIS)
    cp.wait_bubble(s, MINE)
    s.screenshot("offline-room")
    s.find("Назад", role="push button", timeout=5).click()
    dj.wait_until("the room closed", lambda: not s.find_all("Личная переписка", via="atspi"), 10)
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # A back end again, for the erase: the account section empties the cache.
    dj.check(cp.chat_cache_bytes(s), "the cache went before the erase")
    again = s.start_backend(lifetime=300, name="backend-again")
    s.seed_settings({"cloudRootURL": {"text": again.url}})
    s.start(env=again.program_env(), timeout=15)
    dj.wait_until("the device registered again",
                  lambda: [r for r in again.requests("register") if r["status"] == 200], 30)
    cp.open_profile(s)
    s.scroll_until_shown("Стереть мои данные в облаке")
    s.find("Стереть мои данные в облаке", role="push button", timeout=10, via="atspi").click()
    s.find("Стереть данные в облаке?", timeout=5)
    s.find("Стереть", role="push button", timeout=5).click()
    dj.check(s.notice("Данные в облаке стёрты", timeout=15), "no notice after the erase")
    dj.wait_until("dunmar-chat empty", lambda: not cp.chat_cache_bytes(s), 10)
    dj.check(not os.listdir(cp.chat_cache(s)) if os.path.isdir(cp.chat_cache(s)) else True, "dunmar-chat keeps files")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
