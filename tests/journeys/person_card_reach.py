"""The person card's ways out, in a team of three on the test back end (two colleagues
by clients of their own, then the program) over five seeded dossiers and assignments:
the assignments block lists a person's open and done ones and ticks them by mouse and
by keyboard; "Встреча" opens the new-meeting sheet with the person chosen and
"Поручить" the assignments tab's composer addressed to the name, each by mouse and by
keyboard; the menu's "Связь с Дунмаром" unlinks a linked dossier and it is linked again
from the link section, both rounds checked in people.json."""

import datetime
import json
import os
import uuid

import cloud_peer
import dunmar_journey as dj
import team_world as tw

CODE = "REACH3"
EPOCH = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
IVAN = str(uuid.uuid4()).upper()
MARIA = str(uuid.uuid4()).upper()
OLEG = str(uuid.uuid4()).upper()
NAMES = {IVAN: "Иван Петров", MARIA: "Мария Соколова", OLEG: "Олег Смирнов"}
# Мария's assignments in the store's order, and one of Олег's.
MARIA_TASKS = [("Подготовить смету", False), ("Сверить счета", False), ("Отправить договор", True)]
OLEG_TASK = "Заказать бумагу"


def now():
    return (datetime.datetime.now(datetime.timezone.utc) - EPOCH).total_seconds()


def seed(s, ivan):
    moment = now()
    people = [{"id": pid, "name": name, "company": "", "role": "", "email": "", "metWhere": "", "notes": [],
               "createdAt": moment - 60 * i}
              for i, (pid, name) in enumerate([(IVAN, NAMES[IVAN]), (MARIA, NAMES[MARIA]), (OLEG, NAMES[OLEG]),
                                               (str(uuid.uuid4()).upper(), "Анна Кузнецова"),
                                               (str(uuid.uuid4()).upper(), "Пётр Волков")])]
    people[0].update({"account": ivan})
    tasks = [{"id": str(uuid.uuid4()).upper(), "title": title, "person": "мария соколова" if i == 1 else NAMES[MARIA],
              "createdAt": moment - 60 * i, "done": done} for i, (title, done) in enumerate(MARIA_TASKS)]
    tasks.append({"id": str(uuid.uuid4()).upper(), "title": OLEG_TASK, "person": NAMES[OLEG],
                  "createdAt": moment - 600, "done": False})
    os.makedirs(s.support_path(), exist_ok=True)
    for name, records in (("people.json", people), ("team.json", tasks)):
        with open(s.support_path(name), "w", encoding="utf-8") as f:
            json.dump(records, f, ensure_ascii=False)


def people(s):
    text = s.read("people.json")
    return {p["id"]: p for p in json.loads(text)} if text else {}


def done_of(s, title):
    return next((d.get("done") for d in tw.team(s) if d["title"] == title), None)


def open_card(s, pid):
    """The card of the dossier from the team tab's people strip."""
    code, output = s.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    # The composer's quick picks at the top carry the names too: the strip's button is lower.
    buttons = dj.wait_until("%s in the people strip" % NAMES[pid], lambda: [
        e for e in s.find_all(NAMES[pid], role="push button", via="atspi")
        if e.rect.h and 0 <= e.rect.y and e.rect.y + e.rect.h <= 760], 10)
    max(buttons, key=lambda e: e.rect.y).at_rest().click()
    s.find("Что важно помнить", timeout=10)


def card_closed(s):
    dj.wait_until("the card closed", lambda: not s.find_all("Что важно помнить", via="atspi"), 10)


def caption(open_count):
    return ("Поручения · %d открыто" % open_count).upper()


def assignments_block(s):
    """Мария's open and done assignments, not Олег's; one ticked by mouse, back by keyboard."""
    open_card(s, MARIA)
    head = s.scroll_until_shown(caption(2), at=(640, 500))
    # The block's rows start where its caption does (the tab's rows lie under the card).
    rows = dj.wait_until("the block's rows", lambda: [e.name for e in s.find_all(role="list item", via="atspi")
                                                      if e.rect.x == head.rect.x] or None, 5)
    dj.check(rows == [title for title, _ in MARIA_TASKS], "the block lists %r" % rows)
    s.screenshot("assignments")
    # By mouse: the tick at the row's left edge (the block's row, not the tab's under the card).
    in_block = lambda e: e.rect.x == head.rect.x
    row = s.scroll_until_shown("Сверить счета", role="list item", at=(640, 500), where=in_block)
    s.click(row.rect.x + 23, row.rect.center[1])
    dj.wait_until("«Сверить счета» done in team.json", lambda: done_of(s, "Сверить счета") is True, 10)
    s.find(caption(1), timeout=5, via="atspi")
    # By keyboard: a tap on the text gives the row the keys, Space ticks it back.
    row = dj.wait_until("the block's row", lambda: next((e for e in s.find_all("Сверить счета", role="list item", via="atspi")
                                                          if in_block(e)), None), 5)
    s.click(row.rect.center[0], row.rect.center[1])
    dj.wait_until("the row focused", lambda: any(e.focused for e in s.find_all(
        "Сверить счета", role="list item", via="atspi")), 5)
    s.key("space")
    dj.wait_until("«Сверить счета» open again in team.json", lambda: done_of(s, "Сверить счета") is False, 10)
    s.find(caption(2), timeout=5, via="atspi")


def meeting_sheet(s, pid):
    s.find("Новая встреча", role="heading", timeout=10)
    # The person is chosen: the meeting's title names them alone.
    s.find("Встреча: " + NAMES[pid], timeout=10, via="atspi")
    s.screenshot("meeting-" + pid[:4])
    s.key("Escape")
    dj.wait_until("the sheet closed", lambda: not s.find_all("Новая встреча", role="heading", via="atspi"), 10)


def composer_to(s, pid):
    dj.wait_until("%s in «Кому»" % NAMES[pid], lambda: next((e for e in s.find_all("Кому", via="atspi")
                                                              if e.text == NAMES[pid]), None), 10)


def meeting_and_assign(s):
    # "Встреча" by mouse.
    open_card(s, MARIA)
    s.find("Встреча", role="push button", timeout=5).click()
    card_closed(s)
    meeting_sheet(s, MARIA)
    # By keyboard, for Олег.
    open_card(s, OLEG)
    s.tab_to("Встреча", role="push button")
    s.key("Return")
    card_closed(s)
    meeting_sheet(s, OLEG)
    # "Поручить" by mouse.
    open_card(s, MARIA)
    s.find("Поручить", role="push button", timeout=5).click()
    card_closed(s)
    composer_to(s, MARIA)
    s.screenshot("composer-maria")
    # By keyboard, for Олег.
    open_card(s, OLEG)
    s.tab_to("Поручить", role="push button")
    s.key("Return")
    card_closed(s)
    composer_to(s, OLEG)


def ivan_account(s):
    return people(s).get(IVAN, {}).get("account")


def member_row(s, name):
    """The known-accounts sheet's row of `name`: the nearest below the sheet's heading."""
    line = s.find("Кто это в Дунмаре?", role="heading", timeout=10, via="atspi")
    rows = dj.wait_until("the row of %s" % name, lambda: [e for e in s.find_all(name, role="push button", via="atspi")
                                                         if e.rect.y > line.rect.y and e.rect.h], 15)
    return min(rows, key=lambda e: e.rect.y - line.rect.y).at_rest()


def link_rounds(s, ivan):
    open_card(s, IVAN)
    # Round one: the menu's item and "Отвязать" by mouse, linked again by keyboard.
    s.find("Ещё", role="push button", timeout=5).click()
    s.find("Связь с Дунмаром", timeout=5).click()
    s.find("Отвязать от Дунмара", role="push button", timeout=15).click()
    dj.wait_until("Иван unlinked in people.json", lambda: IVAN in people(s) and ivan_account(s) is None, 10)
    s.find("Кто это в Дунмаре?", role="push button", timeout=10, via="atspi")
    s.screenshot("unlinked")
    s.tab_to("Кто это в Дунмаре?", role="push button")
    s.key("Return")
    s.find("Кто это в Дунмаре?", role="heading", timeout=10, via="atspi")
    member_row(s, NAMES[IVAN])  # the members have come
    s.tab_to(NAMES[IVAN], role="push button")
    s.key("Return")
    dj.wait_until("Иван linked again in people.json", lambda: ivan_account(s) == ivan, 10)
    dj.check(s.notice("Досье связано: " + NAMES[IVAN], timeout=10), "no notice of the link")
    dj.wait_until("the link section gone", lambda: not s.find_all("Кто это в Дунмаре?", role="push button",
                                                                   via="atspi"), 10)
    # Round two: the menu and "Отвязать" by keyboard, linked again by mouse.
    s.tab_to("Ещё", role="push button")
    s.key("Return")
    s.tab_to("Связь с Дунмаром", key="Down")
    s.key("Return")
    s.tab_to("Отвязать от Дунмара", role="push button")
    s.key("Return")
    dj.wait_until("Иван unlinked again in people.json", lambda: IVAN in people(s) and ivan_account(s) is None, 10)
    s.find("Кто это в Дунмаре?", role="push button", timeout=10, via="atspi").click()
    member_row(s, NAMES[IVAN]).click()
    dj.wait_until("Иван linked by mouse in people.json", lambda: ivan_account(s) == ivan, 10)
    s.screenshot("relinked")


def journey(s):
    backend = s.start_backend(lifetime=600, teams=[(CODE, 3, "Склад")])
    ivan, _ = cloud_peer.start_peer(s, backend, name=NAMES[IVAN], team=CODE)
    cloud_peer.start_peer(s, backend, name=NAMES[MARIA], team=CODE)
    seed(s, ivan)
    tw.start_member(s, backend, "Директор", 3, CODE, "Склад")
    assignments_block(s)
    meeting_and_assign(s)
    link_rounds(s, ivan)
    dj.check(s.stop() == 0, "the program did not stop cleanly")


dj.main(journey)
