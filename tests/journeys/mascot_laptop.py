"""The messages mascot's laptop on a Tuesday afternoon (Moscow time), signed in to the
test back end. Eight clicks on the laptop, each less than 25 s after the last: the
first folds the lid and it springs open again, the second and third bring two silent
peeks, then the mascot scolds "Эй!", "Не мешайте", "Ну хватит…", "Идите работать!" (the
seventh and the eighth), says "Всё! Ухожу на 5 минут" and walks off with its laptop.
The desk stays empty; the clock moved on by 300 s, the mascot comes back with its lid
shut and opens it. The laptop is found by its name, "Не мешать?"; the lid and the base
are told by their pixels (the lid's violet glow dot, the grey base).
Before the laptop: in a team with Борис, the messages page is visited once before he
makes seven groups with the user and writes in each; once the sidebar counts the seven
unread rooms, the second visit brings one remark of the mascot at the laptop about them,
and 25 s later the friends dialogue, whose lines of the sidebar mascot show in the
sidebar's bubble."""

import time

import calls_history as ch
import chat_people as cp
import cloud_peer
import team_world as tw
import dunmar_journey as dj
import mascot_corner as mc
import mascot_nudges as mn
import moving_clock

AFTERNOON = ch.at(3, 16, 15, 0)
SCOLDING = ("Эй!", "Не мешайте", "Ну хватит…", "Идите работать!", "Идите работать!")
LEAVE = "Всё! Ухожу на 5 минут"
CODE = "OTDEL0075"
TEAM = "Отдел"
GROUPS = ("Склад", "Закупки", "Отчёты", "Дизайн", "Отпуска", "Встречи", "Поддержка")
# The remarks on seven rooms with unread messages.
REMARKS = ("Вам написали! Ответьте", "7 непрочитанных. Ждут!", "Ответьте людям, а?")
# The sidebar mascot's lines of the friends dialogues.
SIDEBAR_FRIENDS = (
    "Зачем?", "Он знает, что ноутбук нажимается?", "Уже нет", "Он же их найдёт",
    "Скажем ему, что сегодня суббота?", "А он не подключён!", "На клавиатуре?!",
    "С кем ты всё переписываешься?", "И что он пишет?", "Делай вид, что работаешь",
    "Он и так закрывает. В шесть", "Он опять без сообщений", "А что напишем?", "Двадцать одну",
    "Может, он работает?",
)


class Desk:
    """The laptop's place on screen, and its parts by colour."""

    def __init__(self, s):
        self.s = s
        self.rect = None

        def settled():
            # The page slides in: the same place at two looks a moment apart.
            rect = s.find("Не мешать?", role="push button", timeout=20, via="atspi").rect
            same = self.rect is not None and vars(rect) == vars(self.rect)
            self.rect = rect
            return same
        dj.wait_until("the laptop in its place", settled, 15, 0.3)

    def count(self, rect, test):
        data = self.s.display.pixels(rect)
        return sum(1 for i in range(0, len(data), 4) if test(data[i + 2], data[i + 1], data[i]))

    def glow_dot(self):
        """The open lid's glow dot in its middle (#B5ABFC)."""
        r = self.rect
        area = dj.Rect(r.x + r.w // 2 - 6, r.y + r.h // 2 - 8, 12, 12)
        # Its brightest pixels only: the figure's own violet outline is darker.
        return self.count(area, lambda red, g, b: b >= 220 and red >= 150 and b - g >= 50) >= 1

    def base(self):
        """The grey base along the laptop's bottom (#3A3D4A)."""
        r = self.rect
        area = dj.Rect(r.x + 4, r.y + r.h - 4, max(1, r.w - 8), 4)
        return self.count(area, lambda red, g, b: abs(red - 0x3A) <= 8 and abs(g - 0x3D) <= 8 and abs(b - 0x4A) <= 8) >= 20

    def click(self):
        x, y = self.rect.center
        self.s.click(x, y)


def said(s):
    return [t for t in set(SCOLDING + (LEAVE,)) if s.find_all(t, via="atspi")]


def rooms_loaded(backend):
    return len([r for r in backend.requests("chatRooms") if r["status"] == 200])


def account(s):
    return (mn.settings(s).get("dunmarCloudAccount") or {}).get("text")


def unread_remark(s, backend):
    """The messages page before Борис's seven groups, then again with them unread."""
    boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris", team=CODE)
    dj.wait_until("Борис in the team", lambda: [
        r for r in backend.requests("joinTeam") if r["status"] == 200][1:], 20)
    anna = dj.wait_until("the program's account", lambda: account(s), 10)

    # The first visit counts the list before the groups: the page's remark is
    # given once, on the visit that finds the unread rooms.
    loaded = rooms_loaded(backend)
    s.find("Сообщения", role="push button", timeout=15).click()
    dj.wait_until("the list loaded", lambda: rooms_loaded(backend) > loaded, 20)
    dj.wait_until("the sidebar's «Задачи»", lambda: ch.sidebar_entry(s, "Задачи"), 10).click()
    s.find("Задачи", role="push button", timeout=10)
    for title in GROUPS:
        boris.send_plain(boris.make_group(title, [anna]), "Привет из группы «%s»" % title)
    dj.wait_until("the sidebar badge 7", lambda: cp.sidebar_badge(s) == str(len(GROUPS)), 30)
    corner = mc.Corner(s)
    s.find("Сообщения", role="push button", timeout=15).click()
    opened = time.monotonic()
    said = set()

    def remark():
        seen = [t for t in REMARKS if s.find_all(t, via="atspi")]
        said.update(seen)
        return seen
    dj.wait_until("the remark on the unread rooms", remark, 15, 0.02)
    s.screenshot("remark")
    dj.wait_until("the remark gone", lambda: not remark(), 15, 0.02)
    dj.check(len(said) == 1, "more than one remark: %r" % sorted(said))

    # The friends dialogue, 25 s after the remark: the sidebar mascot's lines in its bubble.
    friends = dj.wait_until("the sidebar's line of the friends dialogue", lambda: [
        t for t in mc.bubble(s, corner) if t in SIDEBAR_FRIENDS], 60, 0.02)
    dj.check(time.monotonic() - opened >= 25, "the friends dialogue came %.1f s after the page opened"
             % (time.monotonic() - opened))
    s.screenshot("friends")
    dj.check(not remark(), "a second remark with the dialogue")
    return friends


def journey(s):
    clock = moving_clock.MovingClock(s, AFTERNOON, zone="Europe/Moscow")
    backend = s.start_backend(lifetime=500, clock=clock.env(), teams=[(CODE, 5, TEAM)])
    tw.start_member(s, backend, "Анна", 1, CODE, TEAM, timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.focus_window(s)
    unread_remark(s, backend)
    desk = Desk(s)
    dj.wait_until("the laptop open at its desk", lambda: desk.glow_dot() and desk.base(), 15)
    s.screenshot("working")

    # The first close: the lid folds and springs open again.
    desk.click()
    dj.wait_until("the lid shut", lambda: not desk.glow_dot(), 5, 0.02)
    dj.wait_until("the lid open again", desk.glow_dot, 5, 0.02)
    dj.check(not said(s), "the first close brought words: %r" % said(s))

    # The second and third: silent peeks.
    for _ in range(2):
        desk.click()
        dj.wait_until("the lid shut for the peek", lambda: not desk.glow_dot(), 5, 0.02)
        dj.wait_until("the lid open after the peek", desk.glow_dot, 8, 0.02)
        dj.check(not said(s), "a silent peek said %r" % said(s))

    # From the fourth: scolding.
    for line in SCOLDING:
        desk.click()
        dj.wait_until("the line «%s»" % line, lambda: s.find_all(line, via="atspi") or None, 5, 0.02)
    s.screenshot("scolding")
    dj.wait_until("the leave line", lambda: s.find_all(LEAVE, via="atspi") or None, 8, 0.02)
    s.screenshot("leaving")
    dj.wait_until("the desk empty", lambda: not desk.base(), 10)
    s.screenshot("away")

    # Clicks on the empty place do nothing; the absence lasts.
    dj.check(s.gone(LEAVE, timeout=5, via="atspi"), "the leave line stayed")
    desk.click()
    mc.quiet(lambda: said(s), 2)
    dj.check(not desk.base(), "the laptop came back at once")

    # Five minutes on: back with the lid shut, then it opens.
    clock.move(300)
    dj.wait_until("the mascot back with its laptop", desk.base, 20)
    s.screenshot("back")
    dj.wait_until("the lid open again", desk.glow_dot, 10)
    dj.check(s.stop() == 0, "the program did not end cleanly")


if __name__ == "__main__":
    dj.main(journey)
