"""A first start with no speech model: the settings row "Распознавание речи" says the model
is not there (the hub does not answer at start-up), its page starts the download by mouse,
shows the percentage and bar, pauses by keyboard (the partial file stays) and resumes by
mouse (the hub is asked for the rest only), and the model turns ready. Then a note records
with espeak-ng speech played into the journey's sound server, and its live text shows the
fixture model's sentence while it records. The hub runs as a program of its own on loopback
TLS (DUNMAR_SPEECH_HUB, DUNMAR_HUB_CA); it holds the weights back until released, so every
step sees the download under way however slowly the machine goes."""

import os
import re
import subprocess

import dunmar_journey as dj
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
        s.seed_settings({"onboarded": {"bool": True}})
        program_env = dict(env, DUNMAR_SPEECH_HUB=url, DUNMAR_HUB_CA=os.path.join(folder, "hub-ca.pem"))
        s.start(env=program_env, timeout=15)
        dj.focus_window(s)
        # The start-up fetch finds no listing: the model stays away.
        s.wait_diag(r"^модели: Whisper не скачался", timeout=30)

        s.find("Настройки", role="push button", timeout=15).click()
        s.find(contains="модель речи не скачана", timeout=10)
        s.screenshot("row")
        s.settled("Распознавание речи", "push button").click()
        start = s.find("Ещё раз", role="push button", timeout=10)
        s.find("Речь", role="label", timeout=5)

        # Start by mouse, the hub answering now.
        os.remove(os.path.join(folder, "closed"))
        start.click()
        pause = s.find("Пауза", role="push button", timeout=15)
        dj.wait_until("bytes arriving", lambda: part_size(s) > 0, 30)
        percent = s.find(contains="%", role="label", timeout=10, via="atspi")
        dj.check(re.fullmatch(r"\d{1,3}%", percent.name) is not None, "no percentage shown: %r" % percent.name)
        s.screenshot("downloading")

        # Pause by keyboard: the button the mouse pressed keeps the focus.
        s.key("Return")
        s.find("Продолжить", role="push button", timeout=15)
        paused_at = part_size(s)
        dj.check(paused_at > 0, "the partial file went with the pause")
        s.find(contains="модель речи на паузе", timeout=10)
        s.screenshot("paused")

        # Resume by mouse: the hub is asked for the rest only.
        s.find("Продолжить", role="push button").click()
        s.find("Пауза", role="push button", timeout=15)
        dj.wait_until("a Range request for the rest",
                      lambda: any(r.startswith("bytes=") and int(r[6:-1]) > 0 for r in weights_requests(folder)), 20)
        os.remove(os.path.join(folder, "hold"))
        s.find("Готово", role="label", timeout=90)
        s.find(contains="модель речи готова", timeout=10)
        dj.check(os.path.exists(s.support_path("whisper", "models", REPO, VARIANT, ".dunmar-complete")),
                 "the finished model is not marked complete")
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
