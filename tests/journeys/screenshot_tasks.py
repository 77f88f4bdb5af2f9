"""Tasks from a picture in the real window: the tasks tab's "Из скриншота", the file
chooser, a picture the test draws, read on this computer, the steps, one of three
tasks unticked and the other two added (the task rules: no model is set up). A
picture without text fails and "Другая картинка" opens the chooser again. Each step
is checked in the window and in tasks.json."""

import os
import time

from PIL import Image, ImageDraw, ImageFont

import dunmar_journey as dj

LINES = ["Надо позвонить Ивану завтра", "Подготовить презентацию для клиента", "Купить подарок маме"]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def draw(path, lines):
    image = Image.new("RGB", (1200, 160 + 90 * len(lines)), "white")
    pen = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 44)
    for i, line in enumerate(lines):
        pen.text((60, 80 + 90 * i), line, fill="black", font=font)
    image.save(path)


def pick(s, name, by_keys):
    """Picks `name` in the open file chooser: its entry by the mouse, then Return or "Open"."""
    entry = s.find(contains=name, timeout=10)
    entry.click()
    if by_keys:
        s.key("Return")
        return
    opened = s.find_all(name="Open", role="push button") or s.find_all(name="Открыть", role="push button")
    dj.check(opened, "the chooser has no Open button")
    opened[0].click()


def tasks_with(s, words):
    tasks = s.tasks_json() or []
    return [t for t in tasks if any(w in t["title"] for w in words)]


def journey(s):
    draw(os.path.join(s.user_home, "Скриншот.png"), LINES)
    draw(os.path.join(s.user_home, "Пусто.png"), [])
    s.start(timeout=10)
    dj.finish_first_run(s)
    code, output = s.run("dunmar://tasks")
    dj.check(code == 0, "the second start ended with %d:\n%s" % (code, output))

    # The entry card by the mouse, the picture picked with Return.
    s.find("Из скриншота", role="push button", timeout=10).click()
    pick(s, "Скриншот.png", by_keys=True)
    s.find(contains="Скриншот → задачи", timeout=10)
    s.screenshot("reading")  # the steps, unless the picture was read already
    s.find(contains="Задачи · 3", timeout=60)
    dj.check(s.sees("Добавить 3 задачи", timeout=5), "the add button does not count three tasks")
    s.screenshot("result")

    # One unticked by the mouse: two are added.
    s.find(contains="подарок", role="check box", timeout=5).click()
    clicked = time.monotonic()
    s.find("Добавить 2 задачи", role="push button", timeout=5).click()
    added = dj.wait_until("two tasks in tasks.json", lambda: (lambda t: t if len(t) == 2 else None)(
        tasks_with(s, ["Ивану", "презентац", "подарок"])), 10)
    titles = " | ".join(t["title"] for t in added)
    dj.check("Ивану" in titles and "презентац" in titles and "подарок" not in titles, "added: %s" % titles)
    dj.check(all(t["source"] == "manual" for t in added), "added tasks are not manual: %r" % added)
    dj.check(s.notice("Добавил 2 задачи", since=clicked), "no notice after adding")
    dj.check(s.gone("Скриншот → задачи"), "the cover stayed open")
    dj.row_of(s, "Ивану")
    s.screenshot("added")

    # A picture without text: the failure, then "Другая картинка" reopens the chooser.
    entry = s.find("Из скриншота", role="push button", timeout=10)
    entry.click()
    pick(s, "Пусто.png", by_keys=False)
    s.find(contains="На картинке не нашлось текста", timeout=60)
    s.screenshot("no-text")
    s.find("Другая картинка", role="push button", timeout=5).click()
    s.find(contains="Пусто.png", timeout=20)
    s.key("Escape")
    dj.check(s.gone("Пусто.png"), "Escape did not close the chooser")
    dj.check(not s.sees("Скриншот → задачи", timeout=1), "the cover came back after the chooser closed")
    dj.check(len(s.tasks_json() or []) == 2, "the failed picture changed the task list")


dj.main(journey)
