"""The cloud choice and the tour. At the window's smallest size every control of each
first-run step can be brought into sight, with the wheel and with Tab, and a scroll bar
shows where a step is taller than the window; each step's controls work from the
keyboard (a schedule preset and the hour fields, named after their row; the mascot's
moods and cards, through the card's preview; the helper's keys; the privacy policy link); the consent step
is answered with one click. The privacy page marks the choice that holds, changes it with one click or with
Space, and the choice outlives a restart. The tour replayed from the settings marks the
choice on its consent card, and is left by Escape and, a second time, by its close
button, back to the settings."""

import json
import os

import dunmar_journey as dj

# Each step: its title and the text below it.
STEPS = [
    ("Когда вы работаете?", "В выходной помощник не торопит с делами и не напоминает о просрочке."),
    ("Выберите помощника", "Он живёт в Дунмаре: слушает при записи и отмечает сделанное."),
    ("Помощник всегда под рукой", "Дважды нажмите клавишу вызова — помощник появится поверх окон. Держите клавишу "
     "«говорить» — он слушает: «сделай заметку», «напомни завтра в 10», «какие у меня встречи». Отпустили — сделал."),
    ("Разбор в облаке", "Решите, можно ли отправлять текст на разбор в облако Дунмара."),
]
FOOT = ("Назад", "Далее", "Начать")
CONTROL_ROLES = ("push button", "check box", "toggle button", "spin button", "push button", "combo box")
SWITCH = "Разбор в облаке Дунмара"


def smallest_size(s):
    hints = s.window["window"].get_wm_normal_hints()
    dj.check(hints and hints.min_width > 0 and hints.min_height > 0, "the window names no smallest size")
    return hints.min_width, hints.min_height


def step_area(s, text):
    """The part of the window where the step's page shows: below its text, above its buttons."""
    intro = s.find(text, via="atspi")
    foot = s.find(contains="Шаг ", via="atspi")
    return intro.rect.y + intro.rect.h, foot.rect.y - 8


def step_controls(s, top, bottom):
    """The named things of the step's page that show at least in part (what the page has
    scrolled away is not in the tree): all but the flow's own texts and buttons."""
    own = ("Добро пожаловать в Дунмар", "Закрыть") + FOOT + tuple(t for step in STEPS for t in step)
    return [e for e in s.elements() if e.rect.w and e.rect.h and e.rect.y < bottom and e.rect.y + e.rect.h > top
            and e.role != "frame" and e.name not in own and not e.name.startswith("Шаг ")]


def inside(e, top, bottom):
    return top <= e.rect.y and e.rect.y + e.rect.h <= bottom


def scroll_bar_shows(s, title, top, bottom):
    """Whether the strip right of the step's page (as wide as its title) holds a scroll
    bar's thumb: pixels that differ from the background further right."""
    heading = s.find(title, via="atspi")
    right = heading.rect.x + heading.rect.w
    strip = dj.Rect(right + 2, top, 16, bottom - top)
    beside = dj.Rect(right + 40, top, 16, bottom - top)
    return s.display.pixels(strip) != s.display.pixels(beside)


def title_of(text):
    return next(title for title, t in STEPS if t == text)


def reach_by_wheel(s, text):
    """Wheels the step's page from its top to its end and back: everything it shows cut
    off at an edge shows whole at some point. Returns the names seen whole and whether
    the page scrolled at all."""
    top, bottom = step_area(s, text)
    middle = (s.window["rect"].x + s.window["rect"].w // 2, (top + bottom) // 2)
    whole, cut = set(), set()

    # Where the page's scroll bar goes: right of the page, as wide as the step's title.
    heading = s.find(title_of(text), via="atspi")
    bar = dj.Rect(heading.rect.x + heading.rect.w + 2, top, 16, bottom - top)

    def look():
        """Where the page stands (its things' places and the scroll bar's pixels), once two
        readings in a row agree. The page's own pixels may move (a mascot lives)."""
        readings = [None]

        def still():
            now = step_controls(s, top, bottom)
            reading = ([(e.name, vars(e.rect)) for e in now], s.display.pixels(bar))
            same, readings[0] = reading == readings[0], reading
            return (now, reading) if same else None
        found, reading = dj.wait_until("the step's page at rest", still, 10)
        for e in found:
            (whole if inside(e, top, bottom) else cut).add(e.name)
        return reading

    def wheel(notches):
        """Wheels until two turns in a row change nothing; returns whether any did."""
        last, idle, moved = look(), 0, False
        for _ in range(60):
            s.scroll(*middle, notches)
            now = look()
            idle = idle + 1 if now == last else 0
            moved = moved or now != last
            last = now
            if idle == 2:
                return moved
        raise dj.JourneyError("the step %r never came to its end" % text)
    scrolled = wheel(2)
    wheel(-2)
    dj.check(whole, "the step %r shows nothing" % text)
    dj.check(not (cut - whole), "the step %r never shows whole: %r" % (text, sorted(cut - whole)))
    return sorted(whole), scrolled


def reach_by_tab(s, text):
    """Tabs from the flow's button with the focus round to it again; each named control
    of the step that the focus reaches shows whole on the page. Returns the names reached
    and the number of stops in the step (named or not)."""
    top, bottom = step_area(s, text)
    reached, stops, trail = [], 0, []

    def focused():
        return next((e for e in s.elements() if e.focused), None)

    def place(e):
        return e and (e.name, vars(e.rect))
    start = dj.wait_until("the focus on the flow's buttons", lambda: (lambda f: f if f and f.name in FOOT else None)(
        focused()), 3)
    before = start
    for _ in range(60):
        s.key("Tab")
        try:
            now = dj.wait_until("the focus to move on Tab",
                                lambda: (lambda f: f if f and place(f) != place(before) else None)(focused()), 1.5)
        except dj.JourneyError:
            now = focused()  # a stop the tree does not name
        trail.append(now.name if now else None)
        if place(now) == place(start):
            return reached, stops
        before = now
        if now is not None and (now.name in FOOT or now.name == "Закрыть"):
            continue
        stops += 1
        if now is None:
            continue
        settled = dj.wait_until("%r in sight" % now.name, lambda: next(
            (e for e in s.elements() if e.focused and inside(e, top, bottom)), None), 5)
        reached.append(settled.name)
    raise dj.JourneyError("Tab never came round to the flow's button again: %r" % trail)


def wheel_into_sight(s, name, text):
    """The step's button `name`, wheeled down the page until it shows whole."""
    top, bottom = step_area(s, text)
    middle = (s.window["rect"].x + s.window["rect"].w // 2, (top + bottom) // 2)

    def shown():
        found = [e for e in s.find_all(name, role="push button", via="atspi") if inside(e, top, bottom)]
        if found:
            return found[0]
        s.scroll(*middle, 1)
        return None
    return dj.wait_until("%s in sight" % name, shown, 10, step=0.3)


def switch(s):
    """The privacy page's switch (not the label of the same words)."""
    return dj.wait_until("the cloud switch", lambda: next(
        (e for e in s.find_all(SWITCH, via="atspi") if e.role not in ("label", "static") and e.rect.w), None), 5)


def wait_switch(s, on, line):
    dj.wait_until("the switch %s with %r" % ("on" if on else "off", line),
                  lambda: switch(s).checked == on and s.find_all(line, via="atspi"), 5)


def decoded(value):
    """A stored preference as plain data: the file tags each value with its type."""
    if not isinstance(value, dict) or len(value) != 1:
        return value
    (tag, v), = value.items()
    if tag == "int":
        return int(v)
    if tag == "list":
        return [decoded(item) for item in v]
    if tag == "map":
        return {k: decoded(item) for k, item in v.items()}
    return v


def preference(s, key):
    path = os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")
    try:
        with open(path, encoding="utf-8") as f:
            return decoded(json.load(f).get(key))
    except (FileNotFoundError, ValueError):
        return None


def stored_choice(s):
    return preference(s, "cloudAIConsent")


def press_on(s, name, role, key):
    """Tabs to the control `name` and presses `key` on it."""
    s.tab_to(name, role=role)
    s.key(key)


def checked(s, name, role):
    return dj.wait_until("%s marked" % name, lambda: next(
        (e for e in s.find_all(name, role=role, via="atspi") if e.checked), None), 5)


def schedule_by_keys(s):
    """The six-day preset by Space; the start hour one up by the Up arrow, in its field
    named after its row. Days count from Sunday (1)."""
    press_on(s, "6/1 (пн–сб)", "push button", "space")
    checked(s, "6/1 (пн–сб)", "push button")
    dj.wait_until("six days stored", lambda: (preference(s, "workSchedule") or {}).get("d") == [2, 3, 4, 5, 6, 7], 5)
    press_on(s, "Начало работы, часы", "spin button", "Up")
    dj.wait_until("the start at 10:00 stored", lambda: (preference(s, "workSchedule") or {}).get("s") == 600, 5)
    for name in ("Начало работы, минуты", "Конец работы, часы", "Конец работы, минуты"):
        s.tab_to(name, role="spin button")


def mascot_by_keys(s):
    """A mood by Space; a card by Return opens its preview, whose choice by Return stores
    the style and marks the card."""
    press_on(s, "Думает", "push button", "space")
    checked(s, "Думает", "push button")
    press_on(s, "Визор", "push button", "Return")
    s.find("Выбрать", role="push button", timeout=5, via="atspi")
    press_on(s, "Выбрать", "push button", "Return")
    dj.wait_until("the visor stored", lambda: preference(s, "mascotStyle") == "visor", 5)
    dj.wait_until("the preview closed", lambda: not s.find_all("Выбрать", role="push button", via="atspi"), 5)
    checked(s, "Визор", "push button")


def helper_by_keys(s):
    """The left Super call key by Space, the right Shift talk key by Return: both marked
    and stored."""
    press_on(s, "Левый Super", "push button", "space")
    checked(s, "Левый Super", "push button")
    dj.wait_until("the call key stored", lambda: preference(s, "helperKey") == 55, 5)
    press_on(s, "Правый Shift", "push button", "Return")
    checked(s, "Правый Shift", "push button")
    dj.wait_until("the talk key stored", lambda: preference(s, "helperTalkKey") == 60, 5)


def policy_by_keys(s):
    """The privacy policy link by Tab and Return opens the policy, and answers nothing."""
    press_on(s, "Политика конфиденциальности", "push button", "Return")
    dj.wait_until("the policy opened", lambda: dj.opened(s) == ["https://talvek.ru/privacy"], 10)
    s.find(contains="Шаг 4 из 4")
    dj.check(stored_choice(s) is None, "opening the policy answered the consent")


def open_privacy(s):
    s.find("Настройки", role="push button", timeout=10).click()
    dj.settings_row(s, "Конфиденциальность").click()
    s.find(contains="Облачный ИИ", timeout=5)


def journey(s):
    s.start(timeout=5, env=dj.fake_opener(s))
    s.find(contains="Шаг 1 из 4", timeout=10)
    dj.focus_window(s)
    width, height = smallest_size(s)
    s.resize_window(width, height)
    dj.check(s.gone("Закрыть", timeout=1), "a first run offers to be left")

    for number, (title, text) in enumerate(STEPS, 1):
        s.find(title, timeout=5)
        s.find(contains="Шаг %d из 4" % number)
        s.at_rest("the step %d" % number, lambda: s.find_all(contains="Шаг ", via="atspi"))
        top, bottom = step_area(s, text)
        wheel, tall = reach_by_wheel(s, text)
        if tall:
            dj.check(scroll_bar_shows(s, title, top, bottom),
                     "the step %d is taller than the window and shows no scroll bar" % number)
        tab, stops = reach_by_tab(s, text)
        print("step %d: %s; %d things in sight by the wheel; Tab stops %d times, in sight: %r"
              % (number, "scrolls" if tall else "fits", len(wheel), stops, tab))
        s.screenshot("step-%d-smallest" % number)
        (schedule_by_keys, mascot_by_keys, helper_by_keys, policy_by_keys)[number - 1](s)
        if number < len(STEPS):
            s.find("Далее", role="push button").click()

    # The consent step: Tab reaches both answers; neither is marked before one is given,
    # and one click answers and ends the first run.
    dj.check({"Разрешить", "Только на устройстве"} <= set(tab), "Tab does not reach the answers: %r" % tab)
    allow = s.find("Разрешить", role="push button", via="atspi")
    device = s.find("Только на устройстве", role="push button", via="atspi")
    dj.check(not allow.checked and not device.checked, "an answer is marked before any was given")
    allow = wheel_into_sight(s, "Разрешить", STEPS[3][1])
    allow.click()
    s.find("Настройки", role="push button", timeout=10)
    dj.wait_until("the choice stored", lambda: stored_choice(s) == "allowed", 5)

    # The privacy page marks the choice that holds; one click changes it, so does Space.
    open_privacy(s)
    wait_switch(s, True, "Разрешено")
    s.screenshot("privacy-allowed")
    switch(s).click()
    wait_switch(s, False, "Только на устройстве")
    dj.wait_until("device stored", lambda: stored_choice(s) == "device", 5)
    s.tab_to(SWITCH, pick=lambda seen: [e for e in seen if e.name == SWITCH and e.role not in ("label", "static")])
    s.key("space")
    wait_switch(s, True, "Разрешено")
    dj.wait_until("allowed stored", lambda: stored_choice(s) == "allowed", 5)
    switch(s).click()
    wait_switch(s, False, "Только на устройстве")
    dj.wait_until("device stored", lambda: stored_choice(s) == "device", 5)

    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")
    s.start(timeout=5)
    dj.focus_window(s)
    open_privacy(s)
    wait_switch(s, False, "Только на устройстве")
    s.screenshot("privacy-device-after-restart")

    # The tour again: its consent card marks the choice; Escape leaves it for the settings.
    dj.settings_row(s, "Знакомство с Дунмаром").click()
    s.find(contains="Шаг 1 из 4", timeout=5)
    s.find("Закрыть", role="push button")
    for step in ("Шаг 2 из 4", "Шаг 3 из 4", "Шаг 4 из 4"):
        s.find("Далее", role="push button").click()
        s.find(contains=step, timeout=5)
    dj.wait_until("the device answer marked", lambda: wheel_into_sight(s, "Только на устройстве", STEPS[3][1]).checked, 5)
    dj.check(not wheel_into_sight(s, "Разрешить", STEPS[3][1]).checked, "the answer that does not hold is marked")
    s.screenshot("tour-consent-marked")
    s.key("Escape")
    dj.settings_row(s, "Знакомство с Дунмаром")
    dj.check(s.gone("Добро пожаловать в Дунмар"), "Escape did not leave the tour")

    # And by its close button, from the first step.
    dj.settings_row(s, "Знакомство с Дунмаром").click()
    s.find(contains="Шаг 1 из 4", timeout=5)
    s.find("Закрыть", role="push button").click()
    dj.settings_row(s, "Знакомство с Дунмаром")
    dj.check(s.gone("Добро пожаловать в Дунмар"), "the close button did not leave the tour")
    dj.check(stored_choice(s) == "device", "leaving the tour changed the choice")
    dj.check(s.stop() == 0, "the program did not end cleanly on SIGTERM")


dj.main(journey)
