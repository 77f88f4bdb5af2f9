"""The first run at 1200×800, walked by mouse: on every step «Далее» (and «Начать» at the
last) stands in the window, and at the cloud step both answers, «Разрешить» and «Только на
устройстве», stand whole above the step's buttons with nothing to scroll. «Только на
устройстве» answers and ends the first run."""

import dunmar_journey as dj
import mascot_nudges as mn


def inside(rect, window):
    return (rect.w > 0 and rect.h > 0 and rect.x >= window.x and rect.y >= window.y
            and rect.x + rect.w <= window.x + window.w and rect.y + rect.h <= window.y + window.h)


def journey(s):
    s.start(timeout=8)
    window = s.resize_window(1200, 800)
    first = s.find(contains="Шаг 1 из ", timeout=10)
    steps = int(first.name.split("Шаг 1 из ")[1].split()[0])
    for number in range(1, steps + 1):
        s.find(contains="Шаг %d из %d" % (number, steps), timeout=10)
        foot = s.find("Начать" if number == steps else "Далее", role="push button", timeout=10).at_rest()
        dj.check(inside(foot.rect, window), "step %d: its button %r is out of the window" % (number, foot.rect))
        if number < steps:
            foot.click()
    s.screenshot("cloud-step")
    for answer in ("Разрешить", "Только на устройстве"):
        e = s.find(answer, role="push button", timeout=5, via="atspi").at_rest()
        dj.check(inside(e.rect, window) and e.rect.y + e.rect.h <= foot.rect.y,
                 "«%s» %r is not in view above the step's buttons %r" % (answer, e.rect, foot.rect))
    s.find("Только на устройстве", role="push button", timeout=5, via="atspi").click()
    s.find("Настройки", role="push button", timeout=10)
    dj.wait_until("the answer stored", lambda: (mn.settings(s).get("cloudAIConsent") or {}).get("text"), 10)


dj.main(journey)
