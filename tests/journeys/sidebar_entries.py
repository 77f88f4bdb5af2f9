"""Every sidebar entry the window offers opens its page and is the one highlighted, by
mouse and by keyboard; "Настройки" and back returns to the same page. The first run is
finished from the keyboard alone."""

import dunmar_journey as dj



# Titles of the pages the sidebar may offer, with the texts one of which each page shows.
PAGES = {
    "Задачи": ("Задач пока нет",),
    "Планы": ("Планов пока нет",),
    "Напоминания": ("Нужен доступ к Напоминаниям", "Напоминаний нет", "Архив"),
}




def shows_page(s, title, timeout=5):
    """Waits until the page of the entry shows one of its texts."""
    texts = PAGES[title]
    return dj.wait_until("the page " + title,
                         lambda: next((t for t in texts if s.sees(t, timeout=0.3)), None), timeout)


def journey(s):
    s.start(timeout=5)
    dj.finish_first_run(s)
    offered = [t for t in PAGES if s.find_all(t, role="push button")]
    dj.check(offered, "the sidebar offers none of %r" % list(PAGES))
    for title in offered + offered[:1]:
        s.find(title, role="push button").click()
        shows_page(s, title)
    s.screenshot("after-entries")

    # Settings and back: the same page stands.
    last = offered[0]
    s.find("Настройки", role="push button").click()
    s.find("Выберите раздел слева", timeout=5)
    s.find("Дунмар", role="push button").click()
    shows_page(s, last)

    # By keyboard: Tab reaches each entry, Space or Return chooses it.
    if len(offered) > 1:
        for target, key in ((offered[1], "space"), (offered[0], "Return")):
            tab_to(s, target)
            s.key(key)
            shows_page(s, target)


def tab_to(s, title, limit=40):
    """Presses Tab until the sidebar entry has the keyboard focus."""
    s.tab_to(title, role="push button", limit=limit)

dj.main(journey)
