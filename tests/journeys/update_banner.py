"""A newer release from a feed of the journey's own (TLS on 127.0.0.1, its authority
given as DUNMAR_CLOUD_CA; the program's clock moved by faketime). Release 1.4.2, build
57: the banner "Доступна новая версия Дунмара" with "Версия 1.4.2" and the notes cut
after four lines; "Скачать" hands the stand-in xdg-open the https address; "Позже"
hides it. 23 hours on, the start's check leaves 57 put off; 25 hours on it is offered
again. Put off once more, the feed's build 58 is offered at the next hourly check. A
record whose download address is on another host shows no banner."""

import datetime
import http.server
import json
import os
import ssl
import subprocess
import threading

import dunmar_journey as dj
import mascot_nudges as mn
import moving_clock

TITLE = "Доступна новая версия Дунмара"
DOWNLOAD = "https://dunmar.app/linux/dunmar_1.4.2_amd64.deb"
NOTES = "\n".join("Строка заметок номер %d" % n for n in range(1, 7))


def make_authority(folder):
    """A certificate authority and a server certificate for 127.0.0.1, made with openssl."""
    def run(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True, cwd=folder, timeout=60)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "5",
        "-subj", "/CN=Journey feed authority", "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-out", "server.pem", "-days", "5", "-extfile", "server.ext")
    return os.path.join(folder, "ca.pem")


class Feed:
    """The release feed: answers /linux/latest.json with the record set last."""

    def __init__(self, folder):
        self.record = {}
        self.requests = 0
        self.lock = threading.Lock()
        feed = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with feed.lock:
                    body = json.dumps(feed.record).encode() if self.path == "/linux/latest.json" else b""
                status = 200 if body else 404
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                with feed.lock:
                    feed.requests += 1

            def log_message(self, *args):
                pass

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def finish_request(self, request, client_address):
                # The handshake in the connection's own thread, so that a client that
                # never finishes one holds up no other.
                request.settimeout(30)
                try:
                    tls = context.wrap_socket(request, server_side=True)
                except (ssl.SSLError, OSError):
                    return
                self.RequestHandlerClass(tls, client_address, self)

        self.server = Server(("127.0.0.1", 0), Handler)
        self.url = "https://127.0.0.1:%d/linux/latest.json" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def serve(self, build, url=DOWNLOAD, version="1.4.2"):
        with self.lock:
            self.record = {"version": version, "build": str(build), "url": url, "notes_ru": NOTES}

    def count(self):
        with self.lock:
            return self.requests


def checked_at(s):
    return (mn.settings(s).get("macUpdateCheckedAt") or {}).get("text")


def start_and_check(s, feed, env):
    """Starts the program; returns once its start's check has read the feed."""
    before = feed.count()
    s.start(env=env, timeout=20)
    s.wait_diag(r"^запуск", timeout=20)
    dj.wait_until("the start's check of the feed", lambda: feed.count() > before, 30)


def journey(s):
    folder = os.path.join(s.root, "feed")
    os.makedirs(folder)
    authority = make_authority(folder)
    feed = Feed(folder)
    clock = moving_clock.MovingClock(s, datetime.datetime.now(datetime.timezone.utc))
    feed_env = dict(DUNMAR_UPDATE_FEED=feed.url, DUNMAR_CLOUD_CA=authority, **dj.fake_opener(s))
    env = dict(clock.env(), **feed_env)

    # Build 57 on a fresh start: the banner waits while the first run shows, so every
    # step's «Далее» and the last «Начать» take the mouse; then it comes.
    feed.serve(57)
    start_and_check(s, feed, env)
    first = s.find(contains="Шаг 1 из ", timeout=10)
    steps = int(first.name.split("Шаг 1 из ")[1].split()[0])
    dj.check(not s.sees(TITLE, timeout=3, via="atspi"), "the banner shows over the first run")
    for number in range(2, steps + 1):
        s.find("Далее", role="push button", timeout=10).click()
        s.find(contains="Шаг %d из %d" % (number, steps), timeout=10)
        dj.check(not s.sees(TITLE, timeout=0.5, via="atspi"), "the banner shows over step %d" % number)
    s.find("Начать", role="push button", timeout=10).click()
    s.find("Настройки", role="push button", timeout=10)

    # The banner, its version line and four lines of notes.
    s.find(TITLE, timeout=15, via="atspi")
    s.find("Версия 1.4.2", timeout=5, via="atspi")
    notes = s.find(contains="Строка заметок номер 1", timeout=5, via="atspi").at_rest()
    version = s.find("Версия 1.4.2", timeout=5, via="atspi")
    # Four lines of 12.5 px text against the one line of 12 px text above them.
    dj.check(3.2 * version.rect.h < notes.rect.h < 4.8 * version.rect.h,
             "the notes are not four lines: %r against %r" % (notes.rect, version.rect))
    s.screenshot("offered")
    first_check = checked_at(s)
    dj.check(first_check, "the check was not stored")

    s.find("Скачать", role="push button", timeout=5, via="atspi").click()
    dj.wait_until("the download handed to xdg-open", lambda: dj.opened(s) == [DOWNLOAD], 10)
    dj.check(s.sees(TITLE, timeout=2, via="atspi"), "the banner left after «Скачать»")

    s.find("Позже", role="push button", timeout=5, via="atspi").click()
    dj.check(s.gone(TITLE, timeout=5, via="atspi"), "the banner stayed after «Позже»")
    later = (mn.settings(s).get("macUpdateLater") or {}).get("map") or {}
    dj.check(json.dumps(later).find("57") >= 0, "the postponed build was not stored: %r" % (later,))
    s.stop()

    # 23 hours on, 57 is still put off: the check is made and stored, nothing shows.
    clock.move(23 * 3600)
    start_and_check(s, feed, env)
    dj.wait_until("the check stored", lambda: checked_at(s) != first_check, 15)
    dj.check(not s.sees(TITLE, timeout=3, via="atspi"), "57 was offered within the day")
    s.stop()

    # 25 hours on, the day is over: 57 again. This run's monotonic clock moves with the
    # wall clock, so the journey can move it on to the next hourly check.
    clock.move(2 * 3600)
    hourly = dict(clock.env(real_monotonic=False), **feed_env)
    start_and_check(s, feed, hourly)
    s.find(TITLE, timeout=15, via="atspi")
    s.find("Позже", role="push button", timeout=5, via="atspi").click()
    dj.check(s.gone(TITLE, timeout=5, via="atspi"), "the banner stayed after the second «Позже»")

    # 57 is put off again, but the feed moves on to 58: the next hourly check offers it.
    feed.serve(58)
    before = feed.count()
    clock.move(3600)
    # Qt's timers run once its loop wakes: the pointer moving over the window wakes it.
    spot = [0]

    def checked():
        dj.check(s.program.running(), "the program ended after the clock moved:\n" + s.program.output()[-4000:])
        spot[0] = (spot[0] + 1) % 2
        s.display.move(400 + 40 * spot[0], 400)
        return feed.count() > before
    dj.wait_until("the hourly check of the feed", checked, 30, step=0.5)
    s.find(TITLE, timeout=15, via="atspi")
    s.wait_diag(r"проверка выпуска: доступна 1\.4\.2 \(58\)", timeout=10)
    s.screenshot("build-58")
    s.stop()

    # A newer record whose download is on another host: rejected whole, no banner.
    stored = checked_at(s)
    feed.serve(60, url="https://downloads.example.org/dunmar.deb", version="1.5.0")
    start_and_check(s, feed, env)
    dj.check(not s.sees(TITLE, timeout=5, via="atspi"), "a record for another host was offered")
    dj.check(checked_at(s) == stored, "a rejected record was stored as a check")


dj.main(journey)
