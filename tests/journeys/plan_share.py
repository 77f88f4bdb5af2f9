"""The plan screen's share menu and copy button over a seeded meeting: the protocol PDF
saved as a file through the desktop's file chooser (a stand-in portal asked with the
offered name in the documents folder; the file read back with pdftotext: title, plan and Cyrillic intact) and e-mailed
(the stand-in xdg-email first on PATH gets an --attach of a readable PDF); the
participants' summary saved as text with its groups; the letter without a language
model only says so; the copy button puts the plan as
Markdown on the clipboard (read with xclip) with its notice."""

import os
import subprocess

import dunmar_journey as dj
import plan_store as ps
import portal_server


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", path, "-"], capture_output=True,
                          check=True).stdout.decode("utf-8")


def xclip(s):
    p = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, env=s.env, timeout=5)
    return p.stdout.decode("utf-8") if p.returncode == 0 else None


def save_as(s, portal, name):
    """The share sheet's "save as": the desktop's file chooser (the stand-in portal) is
    asked with the offered name in the documents folder and keeps both; returns the
    saved path."""
    asked = len(portal.asked())
    s.find("Сохранить как…", role="push button", timeout=5).click()
    question = dj.wait_until("the file chooser asked", lambda: portal.asked()[asked:] or None, 10)[0]
    documents = os.path.join(s.user_home, "Documents")
    dj.check(question["name"] == name and question["folder"] == documents, "the chooser was asked %r" % question)
    path = os.path.join(documents, name)
    dj.wait_until("the saved file " + name, lambda: os.path.exists(path), 5)
    return path


def journey(s):
    m = ps.planning()
    ps.seed(s, [m])
    os.makedirs(os.path.join(s.user_home, "Documents"), exist_ok=True)
    bin_dir = os.path.join(s.root, "stand-ins")
    mail_log = os.path.join(s.root, "xdg-email.log")
    ps.stand_in(bin_dir, "xdg-email", mail_log)
    portal = portal_server.FileChooser(s)
    s.start(timeout=10, env={"PATH": bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin")})
    dj.finish_first_run(s)
    ps.open_plan(s, dj, m)
    s.screenshot("plan")

    # The protocol, saved as a file.
    ps.choose_share(s, "Протокол PDF")
    s.screenshot("share-sheet")
    pdf = save_as(s, portal, "Протокол — %s.pdf" % m["title"])
    text = pdf_text(pdf)
    for expected in (m["title"], "Запуск в апреле", "Прислать смету", "Марина", "Кто проверит смету?"):
        dj.check(expected in text, "the saved protocol lacks %r:\n%s" % (expected, text))

    # The protocol by e-mail: the mail program gets a readable PDF.
    ps.choose_share(s, "Протокол PDF")
    s.find("Отправить письмом", role="push button", timeout=5).click()
    runs = dj.wait_until("the mail program ran", lambda: ps.read_lines(mail_log), 5)
    args = runs[-1]["args"]
    dj.check("--attach" in args, "xdg-email got %r" % args)
    attached = args[args.index("--attach") + 1]
    dj.check(os.path.basename(attached) == "Протокол — %s.pdf" % m["title"], "attached %r" % attached)
    with open(runs[-1]["copies"][0], "rb") as f:
        dj.check(f.read(5) == b"%PDF-", "the attached file is no PDF")
    dj.check(m["title"] in pdf_text(runs[-1]["copies"][0]), "the attached protocol lacks its title")

    # The participants' summary as text.
    ps.choose_share(s, "Итоги участникам")
    summary_path = save_as(s, portal, m["title"] + ".txt")
    with open(summary_path, encoding="utf-8") as f:
        summary = f.read()
    lines = summary.split("\n")
    dj.check(lines[0].startswith("Итоги: %s (" % m["title"]), "the summary starts %r" % lines[0])
    for block in ("\nРешили:\n• Запуск в апреле\n", "\nКто что делает:\nБез ответственного:\n  — Объявить клиентам, до ",
                  "\nМарина:\n  — Прислать смету, до ", "\nОлег:\n  — Сделать макет\n",
                  "\nОткрытые вопросы:\n• Кто проверит смету?"):
        dj.check(block in summary, "the summary lacks %r:\n%s" % (block, summary))

    # The letter with no language model at hand: the notice, no share sheet.
    ps.choose_share(s, "Письмо по итогам")
    dj.check(s.notice("Облако не ответило — отправьте итоги текстом"), "no notice for a letter nobody wrote")
    dj.check(not s.find_all("Сохранить как…", role="push button", via="atspi"), "a share sheet without a letter")

    # The copy button: the plan as Markdown.
    s.find("Скопировать план", role="push button", timeout=5).click()
    dj.check(s.notice("Скопировано · план целиком"), "no notice after the copy")
    copied = dj.wait_until("the clipboard", lambda: xclip(s), 5)
    dj.check(copied.startswith("# %s\n" % m["title"]), "the clipboard starts %r" % copied[:80])
    for block in ("## Выжимка\nОбсудили запуск и бюджет.\n", "## Решения\n- Запуск в апреле\n",
                  "### Этап 1. Подготовка\nСобрать смету\n- [ ] Прислать смету — важно, Марина, ",
                  "## Открытые вопросы\n- Кто проверит смету?\n", "**Марина · 0:30** Смету пришлю в пятницу."):
        dj.check(block in copied, "the copied plan lacks %r:\n%s" % (block, copied))
    s.screenshot("copied")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
