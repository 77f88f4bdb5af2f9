"""«Сохранить как…» in a session without the desktop portal: the program's own save
dialog (Qt's, in save mode) starts in the documents folder with the offered name and a
«Сохранить» button. A folder opened by a double click keeps the name; another name typed
without a suffix gets the offered one, and Return saves the participants' summary there.
The next save starts in that folder; the same name asks before it replaces the file:
«Нет» leaves it as it was, «Да» replaces it. Escape closes the dialog and saves nothing."""

import os

import dunmar_journey as dj
import plan_store as ps

OFFERED = "Планёрка по запуску.txt"


def dialog(s):
    return s.find("Сохранить как…", role="dialog", timeout=10, via="atspi")


def name_field(s):
    """The dialog's one text field, the file name: the first text among the dialog's own
    elements (the tree is walked depth first, the dialog's after the window's)."""
    def found():
        seen = s.find_all(via="atspi")
        at = next((i for i, e in enumerate(seen) if e.role == "dialog" and e.name == "Сохранить как…"), None)
        return None if at is None else next((e for e in seen[at:] if e.role == "text"), None)
    return dj.wait_until("the name field", found, 5)


def folder_shown(s):
    return next((e.name for e in s.find_all(role="combo box", via="atspi") if e.name.startswith("/")), None)


def ask_save(s):
    ps.choose_share(s, "Итоги участникам")
    s.find("Сохранить как…", role="push button", timeout=5).click()
    dialog(s)


def type_name(s, name):
    name_field(s).click()
    s.key("ctrl+a")
    s.type_text(name)
    dj.wait_until("the name typed", lambda: name_field(s).text == name or None, 5)


def closed(s):
    dj.wait_until("the dialog closed", lambda: not s.find_all("Сохранить как…", role="dialog", via="atspi") or None, 10)


def journey(s):
    m = ps.planning()
    ps.seed(s, [m])
    documents = os.path.join(s.user_home, "Documents")
    reports = os.path.join(documents, "Отчёты")
    os.makedirs(reports)
    s.start(timeout=10)
    dj.finish_first_run(s)
    dj.check(not s.bus_has("org.freedesktop.portal.Desktop"), "a portal runs in this session")
    ps.open_plan(s, dj, m)

    # The own dialog: the documents folder, the offered name, «Сохранить».
    ask_save(s)
    s.screenshot("dialog")
    dj.wait_until("the offered name in the name field", lambda: name_field(s).text == OFFERED or None, 10)
    dj.check(folder_shown(s) == documents, "the folder shown: %r" % folder_shown(s))
    s.find("Сохранить", role="push button", timeout=5, via="atspi")
    dj.check(not s.find_all("Открыть", role="push button", via="atspi"), "the dialog offers «Открыть»")

    # A folder by a double click keeps the name; another name, Return saves.
    s.find("Отчёты", role="table cell", timeout=5, via="atspi").click(count=2)
    dj.wait_until("the folder opened", lambda: folder_shown(s) == reports or None, 10)
    dj.wait_until("the name kept in the opened folder", lambda: name_field(s).text == OFFERED or None, 5)
    type_name(s, "Итоги встречи")
    s.key("Return")
    closed(s)
    saved = os.path.join(reports, "Итоги встречи.txt")
    dj.wait_until("the summary saved under the typed name", lambda: os.path.exists(saved) or None, 10)
    with open(saved, encoding="utf-8") as f:
        summary = f.read()
    dj.check(summary.startswith("Итоги: %s (" % m["title"]), "the saved summary: %r" % summary[:80])
    dj.check(not os.path.exists(os.path.join(documents, OFFERED)), "the offered place was written too")

    # The same name again: asked before replacing; «Нет» keeps the file, «Да» replaces it.
    with open(saved, "w", encoding="utf-8") as f:
        f.write("прежний файл")
    ask_save(s)
    dj.wait_until("the last folder again", lambda: folder_shown(s) == reports or None, 10)
    type_name(s, "Итоги встречи.txt")
    s.key("Return")
    s.find(contains="уже существует", timeout=10, via="atspi")
    s.screenshot("replace")
    s.find("Нет", role="push button", timeout=5, via="atspi").click()
    dialog(s)
    with open(saved, encoding="utf-8") as f:
        dj.check(f.read() == "прежний файл", "«Нет» replaced the file")
    s.key("Return")
    s.find(contains="уже существует", timeout=10, via="atspi")
    s.find("Да", role="push button", timeout=5, via="atspi").click()
    closed(s)

    def replaced():
        with open(saved, encoding="utf-8") as f:
            return f.read().startswith("Итоги: ") or None
    dj.wait_until("the file replaced", replaced, 10)

    # Escape: nothing saved.
    ask_save(s)
    type_name(s, "Не сохранять")
    s.key("Escape")
    closed(s)
    dj.check(not os.path.exists(os.path.join(reports, "Не сохранять.txt")), "Escape saved the file")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
