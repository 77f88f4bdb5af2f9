"""The call history page of a fresh account, mascots switched off ("mascotStyle"
"none"), against the test back end (its feature flags known, calls not among them):
"Звонки" chosen from the keyboard shows the title and subtitle, the empty card with
its title, explanation and the chips "Голос", "Видео", "Разбор" over the phone disc
(no mascot), the call recording card, and "Как это устроено" with its four rows, the
last saying a call reaches only a running Dunmar. No sidebar badge; no calls.json is
written by looking."""

import calls_history as ch
import dunmar_journey as dj

EXPLANATION = ("Позвонить можно кнопкой с трубкой в списке переписок или из карточки человека. "
               "Голосом или с видео, до 4 человек.")
HOW = [("Сквозное шифрование", "Разговор шифруется на устройствах — сервер его не слышит"),
       ("До 4 человек", "Голосом или с видео, из переписки или карточки человека"),
       ("Разбор после звонка", "Включите запись — Дунмар соберёт выжимку и задачи"),
       ("Звонок дойдёт, если Дунмар открыт",
        "Пока Дунмар закрыт, звонок не дойдёт — собеседник увидит «Нет ответа»")]


def ring_colours(s, centre, radius):
    """The colours of eight points on a circle around `centre`."""
    out = set()
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)):
        x, y = int(centre[0] + dx * radius), int(centre[1] + dy * radius)
        out.add(s.display.pixels(dj.Rect(x, y, 1, 1))[:3])
    return out


def journey(s):
    backend = s.start_backend(lifetime=400)
    ch.seed(s, history=False, seen=None, mascot="none")
    s.seed_settings({"cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=20)
    dj.wait_until("registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)
    dj.focus_window(s)
    dj.check(ch.sidebar_badge(s) == "", "a fresh account's «Звонки» has a badge")

    # By keyboard: Tab to the sidebar's entry, Space opens the page.
    s.tab_to("Звонки", role="push button")
    s.key("space")
    s.find("Голос и видео в переписке Дунмара", timeout=15, via="atspi")
    s.find("Звонки", role="heading", timeout=5, via="atspi")
    title = s.find("Звонков пока не было", timeout=10, via="atspi")
    s.find(EXPLANATION, timeout=5, via="atspi")
    for chip in ("Голос", "Видео", "Разбор"):
        s.find(chip, role="label", timeout=5, via="atspi")
    s.find(contains="Созвон: записывать и собеседников", timeout=10, via="atspi")
    # The card's caption is plain drawn text: OCR reads it.
    s.find(contains="Как это устроено", timeout=10, via="ocr")
    # The fourth row comes with the back end's feature flags.
    for heading, text in HOW:
        s.find(contains=heading + ". " + text, timeout=20, via="atspi")
    dj.check(not s.find_all(contains="скоро", via="atspi"), "a row still promises what will not come")
    for absent in ("Пропущенные", "С разбором", "Идёт звонок"):
        dj.check(not s.find_all(absent, via="atspi"), "an empty history shows %r" % absent)
    s.screenshot("fresh-page")

    # The phone disc: a 54-point circle of one colour just above the title, not the
    # 70-point mascot (whose frame would reach the title's line).
    title = title.at_rest()
    centre = (title.rect.center[0], title.rect.y - 12 - 27)
    inner = ring_colours(s, centre, 20)
    outside = ring_colours(s, centre, 33)
    dj.check(len(inner) == 1, "no disc of one colour above the title: %r" % inner)
    dj.check(len(outside) == 1 and outside != inner, "the disc does not stand on the card: %r %r" % (inner, outside))
    dj.check(not s.find_all(contains="Сводка звонков", via="ocr"), "an empty history shows the week's summary")
    dj.check(s.read("calls.json") is None, "looking at the page wrote calls.json")
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
