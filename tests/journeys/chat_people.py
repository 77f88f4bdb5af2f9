"""Two people of one team who write to each other, as the chat journeys begin: Анна is
the program (signed, in the team "Отдел", with the nickname "anna"); Борис is the peer
tool with chat commands, in the same team. Plus the looks the chat journeys share: the
list's rows, the room's bubbles, the settings file and what the back end stored."""

import json
import os
import re
import uuid

import cloud_peer
import dunmar_journey as dj
import team_world as tw

CODE = "OTDEL0002"
TEAM = "Отдел"
NICK = "anna"
DOSSIER = str(uuid.uuid4()).upper()
# OCR reads small digits as look-alike letters and the colon as a dot now and then,
# and loses the colon of a narrow time such as 7:12 ("712"): without it only real
# digits count, and only where they make a time.
LOOSE_TIME = re.compile(r"(?<![\w])([0-9OoIl|]{1,2}) ?([:.;]?) ?([0-9OoIl|]{2})(?![\w])")


def loose_time(text):
    """The time of day OCR read in `text`, as it read it, or None."""
    for found in LOOSE_TIME.finditer(text):
        hours, separator, minutes = found.groups()
        if separator or ((hours + minutes).isdigit() and int(hours) < 24 and int(minutes) < 60):
            return found.group(0)
    return None


def start(s, lifetime=500, publish=True, dossier=False, send_ages=()):
    """Starts the back end, Анна and Борис; with publish Борис's chat key is published;
    with dossier Борис comes first and Анна's program knows him as a dossier linked to
    his account; send_ages go to the back end. Returns (backend, Борис as a ChatPeer)."""
    backend = s.start_backend(lifetime=lifetime, teams=[(CODE, 5, TEAM)], send_ages=send_ages)
    boris = None
    if dossier:
        boris = start_boris(s, backend, 1)
        seed_dossier(s, boris.account)
    tw.start_member(s, backend, "Анна", 2 if dossier else 1, CODE, TEAM)
    take_nick(s, backend)
    if not dossier:
        boris = start_boris(s, backend, 2)
    if publish:
        boris.publish_key()
    return backend, boris


def start_boris(s, backend, joined):
    boris = cloud_peer.start_chat_peer(s, backend, name="Борис", nick="boris", team=CODE)
    dj.wait_until("Борис in the team", lambda: [
        r for r in backend.requests("joinTeam") if r["status"] == 200][joined - 1:], 20)
    return boris


def seed_dossier(s, account):
    os.makedirs(s.support_path(), exist_ok=True)
    with open(s.support_path("people.json"), "w", encoding="utf-8") as f:
        json.dump([{"id": DOSSIER, "name": "Борис", "company": "", "role": "", "email": "", "metWhere": "",
                    "notes": [], "createdAt": 800000000, "account": account, "nick": "boris"}], f, ensure_ascii=False)


def take_nick(s, backend, nick=NICK):
    """The program's nickname (Анна's unless told), typed on the profile page and saved by Return."""
    open_profile(s)
    s.find("Ник", timeout=20, via="atspi").click()
    s.type_text("@" + nick)
    s.find("Свободен", timeout=15)
    s.key("Return")
    dj.check(s.notice("Ник сохранён: @" + nick, timeout=15), "no notice after saving the nickname")
    dj.wait_until("the nickname on the back end", lambda: [
        r for r in backend.requests("nickSet") if r["status"] == 200 and r["body"].get("nick") == nick], 10)
    s.find("Дунмар", role="push button", timeout=10).click()
    s.find("Сообщения", role="push button", timeout=10)


def open_profile(s):
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Профиль", role="push button", timeout=10).click()


def open_list(s):
    s.find("Сообщения", role="push button", timeout=15).click()


def row(s, title, timeout=20, unread=None):
    """The list's row of the room titled so, once it shows (unread: only as marked so or not)."""
    def found():
        for e in s.find_all(contains=title + ", ", role="push button", via="atspi"):
            if e.rect.w and e.rect.h and (unread is None or unread == e.name.endswith(", не прочитано")):
                return e
        return None
    return dj.wait_until("the row of %r%s" % (title, "" if unread is None else " (unread %s)" % unread),
                         found, timeout)


def inside(outer, among):
    """The elements of `among` that lie within `outer`."""
    return [e for e in among if e.rect.w and e.rect.h and outer.rect.contains(e.rect) and e is not outer]


def beside(entry, e):
    """True when `e` lies within the band of the row `entry` (its height, right of its start)."""
    return e.rect.x >= entry.rect.x and entry.rect.y <= e.rect.y and e.rect.y + e.rect.h <= entry.rect.y + entry.rect.h


def row_time(s, entry):
    """The time OCR reads in the row `entry` (its own pixels, read as English), or None."""
    path = os.path.join(s.root, "row-time.png")
    s.display.screenshot(path)
    for text, _ in dj.ocr_words(path, "eng", entry.rect):
        found = loose_time(text)
        if found:
            return found
    return None


def sidebar_badge(s):
    """The count on the sidebar's "Сообщения", or "" without one."""
    seen = s.elements()
    entry = next((e for e in seen if e.name == "Сообщения" and e.role == "push button" and e.rect.x < 240), None)
    dj.check(entry is not None, "no sidebar entry «Сообщения»")
    return next((e.name for e in inside(entry, seen) if e.name.isdigit()), "")


def account(s):
    """The program's account on the back end, once it has one."""
    value = settings(s).get("dunmarCloudAccount")
    return value.get("text") if isinstance(value, dict) else value


def first_look(s, backend):
    """Opens the room with Борис before anyone wrote in it, and closes it again, once
    Анна's chat key is on the back end: the program publishes it with the account, so
    Борис can seal for her before she ever opens the messenger."""
    dj.wait_until("Анна's key published", lambda: account(s) and [
        r for r in backend.requests("chatKeySet") if r["status"] == 200 and r.get("account") == account(s)], 30)
    open_list(s)
    row(s, "Борис").click()
    s.find("Личная переписка", timeout=20, via="atspi")
    s.key("Escape")
    dj.wait_until("the room closed", lambda: not s.find_all("Личная переписка", via="atspi"), 10)


def composer(s):
    return s.find("Сообщение", timeout=10, via="atspi")


def composer_text(s):
    field = composer(s)
    return field.text if field.text != field.name else ""


def bubbles(s, text):
    """The message bubbles whose text is exactly `text` (a team room's bubble starts with
    the name); the bubble's own text line, inside it, counts with the bubble."""
    found = [e for e in s.elements() if e.role == "label" and (e.name == text or e.name.endswith(": " + text))
             and e.rect.w and e.rect.h]
    return [e for e in found if not any(o is not e and o.rect.contains(e.rect) for o in found)]


def wait_bubble(s, text, timeout=20):
    return dj.wait_until("the bubble %r" % text, lambda: next(iter(bubbles(s, text)), None), timeout)


def settings(s):
    path = os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (FileNotFoundError, ValueError):
        return {}


def stored_texts(backend):
    """Every text a "chatSend" handed to the back end, oldest first."""
    return [r["body"].get("text", "") for r in backend.requests("chatSend") if r["status"] == 200]


def chat_cache(s):
    return os.path.join(s.home, "cache", "Dunmar", "dunmar-chat")


def chat_cache_bytes(s):
    """{file name: bytes} of the sealed chat cache."""
    out = {}
    folder = chat_cache(s)
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                out[name] = f.read()
        except (FileNotFoundError, IsADirectoryError):
            pass
    return out
