"""Links handed over by second starts, in two orders, while the program runs: links to
parts this version does not have leave the window on a tab (never an empty page) and a
line in diag.log; after each sequence, dunmar://tasks, dunmar://today and dunmar://reminders
bring their tab back. (Many more orders go through the model in AppModelRoutesTest.)"""

import random

import dunmar_journey as dj

LINKS = [
    "dunmar://messages", "dunmar://brief", "dunmar://assistant", "dunmar://developer",
    "dunmar://plans", "dunmar://team", "dunmar://reminders", "dunmar://tasks", "dunmar://today",
    "dunmar://progress", "dunmar://week", "dunmar://note", "dunmar://meeting", "dunmar://call",
    "dunmar://helper", "dunmar://recording", "dunmar://plan/1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
    "dunmar://chat?c=ABCDEF234567", "dunmar://nothing",
]
TITLES = ("Задачи", "Напоминания")


def shows_a_tab(s):
    if any(t in s.texts() for t in TITLES):
        return True
    return any(title in line for line in s.texts(via="ocr") for title in TITLES)


def hand_over(s, link):
    code, output = s.run(link)
    dj.check(code == 0, "the second start with %s ended with %d:\n%s" % (link, code, output))
    dj.check(s.program.running(), "the program ended after %s" % link)


def journey(s):
    s.start(timeout=8)
    s.wait_diag(r"^запуск")
    dj.finish_first_run(s)
    s.find("Задачи", timeout=10)  # the first page is the first offered tab
    shuffled = list(LINKS)
    random.Random(20261217).shuffle(shuffled)
    orders = [list(LINKS), shuffled]
    ignored_before = len([t for _, t in s.diag_lines() if t.startswith("ссылка: не открыта")])
    for n, order in enumerate(orders):
        for link in order:
            hand_over(s, link)
            dj.wait_until("a tab on screen after %s (order %d)" % (link, n), lambda: shows_a_tab(s), timeout=5)
        for link, title in (("dunmar://reminders", "Напоминания"), ("dunmar://today", "Задачи"),
                            ("dunmar://reminders", "Напоминания"), ("dunmar://tasks", "Задачи")):
            hand_over(s, link)
            s.find(title, timeout=5)
    s.screenshot("after-links")
    ignored = len([t for _, t in s.diag_lines() if t.startswith("ссылка: не открыта")]) - ignored_before
    # dunmar://note and dunmar://meeting go to the voice flow, plans and team to their
    # tabs; at least seven of the others lead to parts this version does not offer.
    dj.check(ignored >= 7 * len(orders), "only %d links were logged as not opened" % ignored)
    dj.check(not any("ABCDEF234567" in t for _, t in s.diag_lines()), "a link's code reached diag.log")


dj.main(journey)
