"""The program against the test back end run as a program on loopback: with the
back end's authority named in DUNMAR_CLOUD_CA it registers its device over TLS at
start and says in diag.log that it trusts that authority."""

import dunmar_journey as dj


def journey(s):
    backend = s.start_backend(lifetime=120)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    s.wait_diag(r"доверяю центру из DUNMAR_CLOUD_CA для 127\.0\.0\.1", timeout=20)
    registered = dj.wait_until("a register request answered 200",
                               lambda: [r for r in backend.requests("register") if r["status"] == 200], 20)
    key = registered[0]["body"].get("publicKey", "")
    dj.check(len(key) == 44, "the register request names no device key: %r" % (key,))


dj.main(journey)
