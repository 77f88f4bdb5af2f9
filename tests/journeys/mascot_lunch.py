"""The mascot's lunch coffee, three working days at 12:30. Tuesday: "Может, кофе-брейк?"
with "Да" and "Нет"; "Да" by Return, and "Сообщения" opened while the two cups are on
offer: the mascot walks over, the messages mascot says "Ура, кофе! Пошли", and both
leave (the plate, and no mascot in the pane). Wednesday: "Нет" from the keyboard, "Ладно,
работаем дальше". Thursday, against the test back end with Борис (the peer) as a
colleague, "Да" by mouse: "Сейчас принесу!", "Две чашки! Открой «Сообщения» — угощу
коллегу", "Ну что, никто не хочет кофе?..", then the plate "Перерыв на кофе" with
"вернусь в " and the time 30 minutes on; the back end received "statusSet" with "reason"
"coffee" and "until" in milliseconds, and Борис's card of this user shows the break.
The back end comes in on Thursday only: it refuses a device whose clock is a day off."""

import datetime

import calls_history as ch
import cloud_peer
import dunmar_journey as dj
import mascot_nudges as mn

TUESDAY = ch.at(3, 16, 12, 30)
WEDNESDAY = ch.at(3, 17, 12, 30)
THURSDAY = ch.at(3, 18, 12, 30)
OFFER = "Может, кофе-брейк?"
FETCH = "Сейчас принесу!"
TWO_CUPS = "Две чашки! Открой «Сообщения» — угощу коллегу"
NOBODY = "Ну что, никто не хочет кофе?.."
PLATE = "Перерыв на кофе"
BREAK = datetime.timedelta(minutes=30)
# The clock's first tick comes 30 s after the start; the first line waits for it.
FIRST_TICK = 60


class Bubble:
    """The sidebar mascot's line, found once and then read through its one element:
    quick enough to catch a line that shows for a second. `said` keeps every text it
    read, in order."""

    def __init__(self, s, text, timeout=FIRST_TICK):
        self.s = s
        self.element = s.find(text, timeout=timeout, via="atspi")
        self.said = [text]

    def read(self):
        name = self.s.accessibility().names([self.element.ref])[0] or ""
        if name and name != self.said[-1]:
            self.said.append(name)
        return name

    def says(self, text, timeout=20):
        dj.wait_until("the mascot saying «%s»" % text, lambda: text in self.said or self.read() == text,
                      timeout, 0.02)

    def reading(self, check):
        """check, with the line read at each look."""
        return lambda: (self.read(), check())[1]

    def reply(self, name):
        return dj.wait_until("«%s» under the line" % name, lambda: [
            b for b in self.s.find_all(name, role="push button", via="atspi")
            if b.rect.y > self.element.rect.y] or None, 10)[0]


def start(s, clock, backend=None):
    s.start(env=dict(backend.program_env() if backend else {}, **clock), timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)


def shown(s, text):
    return next((e for e in s.find_all(text, via="atspi") if e.rect.w and e.rect.h), None)


def plate_time(s):
    found = s.find(contains="вернусь в ", timeout=5, via="atspi")
    return found.name.split("вернусь в ", 1)[1].strip()


def figure_pixels(s, box):
    """How many pixels of `box` above the desk's laptop ("Не мешать?", which stays
    while the mascot is out) stand out from their most common colour: the messages
    mascot's outline and eyes do, the plain page does not."""
    laptop = next((e.rect for e in s.find_all("Не мешать?", via="atspi") if e.rect.w and e.rect.h), None)
    if laptop and box.y < laptop.y < box.y + box.h:
        box = dj.Rect(box.x, box.y, box.w, laptop.y - box.y)
    raw = s.display.pixels(box)
    colours = [raw[i:i + 3] for i in range(0, len(raw), 4)]
    ground = max(set(colours), key=colours.count)
    return sum(1 for c in colours if max(abs(a - b) for a, b in zip(c, ground)) > 48)


def messages_mascot_box(s):
    """Where the messages mascot stands: 66 pt square, 24 pt in from the list's right
    edge, level with the page's title."""
    title = s.find("Сообщения", role="heading", timeout=10, via="atspi")
    right = max(e.rect.x + e.rect.w for e in s.find_all(via="atspi")
                if e.role == "push button" and e.rect.y > title.rect.y and e.rect.x >= title.rect.x)
    middle = title.rect.y + title.rect.h // 2
    return dj.Rect(right - 24 - 66, middle - 33, 66, 66)


def journey(s):
    s.seed_settings({"onboarded": {"bool": True}})

    # Tuesday: "Да" by Return, and "Сообщения" opened while the cups are on offer.
    start(s, ch.clock_env(TUESDAY))
    bubble = Bubble(s, OFFER)
    s.screenshot("offer")
    s.tab_to("Да", role="push button", limit=60)
    s.key("Return")
    bubble.says(FETCH, 10)
    bubble.says(TWO_CUPS, 20)
    s.find("Сообщения", role="push button", timeout=5).click()
    box = dj.wait_until("the messages mascot in its place", lambda: (
        lambda b: b if figure_pixels(s, b) > 100 else None)(messages_mascot_box(s)), 5)
    dj.wait_until("«Ура, кофе! Пошли» at the messages mascot", bubble.reading(lambda: shown(s, "Ура, кофе! Пошли")),
                  20, 0.1)
    s.screenshot("handoff")
    dj.wait_until("the plate", bubble.reading(lambda: shown(s, PLATE)), 20, 0.1)
    dj.wait_until("the messages mascot gone with it", bubble.reading(lambda: figure_pixels(s, box) == 0), 10, 0.1)
    dj.check(NOBODY not in bubble.said, "the mascot still asked after the walk: %r" % (bubble.said,))
    s.screenshot("left-together")
    s.stop()

    # Wednesday: "Нет" from the keyboard.
    start(s, ch.clock_env(WEDNESDAY))
    bubble = Bubble(s, OFFER)
    bubble.reply("Да")
    s.tab_to("Нет", role="push button", limit=60)
    s.key("space")
    bubble.says("Ладно, работаем дальше", 10)
    dj.wait_until("the offer's buttons gone", lambda: not s.find_all("Нет", role="push button", via="atspi"), 5)
    s.stop()

    # Thursday, against the back end with Борис as a colleague: "Да" by mouse, and
    # nobody comes for the second cup.
    thursday = ch.clock_env(THURSDAY)
    backend = s.start_backend(lifetime=300, signed_in=True, clock=thursday)
    s.seed_settings({"cloudRootURL": {"text": backend.url}})
    start(s, {}, backend)
    dj.wait_until("the program registered", lambda: mn.settings(s).get("dunmarCloudAccount"), 30)
    account = mn.settings(s)["dunmarCloudAccount"]
    account = account.get("text", account) if isinstance(account, dict) else account
    boris = cloud_peer.start_chat_peer(s, backend, name="Борис")
    bubble = Bubble(s, OFFER)
    bubble.reply("Да").click()
    bubble.says(FETCH, 10)
    bubble.says(TWO_CUPS, 20)
    s.screenshot("two-cups")
    bubble.says(NOBODY, 30)
    s.screenshot("nobody")
    before = ch.fake_now(thursday)
    s.find(PLATE, timeout=30, via="atspi")
    after = ch.fake_now(thursday)
    s.screenshot("on-a-break")
    dj.check(bubble.said.index(FETCH) < bubble.said.index(TWO_CUPS) < bubble.said.index(NOBODY),
             "the lines came as %r" % (bubble.said,))
    went = dj.wait_until("the break announced",
                         lambda: [r for r in backend.requests("statusSet") if r["status"] == 200], 15)
    body = went[-1]["body"]
    dj.check(body.get("reason") == "coffee" and isinstance(body.get("until"), int),
             "the break went as %r" % (body,))
    until = datetime.datetime.fromtimestamp(body["until"] / 1000, ch.ZONE)
    # The fake clock is read in whole seconds on either side of the plate.
    second = datetime.timedelta(seconds=1)
    dj.check(before + BREAK - second <= until <= after + BREAK + second,
             "the break ends at %s, not 30 minutes after %s–%s" % (until, before, after))
    dj.check(plate_time(s) == until.strftime("%H:%M"), "the plate reads %r for %s" % (plate_time(s), until))
    card = dj.wait_until("Борис seeing the break", lambda: (lambda c: c if c.get("awayUntil") else None)(
        boris.card(account)), 15, 0.5)
    dj.check(card["awayUntil"] == body["until"], "Борис sees %r" % (card,))


if __name__ == "__main__":
    dj.main(journey)
