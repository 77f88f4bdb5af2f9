"""Builds the .deb with CPack, unpacks it into a scratch root and checks what a
desktop needs of it: the files in place, the validators clean on the installed
files, and the installed program starting and quitting on SIGTERM."""

import argparse
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
ID = "ru.talvek.dunmar"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def build_package(build, out):
    p = run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake")], cwd=build)
    if p.returncode != 0:
        sys.exit("cpack failed:\n" + p.stdout + p.stderr)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    if len(debs) != 1:
        sys.exit("cpack made %r" % debs)
    return os.path.join(out, debs[0])


def check_control(deb, version):
    info = run(["dpkg-deb", "--field", deb, "Package", "Version", "Depends"]).stdout
    check(re.search(r"^Package: dunmar$", info, re.M), "package name: " + info)
    check(re.search(r"^Version: %s$" % re.escape(version), info, re.M), "package version: " + info)
    check(re.search(r"libqt6quick6", info), "Depends lacks the Qt Quick library: " + info)
    check(re.search(r"qml6-module-qtquick\b", info), "Depends lacks the QML modules: " + info)
    check(re.search(r"libopenblas0\b", info), "Depends lacks OpenBLAS, which the speech engine loads: " + info)


def check_files(root, agent_script):
    usr = os.path.join(root, "usr")
    binary = os.path.join(usr, "bin", "dunmar")
    check(os.access(binary, os.X_OK), "usr/bin/dunmar missing or not executable")

    desktop = os.path.join(usr, "share/applications", ID + ".desktop")
    p = run(["desktop-file-validate", desktop])
    check(p.returncode == 0 and not (p.stdout + p.stderr).strip(),
          "desktop-file-validate: " + p.stdout + p.stderr)

    metainfo = os.path.join(usr, "share/metainfo", ID + ".metainfo.xml")
    p = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
    check(p.returncode == 0, "appstreamcli validate: " + p.stdout + p.stderr)

    icons = os.path.join(usr, "share/icons/hicolor")
    svg = os.path.join(icons, "scalable/apps", ID + ".svg")
    check(os.path.isfile(svg) and "<svg" in open(svg).read(), "no scalable icon")
    for size in ICON_SIZES:
        png = os.path.join(icons, "%dx%d/apps" % (size, size), ID + ".png")
        check(os.path.isfile(png) and png_size(png) == (size, size),
              "icon %dx%d: %s" % (size, size, png_size(png) if os.path.isfile(png) else "missing"))

    # The agent script the connect command fetches, as the tree holds it.
    script = os.path.join(usr, "share/dunmar/agent/dunmar-agent.mjs")
    check(os.path.isfile(script) and not os.access(script, os.X_OK)
          and open(script, "rb").read() == open(agent_script, "rb").read(),
          "share/dunmar/agent/dunmar-agent.mjs missing, executable or not the tree's script")

    service = os.path.join(usr, "share/dbus-1/services", ID + ".service")
    text = open(service).read() if os.path.isfile(service) else ""
    check("[D-BUS Service]" in text and re.search(r"^Name=%s$" % re.escape(ID), text, re.M)
          and re.search(r"^Exec=/usr/bin/dunmar$", text, re.M), "D-Bus service file: %r" % text)
    return binary


def start_installed(binary, scratch):
    """Starts the unpacked program once (offscreen, its own home and session bus)."""
    home = os.path.join(scratch, "home")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
           "DUNMAR_HOME": os.path.join(scratch, "dunmar-home"), "QT_QPA_PLATFORM": "offscreen",
           "XDG_RUNTIME_DIR": home,
           # The release feed: a closed port on loopback, so that the start reaches no web host.
           "DUNMAR_UPDATE_FEED": "https://127.0.0.1:9/linux/latest.json"}
    os.makedirs(home, mode=0o700)
    log = os.path.join(env["DUNMAR_HOME"], "data", "Dunmar", "diag.log")
    p = subprocess.Popen(["dbus-run-session", "--", binary], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, start_new_session=True)
    end = time.monotonic() + 20
    started = False
    while time.monotonic() < end and p.poll() is None:
        if os.path.exists(log) and re.search(r"^\S+ запуск$", open(log, encoding="utf-8").read(), re.M):
            started = True
            break
        time.sleep(0.1)
    check(started, "the installed program wrote no start line to diag.log")
    # SIGTERM to the program itself; dbus-run-session ends with it.
    for pid in run(["pgrep", "-P", str(p.pid)]).stdout.split():
        try:
            if os.readlink("/proc/%s/exe" % pid) == os.path.realpath(binary):
                os.kill(int(pid), signal.SIGTERM)
        except OSError:
            pass
    try:
        output = p.communicate(timeout=15)[0].decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        output = p.communicate()[0].decode("utf-8", "replace")
        check(False, "the installed program did not quit on SIGTERM")
    check(p.returncode == 0, "the installed program ended with %s:\n%s" % (p.returncode, output[-2000:]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--agent-script", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="dunmar-package-") as scratch:
        deb = build_package(args.build, os.path.join(scratch, "out"))
        print("built " + os.path.basename(deb))
        check_control(deb, args.version)
        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg", "-x", deb, root], check=True)
        binary = check_files(root, args.agent_script)
        if not failures:
            start_installed(binary, scratch)
    if failures:
        sys.exit("%d check(s) failed" % len(failures))
    print("package: all checks passed")


main()
