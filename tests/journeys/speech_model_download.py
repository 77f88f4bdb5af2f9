"""A first start with no speech model on a metered network (a stand-in NetworkManager that
the program reads over D-Bus): the settings row "Распознавание и модели" opens the page,
which shows the speech model ("Речь") waiting for Wi‑Fi and the speaker model ("Голоса"),
which needs no download, ready. The speech model's download first asks about the mobile
traffic: "Сейчас" asks (the hub's listing unreadable yet, so without a size) and Escape
leaves it waiting; asked again, "Подождать Wi‑Fi" by mouse leaves it, and Return the third
time lets it go over the mobile network (the hub does not answer yet: it fails). Its retry
asks again and "Скачать" by mouse starts it: the percentage and bar, a pause by keyboard
(the partial file stays), a resume by mouse whose question names the size the hub listed,
Return to it (the hub is asked for the rest only), and the model turns ready. Then a note records with
espeak-ng speech played into the journey's sound server, and its live text shows the
fixture model's sentence while it records. The hub runs as a program of its own on loopback
TLS (DUNMAR_SPEECH_HUB, DUNMAR_HUB_CA); it holds the weights back until released, so every
step sees the download under way however slowly the machine goes."""

import os
import re
import subprocess

import dunmar_journey as dj
from network_manager import NetworkManager
from sound_server import sound_server

REPO = "openai/whisper-large-v3-turbo"
VARIANT = "openai_whisper-large-v3-v20240930_turbo_632MB"
SENTENCE = "Купить хлеб и молоко"
SPOKEN = "купить хлеб и молоко"


def start_hub(s):
    folder = os.path.join(s.root, "hub")
    os.makedirs(folder)
    for name in ("hold", "closed"):
        open(os.path.join(folder, name), "w").close()
    s._helper("speech-hub", [os.environ["DUNMAR_SPEECH_HUB_PROGRAM"], "--dir", folder, "--seconds", "10",
                             "--sentence", SENTENCE, "--hold", os.path.join(folder, "hold"),
                             "--closed", os.path.join(folder, "closed")])
    dj.wait_until("the test hub's address", lambda: os.path.exists(os.path.join(folder, "hub-url")), 30)
    with open(os.path.join(folder, "hub-url")) as f:
        url = f.read().strip()
    return folder, url


def weights_requests(folder):
    try:
        with open(os.path.join(folder, "hub-log.txt"), encoding="utf-8") as f:
            lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    except FileNotFoundError:
        return []
    return [rng for path, rng in lines if path == "/%s/resolve/main/model.safetensors" % REPO]


def part_size(s):
    path = s.support_path("whisper", "models", REPO, VARIANT, "model.safetensors.part")
    return os.path.getsize(path) if os.path.exists(path) else 0


def journey(s):
    server, env = sound_server()
    try:
        folder, url = start_hub(s)
        network = NetworkManager(s, metered=True)
        s.seed_settings({"onboarded": {"bool": True}})
        program_env = dict(env, DUNMAR_SPEECH_HUB=url, DUNMAR_HUB_CA=os.path.join(folder, "hub-ca.pem"),
                           **network.program_env())
        s.start(env=program_env, timeout=15)
        dj.focus_window(s)

        # Metered at start-up: the speech model waits for Wi‑Fi and fetches nothing.
        s.find("Настройки", role="push button", timeout=15).click()
        s.find(contains="На этом компьютере, свой сервер", timeout=30)
        s.screenshot("row")
        s.settled("Распознавание и модели", "push button").click()
        s.find("Речь", role="label", timeout=10)
        s.find("Голоса", role="label", timeout=5)
        s.find("Различает собеседников", role="label", timeout=5)
        s.find("Готово", role="label", timeout=10)
        s.find(contains="Скачается по Wi", role="label", timeout=5)
        dj.check(weights_requests(folder) == [], "a metered start reached the hub")

        # The speech model's "Сейчас" asks; Escape waits for Wi‑Fi.
        unsized = "Скачать модель речи по мобильной сети?"
        s.find("Сейчас", role="push button", timeout=5).click()
        s.find(unsized, timeout=10)
        s.find(contains="уйдёт трафик тарифа", timeout=5)
        s.screenshot("question")
        s.key("Escape")
        dj.check(s.gone(unsized, timeout=10), "the question stayed")
        # "Подождать Wi‑Fi" by mouse leaves the row as it was.
        s.find("Сейчас", role="push button", timeout=5).click()
        s.find(unsized, timeout=10)
        s.find(contains="Подождать Wi", role="push button", timeout=5).click()
        dj.check(s.gone(unsized, timeout=10), "the question stayed")
        dj.check(weights_requests(folder) == [], "the hub was asked without the user's yes")
        # Asked again, Return says "Скачать": the waiting download goes over the mobile
        # network (the hub does not answer yet, so it fails).
        s.find("Сейчас", role="push button", timeout=5).click()
        s.find(unsized, timeout=10)
        s.key("Return")
        s.wait_diag(r"^модели: разрешена загрузка по мобильной сети$", timeout=15)
        s.wait_diag(r"^модели: Whisper не скачался", timeout=30)
        start = s.find("Ещё раз", role="push button", timeout=10)

        # The retry still asks on the metered network; "Скачать" by mouse starts it, the hub answering now.
        os.remove(os.path.join(folder, "closed"))
        start.click()
        s.find(unsized, timeout=10)
        s.find("Скачать", role="push button", timeout=5).click()
        pause = s.find("Пауза", role="push button", timeout=15)
        dj.wait_until("bytes arriving", lambda: part_size(s) > 0, 30)
        percent = s.find(contains="%", role="label", timeout=10, via="atspi")
        dj.check(re.fullmatch(r"\d{1,3}%", percent.name) is not None, "no percentage shown: %r" % percent.name)
        s.screenshot("downloading")

        # Pause by keyboard.
        s.tab_to("Пауза", role="push button")
        s.key("Return")
        s.find("Продолжить", role="push button", timeout=15)
        paused_at = part_size(s)
        dj.check(paused_at > 0, "the partial file went with the pause")
        s.screenshot("paused")

        # Resume by mouse: the question names the size the hub listed; the mobile network
        # allowed by Return, the hub is asked for the rest only.
        s.find("Продолжить", role="push button").click()
        sized = s.find(contains="по мобильной сети?", timeout=10, via="atspi").name
        dj.check(re.fullmatch(r"Скачать \d+ МБ по мобильной сети\?", sized) is not None, "the question reads %r" % sized)
        s.find(contains="Русский, с пунктуацией · ", role="label", timeout=5)
        s.key("Return")
        s.find("Пауза", role="push button", timeout=15)
        dj.wait_until("a Range request for the rest",
                      lambda: any(r.startswith("bytes=") and int(r[6:-1]) > 0 for r in weights_requests(folder)), 20)
        os.remove(os.path.join(folder, "hold"))
        dj.wait_until("both models ready",
                      lambda: len(s.find_all("Готово", role="label", via="atspi")) == 2 or None, 90)
        model = s.support_path("whisper", "models", REPO, VARIANT)
        dj.check(os.path.exists(os.path.join(model, ".dunmar-complete")), "the finished model is not marked complete")
        # The size named is the files' own, in whole megabytes (at least one).
        total = sum(os.path.getsize(os.path.join(model, n)) for n in os.listdir(model) if n != ".dunmar-complete")
        named = max(1, int(total / 1e6 + 0.5))
        dj.check(sized == "Скачать %d МБ по мобильной сети?" % named, "%r for %d bytes" % (sized, total))
        s.screenshot("ready")

        # A note: its live text follows the speech while it records.
        wav = os.path.join(s.root, "spoken.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", "140", "-w", wav, SPOKEN], check=True, capture_output=True)
        code, output = s.run("--start-note", timeout=30)
        dj.check(code == 0, "the note did not start: %s" % output)
        s.wait_diag(r"^запись началась: note$", timeout=30)
        s.find("Закончить", role="push button", timeout=15)
        subprocess.run(["paplay", "--device=virt", wav], env=dict(os.environ, **env), timeout=60, check=True)
        dj.wait_until("the live text", lambda: s.find_all(contains="Купить хлеб", role="label", via="atspi") or None, 40)
        # What the window draws, read off the screen: the runs, not only the accessible text.
        s.find(contains="хлеб и молоко", via="ocr", timeout=20)
        s.screenshot("live")
        dj.check(s.stop() == 0, "the program did not quit cleanly")
    finally:
        server.terminate()
        server.wait(10)


dj.main(journey)
