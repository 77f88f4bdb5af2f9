"""One board edited together from two computers against the test back end on loopback:
each program has its own home, session bus, display and account, and B runs 40
seconds behind (faketime). A makes "Ремонт склада" with two cards, shares it and copies
the link; a second start of B with the link asks, "Вступить" joins; both list two
members. A drags a card to "В работе" and B sees it there; B drags the other to
"Готово" and A sees it struck, although B's clock is behind; both files agree card by
card. A removes B from the members sheet: B is told and keeps its copy, no longer
shared. Both programs start again and keep everything."""

import json
import time

import dunmar_journey as dj
import faketime

# The board pulls every 4 s while it shows; a push goes 1 s after the last change.
# The waits leave room for a loaded machine (the removal notice once took over 40 s).
PULLED = 60


def boards(s):
    text = s.read("projects.json")
    return json.loads(text) if text else []


def card_of(s, title):
    for board in boards(s):
        for card in board["cards"]:
            if card["title"] == title:
                return card
    return None


def wait_card(s, what, title, check, timeout=10):
    return dj.wait_until(what, lambda: (lambda c: c if c and check(c) else None)(card_of(s, title)), timeout, 0.3)


def column(s, name):
    """The board column named `name` (its group is named "<name>, <count>")."""
    return dj.wait_until("the column %r" % name, lambda: next(
        (e for e in s.find_all(contains=name + ", ", via="atspi") if e.name.startswith(name + ", ")), None), 10)


def in_column(s, title, name):
    tile = next((e for e in s.find_all(contains=title, role="push button", via="atspi")
                 if e.name.startswith(title)), None)
    return tile is not None and column(s, name).rect.contains(tile.rect)


def drag_card(s, title, to):
    tile = s.settled(title, "push button")
    target = column(s, to).rect
    start, end = tile.rect.center, (target.x + target.w // 2, target.y + target.h // 3)
    d = s.display
    d.move(*start)
    time.sleep(0.1)
    d.xtest.fake_input(d.d, d.X.ButtonPress, 1)
    d.d.sync()
    time.sleep(0.2)
    for i in range(1, 31):
        d.move(start[0] + (end[0] - start[0]) * i / 30, start[1] + (end[1] - start[1]) * i / 30)
        time.sleep(0.03)
    time.sleep(0.2)
    d.xtest.fake_input(d.d, d.X.ButtonRelease, 1)
    d.d.sync()


def members(s, seats):
    """Opens the members sheet, waits for its seats line, closes it."""
    s.find(contains="Участники проекта", role="push button", timeout=15).click()
    s.find("Команда проекта", timeout=15)
    s.find(seats, timeout=PULLED)
    s.screenshot("members")
    s.key("Escape")
    dj.wait_until("the sheet closed", lambda: not s.find_all(name="Команда проекта", via="atspi"), 15)


def journey(a):
    backend = a.start_backend(lifetime=600)
    cloud = {"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}}
    skew = dict(backend.program_env(), **faketime.env(FAKETIME="-40"))

    # A: the board and its two cards.
    a.seed_settings(cloud)
    a.start(env=backend.program_env(), timeout=15)
    dj.wait_until("A registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    a.find("Проекты", role="push button", timeout=15).click()
    a.find("Новый проект", role="push button", timeout=15).click()
    a.find("Название проекта", timeout=15).click()
    a.type_text("Ремонт склада")
    a.find("Свой", role="push button", timeout=15).click()
    a.find("Создать", role="push button").click()
    dj.wait_until("the board on disk", lambda: boards(a)[0] if boards(a) else None, 15)
    for title in ("Купить краску", "Вывезти мусор"):
        a.find(contains="Новая карточка", timeout=15).click()
        a.type_text(title)
        a.key("Return")
        wait_card(a, "the card %r on disk" % title, title, lambda c: c["column"] == 0)

    # Shared, and its link copied from the share sheet.
    a.find("Участники проекта", role="push button", timeout=15).click()
    a.find("Пригласить людей", role="push button", timeout=15).click()
    a.find("Участники · 1 из 20", timeout=20)
    board = dj.wait_until("the share code on disk", lambda: boards(a)[0] if boards(a)[0].get("shareCode") else None,
                          15)
    a.find("Пригласить по ссылке", role="push button", timeout=15).click()
    a.find("Скопировать", role="push button", timeout=15).click()
    link = dj.wait_until("the link on A's clipboard", lambda: a.clipboard(), 10)
    dj.check(link == "https://dunmar.app/p/" + board["shareCode"], "the clipboard holds %r" % link)
    a.screenshot("shared")
    a.key("Escape")
    if a.find_all(name="Команда проекта", via="atspi"):
        a.key("Escape")
    dj.wait_until("A's sheets closed", lambda: not a.find_all(name="Команда проекта", via="atspi"), 15)

    # B, 40 seconds behind, joins through the link handed to a second start.
    b = a.peer("b")
    b.seed_settings(cloud)
    b.start(env=skew, timeout=20)
    dj.wait_until("B registered", lambda: len([r for r in backend.requests("register") if r["status"] == 200]) >= 2,
                  30)
    code, output = b.run(link, env=skew)
    dj.check(code == 0, "B's second start ended with %d:\n%s" % (code, output))
    b.find("Вступить в общий проект?", timeout=20)
    b.screenshot("prompt")
    b.find("Вступить", role="push button", timeout=15).click()
    joined = dj.wait_until("the board in B's projects.json",
                           lambda: next((x for x in boards(b) if x.get("shareCode") == board["shareCode"]), None), 20)
    dj.check(sorted(c["title"] for c in joined["cards"]) == ["Вывезти мусор", "Купить краску"],
             "B received the cards %r" % [c["title"] for c in joined["cards"]])
    b.find("Ремонт склада", timeout=15)
    column(b, "В работе")  # the board opened on B
    b.screenshot("joined")
    members(b, "Участники · 2 из 20")
    members(a, "Участники · 2 из 20")

    # A drags a card to "В работе"; B sees it there.
    drag_card(a, "Купить краску", "В работе")
    wait_card(a, "the card moved on A", "Купить краску", lambda c: c["column"] == 1)
    wait_card(b, "the card moved on B", "Купить краску", lambda c: c["column"] == 1, PULLED)
    dj.wait_until("the card in B's «В работе»", lambda: in_column(b, "Купить краску", "В работе"), 15, 0.3)
    b.screenshot("b-moved")

    # B, its clock behind, drags the other to "Готово"; A sees it struck.
    drag_card(b, "Вывезти мусор", "Готово")
    wait_card(b, "the card done on B", "Вывезти мусор", lambda c: c["column"] == 2 and "doneAt" in c)
    wait_card(a, "the card done on A", "Вывезти мусор", lambda c: c["column"] == 2 and "doneAt" in c, PULLED)
    a.find("Вывезти мусор, готово", timeout=15)
    dj.check(in_column(a, "Вывезти мусор", "Готово"), "the card is not in A's «Готово»")
    a.screenshot("a-done")

    # Both files agree card by card.
    def cards(s):
        board_here = next(x for x in boards(s) if x.get("shareCode") == board["shareCode"])
        return sorted((c["id"], c["title"], c["column"], "doneAt" in c) for c in board_here["cards"])
    dj.wait_until("the same cards on both", lambda: cards(a) == cards(b), PULLED)
    agreed = cards(a)

    # A removes B; at its next pull B is told and keeps its copy, no longer shared.
    a.find(contains="Участники проекта", role="push button", timeout=15).click()
    a.find("Команда проекта", timeout=15)
    a.find("Участники · 2 из 20", timeout=PULLED)
    # B's next pull may tell it while A is still closing its sheet.
    removed_at = time.monotonic()
    a.find(contains="Убрать ", role="push button", timeout=15).click()
    a.find("Участники · 1 из 20", timeout=PULLED)
    a.screenshot("removed")
    a.key("Escape")
    dj.wait_until("A's sheet closed", lambda: not a.find_all(name="Команда проекта", via="atspi"), 15)
    dj.check(b.notice("Вас убрали из проекта «Ремонт склада» — копия осталась у вас", timeout=PULLED,
                      since=removed_at), "B was not told it was removed")

    def copy_of(s):
        return next((x for x in boards(s) if x["id"] == joined["id"]), None)
    copy = dj.wait_until("B's copy no longer shared", lambda: (lambda x: x if x and not x.get("shareCode") else None)(
        copy_of(b)), 15, 0.3)
    dj.check(sorted((c["id"], c["title"], c["column"], "doneAt" in c) for c in copy["cards"]) == agreed,
             "B's copy differs from the board: %r" % copy["cards"])
    b.screenshot("b-removed")

    # Both start again: A's board still shared with one member, B's copy kept.
    dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")
    a.start(env=backend.program_env(), timeout=15)
    b.start(env=skew, timeout=20)
    dj.check(cards(a) == agreed, "A's board changed over the restart: %r" % cards(a))
    dj.check(copy_of(b) is not None and not copy_of(b).get("shareCode"), "B's copy changed over the restart")
    for s in (a, b):
        s.find("Проекты", role="push button", timeout=15).click()
        s.find(contains="Ремонт склада", timeout=15).click()
        column(s, "В работе")
    members(a, "Участники · 1 из 20")
    b.screenshot("b-restarted")
    dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")


dj.main(journey)
