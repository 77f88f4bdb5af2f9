"""Анна's room menu, complaints, groups and invitation. Борис and Вера are peers of her
team. From Вера's user card Анна complains ("Спам или реклама", by keyboard) and blocks
her in the same step; from Борис's room menu "Ещё" she does the same by mouse: each time
"Жалоба отправлена — рассмотрим в течение 24 часов", the back end's "report" names the
reason and the account, the room leaves the list, the privacy page lists the person, and
unblocking brings the room back. "Новая группа" "Продажи" with both ticked opens the room
half a second after "Создать группу", with "Участники · 3" in "Ещё" and a member's row
opening the card; the owner's "Удалить группу" and a member's "Выйти из группы" close the
room and the list drops it. "Пригласить" with the back end answering a foreign link shows
the notice and shares nothing; then "Отправить" and the share sheet's copy put the web
host's https link on the clipboard. The second tick, "Создать группу" and leaving Борис's
group through "Ещё" go by keyboard too."""

import json
import os
import subprocess

import chat_people as cp
import cloud_peer
import dunmar_journey as dj
import team_world as tw

REPORTED = "Жалоба отправлена — рассмотрим в течение 24 часов"


def start(s):
    backend = s.start_backend(lifetime=900, teams=[(cp.CODE, 5, cp.TEAM)])
    tw.start_member(s, backend, "Анна", 1, cp.CODE, cp.TEAM)
    cp.take_nick(s, backend)
    boris = cp.start_boris(s, backend, 2)
    vera = cloud_peer.start_chat_peer(s, backend, name="Вера", nick="vera", team=cp.CODE)
    dj.wait_until("Вера in the team", lambda: [
        r for r in backend.requests("joinTeam") if r["status"] == 200][2:], 20)
    return backend, boris, vera


def reports(backend):
    return [r["body"] for r in backend.requests("report") if r["status"] == 200]


def gone(s, title, timeout=20):
    dj.wait_until("no row of %r" % title, lambda: not [
        e for e in s.find_all(contains=title + ", ", role="push button", via="atspi") if e.rect.w and e.rect.h],
        timeout)


def more(s):
    s.find("Ещё", role="push button", timeout=10).click()


def unblock_on_privacy_page(s, backend, names):
    """The privacy page lists each of `names`; each is unblocked by the button on its row."""
    s.find("Настройки", role="push button", timeout=10).click()
    dj.settings_row(s, "Конфиденциальность").click()
    title = s.find(contains="Разбор в облаке Дунмара", timeout=5)
    s.scroll_until_shown("Разблокировать", role="push button", at=title.rect.center, notches=5)
    for name in names:
        label = s.find(name, timeout=10, via="atspi")

        def button():
            return next((e for e in s.find_all("Разблокировать", role="push button", via="atspi")
                         if e.rect.h and abs(e.rect.center[1] - label.rect.center[1]) < 24), None)
        sent = len([r for r in backend.requests("block") if r["body"].get("on") is False])
        dj.wait_until("the unblock button of %s" % name, button, 10).click()
        dj.wait_until("the unblock of %s sent" % name, lambda: [
            r for r in backend.requests("block") if r["status"] == 200 and r["body"].get("on") is False][sent:], 10)
        dj.wait_until("%s off the page" % name, lambda: not [
            e for e in s.find_all(name, via="atspi") if e.rect.w and e.rect.h], 10)
    s.find(contains="Никого. Заблокировать человека можно", timeout=10)


def block_switch(seen):
    """The report sheet's "Заблокировать" switch (not a label or button of those words)."""
    return [e for e in seen if e.name == "Заблокировать" and e.role not in ("label", "static", "push button", "menu item")
            and e.rect.w and e.rect.h]


def clipboard(s):
    try:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, env=s.env,
                              timeout=5).stdout.decode("utf-8")
    except subprocess.TimeoutExpired:
        return ""


def journey(s):
    backend, boris, vera = start(s)
    boris_room = boris.open_room(cp.NICK)
    vera_room = vera.open_room(cp.NICK)

    # Вера's card, reported and blocked by keyboard.
    cp.open_list(s)
    cp.row(s, "Вера").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    s.find("Вера", role="push button", timeout=10).click()
    s.find("@vera", timeout=20, via="atspi")
    s.find("Пожаловаться", role="push button", timeout=10).click()
    s.find("Что не так", timeout=10)
    s.find("Спам или реклама", timeout=5, via="atspi")
    s.screenshot("report-sheet")
    s.tab_to("Спам или реклама", role="push button")
    s.key("Return")
    s.tab_to("Что случилось — по желанию")
    s.type_text("Рассылает рекламу")
    s.tab_to(pick=block_switch)
    s.key("space")
    s.tab_to("Отправить жалобу", role="push button")
    s.key("Return")
    dj.check(s.notice(REPORTED, timeout=15), "no notice after the report from the card")
    sent = dj.wait_until("the card's report", lambda: reports(backend), 10)[-1]
    dj.check(sent.get("reason") == "spam" and sent.get("account") == vera.account and sent.get("room") == vera_room
             and sent.get("comment") == "Рассылает рекламу" and "id" not in sent,
             "the card's report went as %r" % sent)
    dj.wait_until("Вера blocked", lambda: [r for r in backend.requests("block") if r["status"] == 200
                                            and r["body"].get("account") == vera.account
                                            and r["body"].get("on") is True], 10)
    dj.wait_until("the card closed", lambda: not s.find_all("@vera", via="atspi"), 10)
    s.find("Назад", role="push button", timeout=10).click()
    gone(s, "Вера")

    # Борис's room: "Ещё", "Пожаловаться", by mouse.
    cp.row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    more(s)
    s.find("Заблокировать", timeout=5, via="atspi")
    s.find("Пожаловаться", timeout=5, via="atspi").click()
    s.find("Спам или реклама", timeout=10, via="atspi").click()
    dj.wait_until("the block switch", lambda: next(iter(block_switch(s.elements())), None), 5).click()
    s.scroll_until_shown("Отправить жалобу", role="push button", at=s.find("Что не так", timeout=5).rect.center,
                         notches=8, window_bottom=820).click()
    dj.check(s.notice(REPORTED, timeout=15), "no notice after the report from the room")
    sent = dj.wait_until("the room's report", lambda: reports(backend)[1:], 10)[-1]
    dj.check(sent.get("reason") == "spam" and sent.get("account") == boris.account
             and sent.get("room") == boris_room, "the room's report went as %r" % sent)
    dj.wait_until("the room closed", lambda: not s.find_all("Личная переписка", via="atspi"), 15)
    gone(s, "Борис")
    s.screenshot("blocked")

    unblock_on_privacy_page(s, backend, ["Борис", "Вера"])
    s.find("Дунмар", role="push button", timeout=10).click()
    cp.open_list(s)
    cp.row(s, "Борис", timeout=30)
    cp.row(s, "Вера", timeout=30)

    # A new group; Анна owns it.
    s.find("Новая группа", role="push button", timeout=10).click()
    s.find("Название, например «Продажи»", timeout=10, via="atspi")
    s.type_text("Продажи")
    s.find("Борис", role="push button", timeout=5, via="atspi").click()
    s.find("Участники · 1", timeout=5, via="atspi")
    s.tab_to("Вера", role="push button")
    s.key("space")
    s.find("Участники · 2", timeout=5, via="atspi")
    s.screenshot("new-group")
    s.tab_to("Создать группу", role="push button")
    s.key("Return")
    dj.wait_until("the group made", lambda: [r for r in backend.requests("chatGroupCreate")
                                             if r["status"] == 200 and r["body"].get("title") == "Продажи"], 15)
    s.find("Продажи", timeout=15, via="atspi")
    dj.wait_until("the group's room open", lambda: s.find_all("Ещё", role="push button", via="atspi"), 15)
    more(s)
    s.find("Участники · 3", timeout=5, via="atspi")
    s.find("Удалить группу", timeout=5, via="atspi")
    s.find("Борис", role="menu item", timeout=5).click()
    s.find("@boris", timeout=20, via="atspi")
    s.key("Escape")
    dj.wait_until("the member's card closed", lambda: not s.find_all("@boris", via="atspi"), 10)
    more(s)
    s.find("Удалить группу", role="menu item", timeout=5).click()
    dj.wait_until("the group left", lambda: [r for r in backend.requests("chatGroupLeave") if r["status"] == 200], 10)
    dj.wait_until("the room closed", lambda: not s.find_all("Ещё", role="push button", via="atspi"), 15)
    gone(s, "Продажи · 3")

    # Борис's group: Анна is a member; by keyboard.
    anna = next(a for a in boris_room.split(":")[1:] if a != boris.account)
    boris.make_group("Склад", [anna])
    s.find("Задачи", role="push button", timeout=10).click()
    cp.open_list(s)  # the list loads again as it shows
    cp.row(s, "Склад · 2", timeout=60).click()
    s.find("Ещё", role="push button", timeout=15)
    s.tab_to("Ещё", role="push button")
    s.key("Return")
    s.find("Выйти из группы", role="menu item", timeout=5)
    s.key("Down")  # "Групповой звонок"
    s.key("Down")  # "Видеозвонок"
    s.key("Down")  # "Борис": the header above is no item to stop at
    s.key("Down")
    s.key("Return")
    dj.wait_until("the group left", lambda: [r for r in backend.requests("chatGroupLeave")
                                             if r["status"] == 200][1:], 10)
    dj.wait_until("the room closed", lambda: not s.find_all("Ещё", role="push button", via="atspi"), 15)
    gone(s, "Склад · 2")

    # The invitation: a foreign link is never shared.
    backend.set_faults({"inviteUrl": "https://evil.example/m/1"})
    s.find("Пригласить", role="push button", timeout=10).click()
    dj.check(s.notice("Нет связи с облаком", timeout=15), "no notice for a foreign link")
    s.find("Пригласить", role="push button", timeout=10)
    dj.check(not s.find_all("Скопировать", via="atspi"), "a share sheet for a foreign link")
    backend.set_faults({})
    s.find("Пригласить", role="push button", timeout=10).click()
    s.find("Отправить", role="push button", timeout=15).click()
    s.find("Скопировать", role="push button", timeout=10).click()
    link = dj.wait_until("the link on the clipboard", lambda: "https://dunmar.app/m/" in clipboard(s), 10)
    dj.check(link, "the clipboard holds %r" % clipboard(s))
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
