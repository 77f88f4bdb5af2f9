"""A group call from a room of four. Анна's program has its own sound server (her
speaker is its monitor); Борис, Вера and Глеб are peers of the peer tool, each a
headless call member that answers every ring and sends its own tone (550, 660 and
770 Hz). Борис makes the group "Продажи" of the four and the group "Склад" of five
(Дина, a plain peer, as the fifth). In "Продажи" Анна's "Ещё" menu offers
"Групповой звонок" and "Видеозвонок"; "Групповой звонок" rings all three: each peer's
engine takes the call, answers and connects to every other member. The call screen's
grid shows one tile per other member, by name. Each of the three tones comes out of
Анна's speaker at some moment after the call begins, and each member hears the other
two (the members' voice processing wears a steady tone down after several seconds,
so each tone is looked for as soon as it can come rather than all at one late
moment). She hangs up: the peers drop her, her history holds one answered outgoing
call. In "Склад" "Групповой звонок" gives "В группе звонок — до 4 человек" and
places no call."""

import json
import math
import os

import chat_people as cp
import cloud_peer
import dunmar_journey as dj
import team_world as tw
from sound_server import Monitor, MONITOR_RATE, sound_server

CODE = "GRUPPA001"
TEAM = "Отдел продаж"
TONES = {"Борис": 550, "Вера": 660, "Глеб": 770}
NICKS = {"Борис": "boris", "Вера": "vera", "Глеб": "gleb"}
# Half a second of the speaker: whole cycles of every tone above (multiples of 2 Hz).
WINDOW = MONITOR_RATE // 2
# A tone's share of a window's energy (1.0: the window is that tone alone; three
# equally loud tones give about a third each, less beside the ringback and the chime
# or while the voice processing wears them down). Noise gives about 2 / WINDOW
# (0.00025) at any frequency, and other tones, whole cycles apart, nothing.
HEARD_SHARE = 0.01
# Frequencies nobody sends (nor the call's own sounds): they must stay below it.
UNSENT = (990, 1210)


def tone_share(samples, hertz):
    """The share of the window's energy at `hertz` (Goertzel)."""
    w = 2 * math.pi * hertz / MONITOR_RATE
    c = 2 * math.cos(w)
    s1 = s2 = energy = 0.0
    for v in samples:
        s1, s2 = v + c * s1 - s2, s1
        energy += v * v
    power = s1 * s1 + s2 * s2 - c * s1 * s2
    return power / (energy * len(samples) / 2) if energy > 0 else 0.0


class Listener:
    """Walks Анна's speaker from a mark in half-second windows a quarter second apart,
    keeping each tone's best share and when it first passed HEARD_SHARE."""

    def __init__(self, monitor, mark):
        self.monitor, self.start, self.next = monitor, mark, mark
        self.best = {hz: 0.0 for hz in TONES.values()}
        self.unsent = {hz: 0.0 for hz in UNSENT}
        self.first = {}

    def all_heard(self):
        samples = self.monitor.samples()
        while self.next + WINDOW <= len(samples):
            window = samples[self.next:self.next + WINDOW]
            for hz in self.unsent:
                self.unsent[hz] = max(self.unsent[hz], tone_share(window, hz))
            for hz in self.best:
                share = tone_share(window, hz)
                self.best[hz] = max(self.best[hz], share)
                if share >= HEARD_SHARE and hz not in self.first:
                    self.first[hz] = (self.next - self.start) / MONITOR_RATE
            self.next += WINDOW // 2
        return len(self.first) == len(self.best)


def history(s):
    text = s.read("calls.json")
    return json.loads(text) if text else []


def menu_items(s):
    return {e.name for e in s.find_all(role="menu item", via="atspi") if e.rect.w and e.rect.h}


def open_menu(s, title):
    """The room titled so opened from the list, and its "Ещё" menu open."""
    cp.open_list(s)
    cp.row(s, title, timeout=60).click()
    s.find("Ещё", role="push button", timeout=15).click()
    return dj.wait_until("the room menu's «Групповой звонок»", lambda: (lambda items: items if "Групповой звонок"
                                                                      in items else None)(menu_items(s)), 10)


def states(peers):
    return {name: p.call_state() for name, p in peers.items()}


def journey(a):
    backend = a.start_backend(lifetime=900, teams=[(CODE, 6, TEAM)])
    server, sound = sound_server(mic_sink="voice", bus=a.env["DBUS_SESSION_BUS_ADDRESS"])
    monitor = Monitor(sound, os.path.join(a.root, "speaker.raw"))
    try:
        tw.start_member(a, backend, "Анна", 1, CODE, TEAM, env=dict(sound, DUNMAR_CALL_LOOPBACK="1"))
        cp.take_nick(a, backend)
        peers = {}
        for joined, (name, hz) in enumerate(TONES.items(), start=2):
            peers[name] = cloud_peer.start_chat_peer(a, backend, name=name, nick=NICKS[name], team=CODE,
                                                     call_tone=hz)
            dj.wait_until("%s in the team" % name, lambda: [
                r for r in backend.requests("joinTeam") if r["status"] == 200][joined - 1:], 20)
        dina = cloud_peer.start_chat_peer(a, backend, name="Дина", nick="dina", team=CODE)
        dj.wait_until("Дина in the team", lambda: [r for r in backend.requests("joinTeam") if r["status"] == 200][4:],
                      20)
        boris = peers["Борис"]
        anna = next(x for x in boris.open_room(cp.NICK).split(":")[1:] if x != boris.account)
        four = [anna, peers["Вера"].account, peers["Глеб"].account]
        boris.make_group("Продажи", four)
        boris.make_group("Склад", four + [dina.account])
        a.wait_diag(r"^звонок: только loopback$", timeout=5)
        for name, p in peers.items():
            dj.check(p.call_state()["phase"] == "idle", "%s's engine is not idle before the call" % name)

        # The room's menu offers both calls; "Групповой звонок" rings all three.
        items = open_menu(a, "Продажи · 4")
        dj.check({"Групповой звонок", "Видеозвонок"} <= items, "the room menu holds %r" % sorted(items))
        a.screenshot("room-menu")
        mark = len(monitor.samples())
        a.find("Групповой звонок", role="menu item", timeout=5).click()
        dj.wait_until("Анна's call placed", lambda: [r for r in backend.requests("callStart") if r["status"] == 200],
                      20)
        members = {anna} | {p.account for p in peers.values()}

        def all_connected():
            seen = states(peers)
            calls = {st["call"] for st in seen.values()}
            for name, st in seen.items():
                linked = {x["account"] for x in st["peers"] if x["connected"]}
                if st["phase"] != "active" or not st["group"] or linked != members - {peers[name].account}:
                    return None
            return seen if len(calls) == 1 and "" not in calls else None
        listener = Listener(monitor, mark)
        connected = dj.wait_until("every member connected to the three others", all_connected, 60, 0.2)
        print("the members' call: %s" % next(iter(connected.values()))["call"], flush=True)

        # The mesh carries sound between the members too: each hears the other two
        # tones at some moment (their last half second, asked for as soon as connected).
        heard = {name: set() for name in peers}

        def members_hear():
            for name, p in peers.items():
                others = [hz for other, hz in TONES.items() if other != name]
                heard[name] |= {hz for hz, share in zip(others, p.call_hears(others)) if share >= HEARD_SHARE}
            return all(len(tones) == len(TONES) - 1 for tones in heard.values())
        try:
            dj.wait_until("each member hearing the other two", members_hear, 30, 0.1)
        finally:
            print("tones heard by the members: %r" % heard, flush=True)

        # The grid: one tile per other member, by name.
        def tiles():
            found = {e.name: e for e in a.find_all(role="panel", via="atspi")
                     if e.name in TONES and e.rect.w and e.rect.h}
            return found if len(found) == len(TONES) else None
        shown = dj.wait_until("a tile for each of %s" % ", ".join(TONES), tiles, 20)
        rects = [e.rect for e in shown.values()]
        apart = all(r.x + r.w <= q.x or q.x + q.w <= r.x or r.y + r.h <= q.y or q.y + q.h <= r.y
                    for i, r in enumerate(rects) for q in rects[i + 1:])
        dj.check(apart, "the tiles overlap: %r" % rects)
        a.screenshot("grid")

        # Each member's tone comes out of her speaker.
        try:
            dj.wait_until("each member's tone on Анна's speaker", listener.all_heard, 60, 0.25)
        finally:
            print("on Анна's speaker: each tone first heard after %r s (shares so far %r); unsent %r"
                  % (listener.first, listener.best, listener.unsent), flush=True)
        dj.check(all(share < HEARD_SHARE for share in listener.unsent.values()),
                 "tones nobody sends were heard: %r" % listener.unsent)

        # She hangs up: the others drop her; one answered outgoing call in her history.
        a.find("Завершить", role="push button", timeout=5, via="atspi").click()
        a.wait_diag(r"^звонок: конец — Звонок завершён", timeout=10)
        dj.wait_until("her call layer gone", lambda: not a.find_all("Завершить", role="push button", via="atspi")
                      and not a.find_all("Звонок завершён", via="atspi"), 20)

        def dropped():
            return all(anna not in {x["account"] for x in st["peers"]} for st in states(peers).values())
        dj.wait_until("the members dropped Анна", dropped, 20, 0.2)
        entries = dj.wait_until("one call in her history", lambda: (lambda h: h if len(h) == 1 else None)(
            history(a)), 10)
        dj.check(entries[0]["outcome"] == "answered" and entries[0]["outgoing"], "the entry %r" % entries[0])
        for p in peers.values():
            p.call_hang_up()

        # A room of five: the limit's notice, and no call.
        placed = len(backend.requests("callStart"))
        a.find("Назад", role="push button", timeout=5).click()
        dj.wait_until("the room closed", lambda: not a.find_all("Ещё", role="push button", via="atspi"), 15)
        open_menu(a, "Склад · 5")
        a.find("Групповой звонок", role="menu item", timeout=5).click()
        dj.check(a.notice("В группе звонок — до 4 человек", timeout=10), "no notice for a room of five")
        dj.check(len(backend.requests("callStart")) == placed, "a call of five was placed")
        dj.check(not a.find_all("Завершить", role="push button", via="atspi"), "a call screen for a room of five")
        a.screenshot("five")
        dj.check(a.stop() == 0, "her program did not end cleanly")
    finally:
        monitor.close()
        server.terminate()
        server.wait(10)


dj.main(journey)
