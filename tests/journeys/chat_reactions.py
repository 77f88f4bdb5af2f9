"""Анна reacts to Борис's message. A double click on his bubble puts the quick reaction,
the heart: the chip "❤️ 1" shows under it and the back end holds it. Борис adds "👍": two
chips. Clicking her own chip takes it off again; a chip reached by Tab and Space adds her
"👍" to his. While the back end answers without a map, her heart shows, rolls back, and
"Реакция не ушла — проверьте интернет" says so. In the settings' "Сообщения" card she picks
the quick reaction "😂" by mouse, then "😮" by Tab and Return, each marked and stored; the
double click then puts "😮"."""

import chat_people as cp
import dunmar_journey as dj

TEXT = "Глянь макет, пожалуйста"
HEART = "\u2764\ufe0f"
THUMB = "\U0001f44d"
LAUGH = "\U0001f602"
WOW = "\U0001f62e"
FAILED = "Реакция не ушла — проверьте интернет"
CHIP = "check box"


def chips(s):
    """The names of the reaction chips on screen (toggles: checked is the own one), top to
    bottom, left to right."""
    found = [e for e in s.find_all(role=CHIP, via="atspi")
             if e.rect.w and e.rect.h and e.name.split(" ")[0] in (HEART, THUMB, WOW)
             and e.name.split(" ")[-1].isdigit()]
    return sorted((e.rect.y, e.rect.x, e.name) for e in found)


def chip_names(s):
    return [name for _, _, name in chips(s)]


def wait_chips(s, names, timeout=20):
    return dj.wait_until("the chips %r" % (names,), lambda: chip_names(s) == names, timeout)


def reacts(backend, since):
    """The "chatReact" requests after the first `since`, as (status, emoji)."""
    return [(r["status"], r["body"].get("emoji")) for r in backend.requests("chatReact")[since:]]


def stored_quick(s):
    """The quick reaction the settings file holds; None without one."""
    value = cp.settings(s).get("chatQuickReaction")
    return value.get("text") if isinstance(value, dict) else value


def marked_quick(s):
    """The one quick reaction the picker marks as chosen, or None."""
    marked = [e.name for e in s.find_all(role="push button", via="atspi")
              if e.checked and e.rect.h and e.name in (HEART, THUMB, LAUGH, WOW)]
    return marked[0] if len(marked) == 1 else None


def choose_quick(s):
    """In the settings' "Сообщения" card: "😂" by mouse, then "😮" by Tab and Return."""
    # The room's cover lies over the sidebar: it goes first.
    s.find("Закрыть", role="push button", timeout=10).click()
    dj.check(s.gone("Личная переписка", timeout=10, via="atspi"), "the room stayed open")
    s.find("Настройки", role="push button", timeout=10).click()
    dj.settings_row(s, LAUGH)
    s.find("Быстрая реакция", timeout=5, via="atspi")
    dj.wait_until("the heart marked before any pick", lambda: marked_quick(s) == HEART, 5)
    dj.check(stored_quick(s) is None, "a quick reaction was stored before any pick: %r" % stored_quick(s))

    s.find(LAUGH, role="push button").click()
    dj.wait_until("😂 stored", lambda: stored_quick(s) == LAUGH, 5)
    dj.wait_until("😂 marked", lambda: marked_quick(s) == LAUGH, 5)
    s.screenshot("quick-laugh")

    s.tab_to(WOW, role="push button")
    s.key("Return")
    dj.wait_until("😮 stored", lambda: stored_quick(s) == WOW, 5)
    dj.wait_until("😮 marked", lambda: marked_quick(s) == WOW, 5)
    s.screenshot("quick-wow")
    s.find("Дунмар", role="push button", timeout=10).click()


def journey(s):
    backend, boris = cp.start(s)
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)
    message = boris.send(room, TEXT)["id"]

    cp.open_list(s)
    cp.row(s, "Борис").click()
    bubble = cp.wait_bubble(s, TEXT)
    dj.check(chip_names(s) == [], "chips before any reaction: %r" % chip_names(s))

    # The double click puts the heart; the back end keeps it.
    bubble.click(count=2)
    wait_chips(s, [HEART + " 1"])
    dj.wait_until("the heart on the back end", lambda: reacts(backend, 0) == [(200, HEART)], 15)
    s.screenshot("heart")

    # Борис adds his: his answer is the message's whole map, and Анна sees two chips.
    both = boris.react(room, message, THUMB)
    dj.check(sorted(both.values()) == sorted([HEART, THUMB]) and boris.account in both,
             "the back end's map reads %r" % both)
    wait_chips(s, [HEART + " 1", THUMB + " 1"])

    # Her own chip by mouse takes the heart off.
    asked = len(backend.requests("chatReact"))
    mine = next(e for e in s.find_all(role=CHIP, via="atspi") if e.name == HEART + " 1")
    dj.check(mine.checked, "the own chip is not marked as chosen")
    mine.click()
    wait_chips(s, [THUMB + " 1"])
    dj.wait_until("the heart taken off on the back end", lambda: reacts(backend, asked) == [(200, None)], 15)

    # His chip by keyboard: Tab to it, Space adds hers.
    asked = len(backend.requests("chatReact"))
    s.tab_to(name=THUMB + " 1", role=CHIP)
    s.key("space")
    wait_chips(s, [THUMB + " 2"])
    dj.wait_until("the thumb on the back end", lambda: reacts(backend, asked) == [(200, THUMB)], 15)
    s.screenshot("two")

    # The back end answers without a map: the heart comes and goes, the notice tells.
    backend.set_faults({"chatReact": 200})
    asked = len(backend.requests("chatReact"))
    bubble = cp.wait_bubble(s, TEXT)
    bubble.click(count=2)
    dj.check(s.notice(FAILED, timeout=20), "no notice %r" % FAILED)
    wait_chips(s, [THUMB + " 2"])
    dj.check(reacts(backend, asked) == [(200, HEART)], "the failed change reached the back end as %r"
             % reacts(backend, asked))
    backend.set_faults({})

    # The quick reaction chosen in the settings; the double click then puts it in place of her "👍".
    choose_quick(s)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    bubble = cp.wait_bubble(s, TEXT)
    asked = len(backend.requests("chatReact"))
    bubble.click(count=2)
    wait_chips(s, [THUMB + " 1", WOW + " 1"])
    dj.wait_until("😮 on the back end", lambda: reacts(backend, asked) == [(200, WOW)], 15)
    s.screenshot("quick-put")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
