"""Programs in one team on the test back end: each signs its name and joins by the team's
link; the first to join owns the team."""

import json

import dunmar_journey as dj


def invite_link(code):
    return "https://dunmar.app/j/" + code


def team(s):
    """The assignments in the program's team.json."""
    text = s.read("team.json")
    return json.loads(text) if text else []


def sign_and_join(s, backend, name, joined, code, team_name):
    """Signs the messages with `name` (published as the profile's name), then joins by the
    team's link; `joined` counts the accounts in the team after it."""
    ended, output = s.run("dunmar://team")
    dj.check(ended == 0, "the second start ended with %d:\n%s" % (ended, output))
    s.find("Как вас подписать", timeout=15, via="atspi").click()
    s.type_text(name)
    s.key("Return")
    dj.wait_until("the name %r on the back end" % name, lambda: [
        r for r in backend.requests("profile") if r["status"] == 200 and r["body"].get("name") == name], 15)
    ended, output = s.run(invite_link(code))
    dj.check(ended == 0, "the link's start ended with %d:\n%s" % (ended, output))
    s.find("Вступить в команду?", timeout=20)
    s.find("Вступить", role="push button", timeout=10).click()
    dj.check(s.notice("Вы в команде «%s»" % team_name, timeout=15), "no notice after joining")
    dj.wait_until("%d accounts in the team" % joined, lambda: [
        r for r in backend.requests("joinTeam") if r["status"] == 200][joined - 1:], 15)


def start_member(s, backend, name, joined, code, team_name, timeout=15, env=None):
    """Starts the program against the back end, registered, signed and in the team
    (env: more of the program's environment)."""
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=dict(backend.program_env(), **(env or {})), timeout=timeout)
    dj.wait_until("%s registered" % name,
                  lambda: len([r for r in backend.requests("register") if r["status"] == 200]) >= joined, 30)
    sign_and_join(s, backend, name, joined, code, team_name)
