"""The board and the team screen against the test back end, with two programs in one
team: each signs its name and joins by the team's link, A first and so its owner. A
opens the team from the settings, hands a task to B, sees it on the board card, on
"Вся доска" and, through "Доска всей команды", on the team board; renames the team,
shares the invitation while seats are free and removes B after the confirmation."""


import dunmar_journey as dj
import team_world as tw

CODE = "SKLAD0001"
LINK = tw.invite_link(CODE)
TASK = "Проверить склад"


def journey(a):
    backend = a.start_backend(lifetime=600, teams=[(CODE, 3, "Склад")])
    tw.start_member(a, backend, "Анна", 1, CODE, "Склад")
    b = a.peer("b")
    tw.start_member(b, backend, "Борис", 2, CODE, "Склад", timeout=20)

    # The team page of the settings lists both; the owner has the rename control.
    a.find("Настройки", role="push button", timeout=15).click()
    a.settled("Команда «Склад»", "push button", timeout=15).click()
    a.find("2 из 3 мест", timeout=15)
    a.find("Борис", role="list item", timeout=15)
    a.find("Анна · вы", role="list item", timeout=5)
    a.find("Название команды", role="push button", timeout=5)
    a.screenshot("settings-team")
    a.key("Escape")
    a.find("Задачи", role="push button", timeout=10)

    # A hands a task to B: it goes to B's program.
    code, output = a.run("dunmar://team")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))
    a.find("Что сделать", timeout=10, via="atspi").click()
    a.type_text("проверить склад")
    a.key("Return")
    a.type_text("Борис")
    a.find("Поручить", role="push button", timeout=5, via="atspi").click()
    dj.check(a.notice("Борис получит поручение в Дунмар", timeout=15), "no notice after «Поручить»")
    dj.wait_until("the task uploaded", lambda: [r for r in backend.requests("share") if r["status"] == 200], 15)
    dj.wait_until("the assignment sent in team.json",
                  lambda: [d for d in tw.team(a) if d["title"] == TASK and "sentAt" in d], 10)

    # The board card, then the full board.
    a.find("Вся доска", role="push button", timeout=5).click()
    a.find("Доска поручений", timeout=10)
    a.find("1 в работе · 0 сделано", timeout=10)
    a.find(TASK + ", отправлено", timeout=5)
    a.screenshot("full-board")

    # On to the team screen and its board.
    a.find("Доска всей команды", role="push button", timeout=10).click()
    a.find("Доска команды", timeout=15)
    a.find("2 из 3 мест", timeout=15)
    a.find(TASK, role="list item", timeout=15)
    a.find("1 в работе", timeout=10)
    a.screenshot("team-screen")

    # The owner renames the team.
    a.find("Название команды", role="push button", timeout=5).click()
    field = a.find("Название", timeout=5, via="atspi")
    field.click()
    a.key("ctrl+a")
    a.type_text("Склад Север")
    a.find("Сохранить", role="push button", timeout=5)
    a.key("Return")  # the field's Return saves as the button does
    a.find("Склад Север", role="heading", timeout=15)
    dj.check([r for r in backend.requests("renameTeam") if r["body"].get("name") == "Склад Север"],
             "no rename request with the typed name")

    # The invitation while a seat is free: its link on the clipboard.
    a.find("Пригласить по ссылке · свободно 1", role="push button", timeout=10).click()
    a.find("Скопировать", role="push button", timeout=10).click()
    copied = dj.wait_until("the invitation on the clipboard", lambda: a.clipboard(), 10)
    dj.check(copied == "Вступайте в команду «Склад Север» в Дунмаре: поручения, статусы и планы совещаний.\n" + LINK,
             "the clipboard holds %r" % copied)
    a.screenshot("invited")

    # Removing B asks first; after it the seat is free again.
    dj.wait_until("the share sheet closed", lambda: not a.find_all("Скопировать", role="push button", via="atspi"), 10)
    # Escape closes the question and keeps the member; asked again, confirmed.
    a.find("Убрать из команды: Борис", role="push button", timeout=10).click()
    a.find("Убрать из команды?", timeout=5)
    a.key("Escape")
    dj.wait_until("the question closed", lambda: not a.find_all(name="Убрать из команды?", via="atspi"), 5)
    dj.check(not backend.requests("removeMember"), "Escape removed the member")
    a.find("Борис", role="list item", timeout=5)
    a.find("Убрать из команды: Борис", role="push button", timeout=10).click()
    a.find("Убрать из команды?", timeout=5)
    a.find(contains="Место освободится", timeout=5)
    a.screenshot("remove-asked")
    a.find("Убрать Борис", role="push button", timeout=5).click()
    dj.wait_until("the removal sent", lambda: [r for r in backend.requests("removeMember") if r["status"] == 200], 15)
    a.find("1 из 3 мест", timeout=15)
    dj.wait_until("Борис gone from the members",
                  lambda: not a.find_all(name="Борис", role="list item", via="atspi"), 15)
    a.find("Пригласить по ссылке · свободно 2", role="push button", timeout=10)
    a.screenshot("removed")
    dj.check(a.stop() == 0 and b.stop() == 0, "a program did not quit cleanly")


dj.main(journey)
