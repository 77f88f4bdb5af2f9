"""A first start with no Secret Service keeps its keys in files; a later start, in a login
where the keyring runs, moves them into the keyring. The device key is the same, so the
program stays on its account with the back end (no second registration, its requests
answered), and no key is left in a file."""

import glob
import json
import os

import dunmar_journey as dj


def stored_account(s):
    value = (json.loads(s.read("Preferences", "ru.talvek.dunmar.json") or "{}")).get("dunmarCloudAccount")
    return value.get("text") if value else None


def item_files(s):
    return sorted(glob.glob(s.support_path("keychain", "*.item")))


def journey(s):
    dj.check(s.keyring_mode == "absent", "runs with --keyring absent")
    backend = s.start_backend(lifetime=180)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})

    s.start(env=backend.program_env())
    dj.wait_until("a register request answered 200",
                  lambda: [r for r in backend.requests("register") if r["status"] == 200], 20)
    account = dj.wait_until("the account in the settings", lambda: stored_account(s), 20)
    files = dj.wait_until("the keys in files", lambda: len(item_files(s)) >= 2 and item_files(s), 10)
    kept = set()
    for path in files:
        with open(path, "rb") as f:
            kept.add(f.read())
    prefs = s.read("Preferences", "ru.talvek.dunmar.json")
    dj.check("accountToken" not in prefs, "the account token is in the settings file")
    dj.check(s.stop() == 0, "the first start did not quit cleanly")
    answered_before = len([r for r in backend.requests() if r["status"] == 200])

    s.keyring_arrives()
    s.start(env=backend.program_env())
    dj.wait_until("a request of the account answered 200",
                  lambda: [r for r in backend.requests()[answered_before:]
                           if r["op"] == "balance" and r["status"] == 200], 20)
    registers = backend.requests("register")
    dj.check(len(registers) == 1, "the program registered again: %r" % registers)
    dj.check(stored_account(s) == account, "the account changed: %r -> %r" % (account, stored_account(s)))
    dj.wait_until("no key left in a file", lambda: not item_files(s), 20)
    device_key = s.secret("ru.talvek.dunmar", "dunmar-device-key")
    dj.check(device_key in kept, "the keyring's device key is not the one the first start kept")
    dj.check(s.secret("ru.talvek.dunmar", "dunmar-account-token") in kept,
             "the account token did not move into the keyring")
    dj.check(s.stop() == 0, "the second start did not quit cleanly")


dj.main(journey)
