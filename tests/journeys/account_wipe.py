"""Erasing a device account, then deleting a signed-in account with "Удалить и данные
на этом устройстве" off and on, each against the test back end: after each, the
vault key is gone from the key store, the downloaded files, the sync folder and the
old diagnostics log are gone, no chat key of the old account is left in the
settings, the page reads "Войдите, чтобы ничего не потерять"; tasks and meetings
stay after an erase and after a delete with the switch off, and go with it on."""

import hashlib
import json
import os
import time

import dunmar_journey as dj
import plan_store

SINCE_2001 = 978307200
ACCOUNT_KEYS = {"chatKeyPins": {"map": {"acc-9": {"text": "AAAA"}}},
                "chatKeyPending": {"map": {"acc-9": {"text": "BBBB"}}},
                "pushToken": {"text": "token"}, "chatE2E.room": {"text": "x"}}


def settings(s):
    path = os.path.join(s.home, "data", "Dunmar", "Preferences", "ru.talvek.dunmar.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


VAULT_SERVICE = "ru.talvek.dunmar.vault"


def vault_account(s):
    """The account the vault holds a key for, from the setting the vault writes for it."""
    return next((k.split(".", 1)[1] for k in settings(s) if k.startswith("vaultRemoteKey.")), None)


def vault_item(s, account):
    name = hashlib.sha256(VAULT_SERVICE.encode() + b"\0" + account.encode()).hexdigest() + ".item"
    return s.support_path("keychain", name)


def seed_device_data(s, meeting):
    os.makedirs(s.support_path(), exist_ok=True)
    task = {"id": plan_store.new_id(), "title": "Позвонить Ивану", "source": "manual", "sourceLabel": "Дунмар",
            "due": "Без срока", "priority": 2, "done": False, "createdAt": time.time() - SINCE_2001 - 30,
            "isFresh": False, "dueSuggested": False}
    with open(s.support_path("tasks.json"), "w", encoding="utf-8") as f:
        json.dump([task], f, ensure_ascii=False)
    plan_store.seed(s, [meeting])


def seed_account_files(s):
    files = os.path.join(s.home, "cache", "Dunmar", "dunmar-files")
    os.makedirs(files, exist_ok=True)
    with open(os.path.join(files, "photo.jpg"), "wb") as f:
        f.write(b"\xff\xd8\xff")
    s.seed_settings(ACCOUNT_KEYS)


def start_signed_up(s, backend, registered_before):
    s.seed_settings({"cloudRootURL": {"text": backend.url}})
    seed_account_files(s)
    s.start(env=backend.program_env(), timeout=10)
    dj.wait_until("the device registered", lambda: [r for r in backend.requests("register")
                                                    if r["status"] == 200][registered_before:], 30)
    account = dj.wait_until("the vault's account", lambda: vault_account(s), 60)
    dj.wait_until("the vault key in the key store", lambda: os.path.exists(vault_item(s, account)), 60)
    dj.wait_until("the sync folder", lambda: os.path.isdir(s.support_path("sync")), 60)
    dj.focus_window(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.find("Профиль", role="push button", timeout=10).click()
    return account


def press_below(s, name):
    """The button of that name, once the page is scrolled to it (clicked where it comes to rest)."""
    s.scroll_until_shown(name)
    return s.find(name, role="push button", timeout=10, via="atspi")


def check_wiped(s, account, what):
    """What the wipe leaves, once the notice is up: the settings and the log reach the
    disk from the program's writer a moment after it, the page follows its model."""
    def left():
        return [k for k in settings(s) if k in ACCOUNT_KEYS or k.startswith("vaultRemoteKey.")]
    try:
        dj.wait_until("the account's keys gone from the settings", lambda: not left(), 10)
    except dj.JourneyError:
        raise dj.JourneyError("after %s the settings keep %r" % (what, left()))
    for gone, stays in ((lambda: not os.path.exists(vault_item(s, account)), "the vault key stays"),
                        (lambda: not os.path.exists(os.path.join(s.home, "cache", "Dunmar", "dunmar-files")),
                         "the downloaded files stay"),
                        (lambda: not os.path.exists(s.support_path("sync")), "the sync folder stays"),
                        (lambda: not any("запуск" in t for _, t in s.diag_lines()), "the old diag.log stays"),
                        (lambda: not s.find_all("Стереть мои данные в облаке", via="atspi")
                         and not s.find_all("Удалить аккаунт", via="atspi"), "the account section stays")):
        try:
            dj.wait_until("the end of: " + stays, gone, 10)
        except dj.JourneyError:
            raise dj.JourneyError("after %s %s" % (what, stays))
    s.scroll_until_shown("Войдите, чтобы ничего не потерять", notches=-3)


def device_data(s, meeting):
    tasks = [t["title"] for t in s.tasks_json() or []]
    meetings = [os.path.exists(p) for p in plan_store.files_of(s, meeting)]
    return tasks, meetings


def journey(s):
    meeting = plan_store.planning()
    seed_device_data(s, meeting)
    # Past the first run, the cloud and training questions answered.
    s.seed_settings({"onboarded": {"bool": True}, "cloudAIConsent": {"text": "device"}, "trainAsked": {"bool": True}})

    # A device account: erased; the device's records stay.
    devices = s.start_backend(lifetime=400, name="devices")
    account = start_signed_up(s, devices, 0)
    press_below(s, "Стереть мои данные в облаке").click()
    s.find("Стереть данные в облаке?", timeout=5)
    s.find("Стереть", role="push button", timeout=5).click()
    dj.check(s.notice("Данные в облаке стёрты", timeout=15), "no notice after the erase")
    dj.check([r for r in devices.requests("deleteAccount") if r["status"] == 200], "no deleteAccount")
    check_wiped(s, account, "the erase")
    dj.check(device_data(s, meeting) == (["Позвонить Ивану"], [True, True]), "the erase took device data")
    s.screenshot("erased")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # A signed-in account, the switch off: the device's records stay.
    accounts = s.start_backend(lifetime=400, name="accounts", signed_in=True)
    account = start_signed_up(s, accounts, 0)
    s.scroll_until_shown("Удалить аккаунт")
    switch = s.find("Удалить и данные на этом устройстве", timeout=10, via="atspi")
    switch.click()  # on by default, clicked where it comes to rest; the question below tells it is off now
    s.find("Удалить аккаунт", role="push button", timeout=5).click()
    s.find("Это нельзя отменить. Записи, задачи и планы на этом устройстве останутся.", timeout=5)
    s.find("Удалить аккаунт и данные в облаке", role="push button", timeout=5).click()
    dj.check(s.notice("Аккаунт удалён", timeout=15), "no notice after the delete")
    check_wiped(s, account, "the delete without device data")
    dj.check(device_data(s, meeting) == (["Позвонить Ивану"], [True, True]),
             "the delete with the switch off took device data")
    dj.check(s.stop() == 0, "the program did not end cleanly")

    # Again, the switch on (its default): tasks and meetings go too.
    account = start_signed_up(s, accounts, 1)
    press_below(s, "Удалить аккаунт").click()
    s.find("Это нельзя отменить. Задачи, заметки и совещания на этом устройстве тоже удалятся.", timeout=5)
    s.key("shift+Tab")  # from "Отмена" to the confirmation
    s.key("Return")
    dj.check(s.notice("Аккаунт удалён", timeout=15), "no notice after the second delete")
    check_wiped(s, account, "the delete with device data")
    dj.wait_until("the device data gone", lambda: device_data(s, meeting) == ([], [False, False]), 10)
    s.screenshot("deleted")
    dj.check(s.stop() == 0, "the program did not end cleanly")


dj.main(journey)
