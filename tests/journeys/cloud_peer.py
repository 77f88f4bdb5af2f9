"""Another person on the journey's test back end: journey_cloud_peer (its own client
and keys) registers, takes a name, a nickname, a card and a break, and with stay keeps
asking the back end so that it shows as online. Stopped with the session.
start_chat_peer gives one that also takes chat commands (ChatPeer); with call_tone=<hertz>
it is also a call member that answers every ring and sends that tone."""

import json
import os
import select
import subprocess

import dunmar_journey as dj


def start_peer(s, backend, stay=True, **options):
    """Runs the peer with --name, --nick, --status, --about, --hours, --break-minutes
    from options; returns (account id, process)."""
    args = [os.environ["DUNMAR_CLOUD_PEER"], "--url", backend.url]
    for key, value in options.items():
        args += ["--" + key.replace("_", "-"), str(value)]
    if stay:
        args.append("--stay")
    log = open(os.path.join(s.root, "peer-%d.log" % len(s._helpers)), "wb")
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=log, env=dict(os.environ, **backend.program_env()),
                         start_new_session=True)
    s._helpers.append(("peer", p))
    line = p.stdout.readline().decode().strip()
    dj.check(line.startswith("account "), "the peer gave no account: %r (exit %r)" % (line, p.poll()))
    return line.split(" ", 1)[1], p


class ChatPeer:
    """A peer started with --chat: each method sends one JSON command line on the
    peer's stdin and reads its one JSON answer line (tools/CloudPeerChat.h)."""

    def __init__(self, account, process):
        self.account = account
        self.process = process

    def command(self, cmd, timeout=60, **fields):
        """The answer to one command; a failed one fails the journey unless asked
        for with check=False."""
        must = fields.pop("check", True)
        line = json.dumps(dict(fields, cmd=cmd), ensure_ascii=False) + "\n"
        self.process.stdin.write(line.encode())
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], dj.deadline(timeout))
        dj.check(ready, "the peer did not answer %r in time" % cmd)
        text = self.process.stdout.readline().decode()
        dj.check(text, "the peer ended during %r (exit %r)" % (cmd, self.process.poll()))
        answer = json.loads(text)
        if must:
            dj.check(answer.get("ok"), "the peer's %r failed: %r" % (cmd, answer))
        return answer

    def open_room(self, nick):
        """The id of the direct room with the account of that nickname."""
        return self.command("openRoom", nick=nick)["room"]

    def invite(self):
        """A new chat invitation of the peer: {"code", "url"}."""
        answer = self.command("invite")
        return {"code": answer["code"], "url": answer["url"]}

    def publish_key(self):
        self.command("publish")

    def send(self, room, text, check=True):
        """A text sealed for the room's readers; returns the answer ("id", "text": the envelope)."""
        return self.command("send", room=room, text=text, check=check)

    def send_plain(self, room, text):
        """A text sent as it is, as a peer without a published key does."""
        return self.command("sendPlain", room=room, text=text)

    def typing(self, room, to):
        """A typing frame to each account of `to` over the realtime channel."""
        self.command("typing", room=room, to=list(to))

    def new_key(self):
        """A new vault key, so a new chat identity, published."""
        self.command("newKey")

    def safety_code(self, room, account):
        """(the eight emoji, the twelve digits) of the peer and `account`."""
        answer = self.command("safety", room=room, account=account)
        return answer["emoji"], answer["digits"]

    def read_last(self, room):
        """The room's last message as the peer opens it: {"id", "sender", "text", "sealed"},
        with "ri", "rt", "rs" when it answers one and "fw" when forwarded."""
        return self.command("read", room=room)

    def react(self, room, message, emoji):
        """Its reaction on a message (None takes it off); returns the message's reaction map."""
        return self.command("react", room=room, id=message, emoji=emoji)["reactions"]

    def make_group(self, title, members):
        """The id of a new group of the peer and the accounts of `members`."""
        return self.command("group", title=title, members=list(members))["room"]

    def messages(self, room):
        """Every message of the room as the peer opens it: [{"id", "sender", "text", "ref"}]."""
        return self.command("list", room=room)["messages"]

    def set_break(self, until_ms):
        """Its account's coffee break until `until_ms` (ms since 1970); None: back from it."""
        self.command("status", until=until_ms)

    def card(self, account):
        """That account's card as the peer gets it: {"name", "awayUntil" (ms or None)}."""
        return self.command("card", account=account)

    # File commands
    def send_file(self, room, path, name, kind=None, again=None, duration=None):
        """The file at `path` sealed with a fresh file key, uploaded as "e2e.bin" and sent
        with its name `name` inside the envelope; returns the answer ("id", "key": the
        storage key). `kind` defaults to "photo" for a picture, else "file". With `again`
        (a storage key it sent before) that same stored file in a new message, no upload."""
        fields = dict(room=room, path=path or "", name=name)
        if kind:
            fields["kind"] = kind
        if again:
            fields["key"] = again
        if duration is not None:
            fields["duration"] = duration
        return self.command("sendFile", timeout=120, **fields)

    def open_file(self, room, message, out):
        """That message's attachment downloaded, opened with the key from its envelope and
        written to `out`; returns the answer ("name", "size", "sealed", "recordHasKey",
        "recordName", "storedName", "storedDiffers")."""
        return self.command("openFile", timeout=120, room=room, id=message, out=out)

    # Call commands: a peer started with call_tone (tools/CloudPeerCall.h)
    def call_state(self):
        """{"phase", "call", "group", "peers": [{"account", "connected"}]} of its call engine."""
        return self.command("callState")

    def call_hears(self, hertz):
        """Each tone's share of the last half second it played, in the order given."""
        return self.command("callHears", hertz=list(hertz))["shares"]

    def call_start(self, room, count):
        """Places a call of the room for `count` people, the peer included."""
        self.command("callStart", room=room, count=count)

    def call_hang_up(self):
        self.command("callHangUp")


def start_chat_peer(s, backend, **options):
    """A peer that registers with the options of start_peer, then takes chat
    commands until the session ends; returns a ChatPeer."""
    args = [os.environ["DUNMAR_CLOUD_PEER"], "--url", backend.url, "--chat"]
    for key, value in options.items():
        args += ["--" + key.replace("_", "-"), str(value)]
    log = open(os.path.join(s.root, "peer-%d.log" % len(s._helpers)), "wb")
    p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                         env=dict(os.environ, **backend.program_env()), start_new_session=True)
    s._helpers.append(("peer", p))
    ready, _, _ = select.select([p.stdout], [], [], dj.deadline(60))
    line = p.stdout.readline().decode().strip() if ready else ""
    dj.check(line.startswith("account "), "the peer gave no account: %r (exit %r)" % (line, p.poll()))
    return ChatPeer(line.split(" ", 1)[1], p)
