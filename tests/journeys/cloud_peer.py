"""Another person on the journey's test back end: journey_cloud_peer (its own client
and keys) registers, takes a name, a nickname, a card and a break, and with stay keeps
asking the back end so that it shows as online. Stopped with the session."""

import os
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
