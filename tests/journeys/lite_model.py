"""The on-device model from the test model hub: a variant is chosen, its download
started, paused and resumed on the settings page (by mouse and by keyboard), followed
from the progress pill, cut by a kill and resumed by the next start, and finally the
downloaded variant is removed. The hub runs as a program of its own on loopback TLS;
the program trusts its authority through DUNMAR_HUB_CA. Until the last step the hub
holds the download back (each request gets some way, then a byte at a time), so
every step sees it under way however slowly the machine goes."""

import json
import os
import re
import signal

import dunmar_journey as dj

REPO = "Vikhrmodels/Vikhr-YandexGPT-5-Lite-8B-it_MLX-4bit"
TITLE = "YandexGPT 5 Lite"


def start_hub(s):
    """The hub, holding the download back until release_hub()."""
    folder = os.path.join(s.root, "hub")
    os.makedirs(folder)
    open(os.path.join(folder, "hold"), "w").close()
    hub = s._helper("lite-hub", [os.environ["DUNMAR_LITE_HUB"], "--dir", folder, "--seconds", "10",
                                 "--hold", os.path.join(folder, "hold")])
    dj.wait_until("the test hub's address", lambda: os.path.exists(os.path.join(folder, "hub-url")), 20)
    with open(os.path.join(folder, "hub-url")) as f:
        url = f.read().strip()
    return hub, folder, url


def release_hub(folder):
    os.remove(os.path.join(folder, "hold"))


def hub_log(folder):
    try:
        with open(os.path.join(folder, "hub-log.txt"), encoding="utf-8") as f:
            return [line.rstrip("\n").split("\t") for line in f if line.strip()]
    except FileNotFoundError:
        return []


def weights_requests(folder):
    return [rng for path, rng in hub_log(folder) if path == "/%s/resolve/main/model.safetensors" % REPO]


def seed_settings(s, url):
    prefs = s.support_path("Preferences")
    os.makedirs(prefs, exist_ok=True)
    with open(os.path.join(prefs, "ru.talvek.dunmar.json"), "w") as f:
        json.dump({"onboarded": {"bool": True}, "liteHost": {"text": url}}, f)


def settings_value(s, key):
    text = s.read("Preferences", "ru.talvek.dunmar.json")
    return json.loads(text).get(key) if text else None


def stored(s, what, key, check):
    """Waits for the settings file to hold what the window already shows: the program
    writes it on a thread of its own, after the change."""
    dj.wait_until(what, lambda: check(settings_value(s, key)), 5)


def part_size(s):
    path = s.support_path("lite", "models", REPO, "model.safetensors.part")
    return os.path.getsize(path) if os.path.exists(path) else 0


def downloading(s, timeout=10):
    return s.find("Остановить", role="push button", timeout=timeout)


def open_from_pill(s, timeout=15):
    """Taps the progress pill once it has settled; the model page must come up."""
    pill = s.find(contains="Дунмар Лайт скач", role="push button", timeout=timeout).at_rest()  # it slides open
    s.screenshot("pill")
    pill.click()
    s.find(contains="Модель, которая думает", timeout=20)


def open_lite_page(s):
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Дунмар Лайт", role="push button", timeout=5).click()
    s.find(contains="Модель, которая думает", timeout=5)


def journey(s):
    hub, folder, url = start_hub(s)
    seed_settings(s, url)
    env = {"DUNMAR_HUB_CA": os.path.join(folder, "hub-ca.pem")}
    s.start(timeout=10, env=env)
    dj.focus_window(s)
    open_lite_page(s)

    # Choose a variant by mouse; the row turns checked and the offer names its size.
    s.find(TITLE, role="push button", timeout=5).click()
    s.find(contains="Скачать · 4,5 ГБ", timeout=5)
    dj.wait_until("the choice stored", lambda: settings_value(s, "liteVariant") == {"text": "yandex"}, 5)
    s.screenshot("chosen")

    # Start by keyboard: from the chosen row, Tab reaches the download button.
    s.key("Tab")
    s.key("Return")
    downloading(s)
    dj.wait_until("bytes arriving", lambda: part_size(s) > 0, 15)
    percent = s.find(contains="%", role="label", timeout=5, via="atspi")
    dj.check(re.fullmatch(r"\d{1,2}%", percent.name) is not None, "no percentage shown: %r" % percent.name)
    s.screenshot("downloading")

    # Pause by mouse: the offer comes back and the partial file stays.
    downloading(s).click()
    s.find(contains="Скачать · 4,5 ГБ", timeout=5)
    paused_at = part_size(s)
    dj.check(paused_at > 0, "the partial file went with the pause")
    stored(s, "the paused download no longer pending", "litePending", lambda v: v is None)

    # Resume by mouse: the hub is asked for the rest only.
    s.find(contains="Скачать · 4,5 ГБ", role="push button").click()
    downloading(s)
    dj.wait_until("a Range request for the rest",
                  lambda: any(r.startswith("bytes=") and int(r[6:-1]) > 0 for r in weights_requests(folder)), 10)

    # The pill on the main screen follows the download and leads back to the page.
    s.find("Дунмар", role="push button").click()
    open_from_pill(s)
    downloading(s)

    # A kill mid-download; the next start resumes from the partial file.
    dj.wait_until("more bytes", lambda: part_size(s) > paused_at, 15)
    os.kill(s.program.pid, signal.SIGKILL)
    s.program.process.wait(5)
    killed_at = part_size(s)
    dj.check(killed_at > 0, "no partial file after the kill")
    requests_before = len(weights_requests(folder))
    s.start(timeout=10, env=env)
    dj.focus_window(s)
    dj.wait_until("the resumed request", lambda: len(weights_requests(folder)) > requests_before, 15)
    resumed = weights_requests(folder)[-1]
    dj.check(resumed.startswith("bytes=") and int(resumed[6:-1]) > 0,
             "the next start fetched from the beginning: %r" % resumed)
    open_from_pill(s)
    # Held until now, so that each step above saw the download under way.
    release_hub(folder)
    s.find(contains="Скачана · работает без интернета", timeout=90)
    stored(s, "the variant marked complete", "liteComplete-yandex", lambda v: v == {"bool": True})
    stored(s, "the finished download no longer pending", "litePending", lambda v: v is None)
    dj.check(s.gone("Дунмар Лайт скач"), "the pill stayed after the download")
    s.screenshot("downloaded")

    # Remove: the variant's files go and the offer returns.
    remove = s.find(contains="Удалить модель · освободит 4,5 ГБ", role="push button", timeout=5)
    remove.click()
    s.find(contains="Скачать · 4,5 ГБ", timeout=5)
    dj.wait_until("the files gone",
                  lambda: not os.path.exists(s.support_path("lite", "models", REPO)), 5)
    stored(s, "the removed variant no longer marked complete", "liteComplete-yandex",
           lambda v: v in (None, {"bool": False}))
    s.screenshot("removed")


if __name__ == "__main__":
    dj.main(journey)
