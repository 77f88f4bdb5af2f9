"""A team link from someone asks by the team's name and its owner's: the back end is asked
first, and a name with a right-to-left override shows cleaned and in its place, the
question's own words in order around it. A code that cannot be one asks nothing and
reaches no back end. Confirmed, the notice names the team as the question did."""

import dunmar_journey as dj

CODE = "NAMED-1"
HOSTILE = "Бухгалтерия\u202eexe.zip"
SHOWN = "Бухгалтерияexe.zip"
QUESTION = "Вступить в команду?"


def journey(s):
    backend = s.start_backend(lifetime=300, teams=[(CODE, 3, HOSTILE)])
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=15)
    s.wait_diag(r"^запуск")
    dj.wait_until("registered", lambda: [r for r in backend.requests("register") if r["status"] == 200], 30)

    # Not a code: nothing asked, nothing sent.
    code, output = s.run("dunmar://join?c=ab%E2%80%AEcd")
    dj.check(code == 0, "the link's start ended with %d:\n%s" % (code, output))
    s.wait_diag(r"приглашение в команду с негодным кодом")
    dj.check(not backend.requests("teamPeek"), "a code that cannot be one reached the back end")
    dj.check(not s.find_all(name=QUESTION, via="atspi"), "a code that cannot be one was asked about")

    code, output = s.run("https://dunmar.app/j/" + CODE)
    dj.check(code == 0, "the link's start ended with %d:\n%s" % (code, output))
    s.find(QUESTION, role="dialog", timeout=20, via="atspi")
    message = s.find(contains="Команда «%s»" % SHOWN, timeout=10, via="atspi")
    dj.check("\u202e" not in message.text, "the override reached the question: %r" % message.text)
    dj.check(message.text.index(SHOWN) < message.text.index("Если вы уже в команде"),
             "the question's words out of order: %r" % message.text)
    dj.check([r for r in backend.requests("teamPeek") if r["status"] == 200],
             "the question came before the back end named the team")
    dj.check(not backend.requests("joinTeam"), "asking joined already")
    s.screenshot("named-question")

    s.find("Вступить", role="push button", timeout=10).click()
    dj.check(s.notice("Вы в команде «%s»" % SHOWN, timeout=15), "no notice naming the team after joining")
    dj.wait_until("the join on the back end", lambda: [r for r in backend.requests("joinTeam") if r["status"] == 200], 15)
    dj.check(s.stop() == 0, "the program did not quit cleanly")


dj.main(journey)
