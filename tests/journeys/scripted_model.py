"""The user's own language model, scripted on 127.0.0.1: a server speaking the
chat-completions protocol that answers every request with one text (or with `status`
when it is not 200), and the settings and key file that make the program use it. While
`hold` is a set-aside threading.Event, each answer waits until it is set."""

import hashlib
import http.server
import json
import os
import threading


class ScriptedModel:
    def __init__(self, answer):
        self.answer = answer
        self.status = 200
        self.requests = []  # the JSON bodies, in order
        self.hold = None  # a threading.Event the answers wait for, when set
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                try:
                    owner.requests.append(json.loads(body))
                except ValueError:
                    owner.requests.append(None)
                if owner.hold is not None:
                    owner.hold.wait(120)
                if owner.status == 200 and self.path.endswith("/chat/completions"):
                    data = json.dumps({"choices": [{"index": 0, "message": {"role": "assistant",
                                                                             "content": owner.answer}}]},
                                      ensure_ascii=False).encode()
                    self.send_response(200)
                else:
                    data = b'{"error": {"message": "scripted failure"}}'
                    self.send_response(owner.status if owner.status != 200 else 404)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/v1" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def use_in(self, s):
        """Points the program's own model at this server: a compatible server, preferred,
        with its key in the file keychain (the session has no Secret Service)."""
        s.seed_settings({"ownProvider": {"text": "compatible"}, "ownURL": {"text": self.url},
                         "ownModel": {"text": "scripted"}, "ownPreferred": {"bool": True}})
        folder = s.support_path("keychain")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        name = hashlib.sha256(b"ru.talvek.dunmar\0ownKey-compatible").hexdigest() + ".item"
        path = os.path.join(folder, name)
        with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
            f.write("journey-key")

    def close(self):
        self.httpd.shutdown()
