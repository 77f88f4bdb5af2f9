"""The computer sheet with the agent running on the same machine: the connect command
shown by the sheet runs in a scratch home, the agent script reads its key file and
comes online, and at the next poll the sheet says so, the setup card goes and the
mascot wakes. The examples fill the field and send nothing. A typed task waits for the
computer, then runs (the stand-in claude holds it); a second one, for the same folder,
shows «ждёт: в этой папке идёт другая задача» until the first ends, then comes back answered, and its card opens to the
answer with its two actions; a third fails and shows the exit status. The back end only ever saw sealed texts."""

import computer_agent as ca
import dunmar_journey as dj

TASK = "Найди TODO в проекте"
ANSWER = "TODO: 3 в src/app.js"
EXAMPLES = ["Что лежит в этой папке и для чего?", "Найди все TODO в проекте и сгруппируй",
            "Объясни, как устроен проект, в пяти пунктах", "Поправь опечатки в README",
            "Почему не собирается проект? Найди и исправь"]


def command(s):
    return next((e.text for e in s.find_all(contains="umask 077", via="atspi")), None)


def send_button(s):
    return next(iter(s.find_all("Отправить", role="push button", via="atspi")), None)


def send(s, text):
    """Types the task into the field, left of its button, and sends it with Return."""
    button = s.find("Отправить", role="push button", timeout=5) if send_button(s) else \
        s.find("Диктовать", role="push button", timeout=5)
    x, y = button.rect.center
    s.click(x - 200, y)
    s.key("ctrl+a")
    s.type_text(text)
    dj.wait_until("the send button", lambda: send_button(s), 5)
    s.key("Return")


def journey(s):
    backend = s.start_backend(lifetime=300)
    s.seed_settings({"onboarded": {"bool": True}, "cloudRootURL": {"text": backend.url}})
    s.start(env=backend.program_env(), timeout=10)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Мой компьютер", role="push button", at=(200, 450)).click()
    s.find("Не подключён", timeout=10)
    s.scroll_until_shown("Получить ключ компьютера", role="push button", at=(900, 500)).click()
    shown = dj.wait_until("the connect command", lambda: command(s), 10)

    computer = ca.ScratchComputer(s, backend)
    computer.answer_with("hold")
    agent = computer.connect(shown)
    agent.wait_online()
    dj.check(computer.key_mode() == 0o600, "the key file is %o" % computer.key_mode())

    # The next poll, at most 3 s on, brings the news.
    s.find("На связи · " + ca.host_name(), timeout=dj.deadline(8))
    dj.check(s.gone("Как подключить компьютер", via="atspi"), "the setup card stayed with the computer online")
    dj.check(s.gone("Не на связи — запустите программу", via="atspi"), "the offline line stayed")
    dj.check(s.gone("Дунмар спит", via="atspi"), "the mascot still sleeps with the computer online")
    s.find("Например", timeout=5)
    for example in EXAMPLES:
        s.find(example, role="push button", timeout=5)
    s.screenshot("computer-online")

    s.find(EXAMPLES[3], role="push button").click()
    dj.wait_until("the example in the field: the send button", lambda: send_button(s), 5)
    s.find(EXAMPLES[3], via="ocr", timeout=5)
    dj.check(not backend.requests("agentSend"), "an example was sent")

    send(s, TASK)
    ca.sent_card(s, TASK)
    dj.check(s.gone("Например", via="atspi"), "the examples stayed once a task was sent")
    dj.wait_until("the field emptied: the microphone again", lambda: s.find_all("Диктовать", role="push button", via="atspi"), 5)
    agent.wait_job(1, "running")
    computer.wait_runs(1)
    s.find(contains="выполняется", timeout=dj.deadline(5))
    s.screenshot("computer-running")

    # A second task for the same folder waits for the first; once that one is let
    # go it ends "done", and the second runs and answers.
    computer.answer_with("answer", ANSWER)
    send(s, "Сколько TODO осталось?")
    dj.wait_until("the second task waiting with the agent",
                  lambda: any("в этой папке идёт другая задача" in l for l in agent.said()), dj.deadline(8))
    s.find(contains="ждёт: в этой папке идёт другая задача", timeout=dj.deadline(8))
    dj.check(len(computer.runs()) == 1, "the second task ran beside the first")
    computer.release()
    agent.wait_job(1, "done", timeout=dj.deadline(10))
    agent.wait_job(2, "done", timeout=dj.deadline(10))
    dj.check([r["input"] for r in computer.runs()] == [TASK, "Сколько TODO осталось?"],
             "claude was given %r" % computer.runs())
    s.find("Сколько TODO осталось?", role="push button", timeout=dj.deadline(5)).click()
    s.find(ANSWER, timeout=dj.deadline(5))
    s.find("Скопировать", role="push button", timeout=5)
    s.find("Прочитать вслух", role="push button", timeout=5)
    s.screenshot("computer-answer")
    s.find("Скопировать", role="push button").click()
    s.find("Ответ скопирован", timeout=5)

    # The program fails: the card says so, and opens to the exit status and its errors.
    computer.answer_with("fail", "нет файла Makefile")
    send(s, "Собери проект")
    agent.wait_job(3, "failed")
    s.find(contains="ошибка", timeout=dj.deadline(5))
    s.find("Собери проект", role="push button").click()
    s.find(contains="Программа завершилась с кодом 3", timeout=dj.deadline(5))

    sent = backend.requests("agentSend")
    dj.check(len(sent) == 3, "%d tasks sent" % len(sent))
    dj.check(all(str(r["body"].get("text", "")).startswith("e2e:") for r in sent), "a task went unsealed")
    dj.check(all(TASK not in str(r["body"]) for r in sent), "the task's words reached the back end")


dj.main(journey)
