"""Борис sends Анна files, sealed by the peer tool with the program's own code. "Смета.pdf"
shows as the row "Смета.pdf · 48 КБ" in two messages of the same stored file; a click on
the first downloads it (one "fileGet"), opens the program's PDF preview "Просмотр", and
the second opens without another download; "Сохранить как…" asks the desktop's file
chooser (a stand-in portal) and writes the same bytes where it says. A
shell script opens as text, is never offered "Открыть в программе" and is saved without
the executable bit. A square photo shows square. After a restart the photo and the PDF
come from "dunmar-files" with no storage request."""

import os
import stat
import struct
import zlib

import chat_people as cp
import dunmar_journey as dj
import portal_server

PDF_NAME = "Смета.pdf"
PDF_SIZE = 48213          # "48 КБ": 48.213 thousand bytes, whole
PDF_ROW = "Смета.pdf · 48 КБ"
SCRIPT_NAME = "run.sh"
SCRIPT = b"#!/bin/sh\necho \"\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\"\n"  # 30 bytes
SCRIPT_ROW = "run.sh · 30 байт"
PHOTO_NAME = "photo.png"


def pdf_bytes(size):
    """A one-page PDF of exactly `size` bytes: the page's content stream is padded."""
    def build(pad):
        content = b"BT /F1 24 Tf 72 720 Td (Smeta) Tj ET\n" + b" " * pad
        objects = [
            b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
            b" /Resources << /Font << /F1 5 0 R >> >> >>",
            b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        ]
        out = b"%PDF-1.4\n"
        offsets = []
        for i, body in enumerate(objects, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
        for o in offsets:
            out += b"%010d 00000 n \n" % o
        out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
        return out
    first = build(0)
    pad = size - len(first)
    for extra in range(pad - 16, pad + 16):  # the /Length and offsets grow by a digit or so
        candidate = build(max(extra, 0))
        if len(candidate) == size:
            return candidate
    raise AssertionError("no PDF of %d bytes" % size)


def png_bytes(width, height):
    """A plain RGB picture of one colour."""
    row = b"\x00" + b"\x40\x80\xc0" * width
    data = zlib.compress(row * height)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def file_rows(s, text):
    return [e for e in s.find_all(text, role="push button", via="atspi") if e.rect.w and e.rect.h]


def gets(backend, key):
    return [r for r in backend.requests("fileGet") if r["body"].get("key") == key]


def open_preview(s, row):
    row.click()
    return s.find("Просмотр", timeout=30, via="atspi")


def close_preview(s):
    s.key("Escape")
    dj.wait_until("the preview closed", lambda: not s.find_all("Просмотр", via="atspi"), 10)


def save_from_preview(s, portal, name):
    """"Сохранить как…" of the open preview: the desktop's file chooser (the stand-in
    portal) is asked with the offered name in the documents folder and keeps both;
    returns the saved path."""
    asked = len(portal.asked())
    s.find("Сохранить как…", role="push button", timeout=10).click()
    dj.check(not s.find_all("Открыть в программе", via="atspi") or name != SCRIPT_NAME,
             "the share sheet offers to run %s" % name)
    question = dj.wait_until("the file chooser asked", lambda: portal.asked()[asked:] or None, 10)[0]
    dj.check(question["name"] == name and question["folder"] == os.path.join(s.user_home, "Documents"),
             "the chooser was asked %r" % question)
    path = os.path.join(s.user_home, "Documents", name)
    dj.wait_until("the saved " + name, lambda: os.path.exists(path) and os.path.getsize(path) > 0, 10)
    return path


def square_photo(s):
    """The photo bubble once its picture shows: square (the placeholder is 220 × 160)."""
    def found():
        for e in s.find_all("Фото", role="push button", via="atspi"):
            if e.rect.w and e.rect.h and abs(e.rect.w - e.rect.h) <= 2:
                return e
        return None
    return dj.wait_until("the square photo", found, 30)


def journey(s):
    backend, boris = cp.start(s)
    portal = portal_server.FileChooser(s)
    room = boris.open_room(cp.NICK)
    cp.first_look(s, backend)
    os.makedirs(os.path.join(s.user_home, "Documents"), exist_ok=True)

    pdf = pdf_bytes(PDF_SIZE)
    dj.check(len(pdf) == PDF_SIZE, "the PDF has %d bytes" % len(pdf))
    pdf_path = write(os.path.join(s.root, "smeta.pdf"), pdf)
    sent = boris.send_file(room, pdf_path, PDF_NAME)
    pdf_key = sent["key"]
    boris.send_file(room, None, PDF_NAME, again=pdf_key)
    # What the back end holds: "e2e.bin", not the PDF, the record naming no file and no key.
    peer_copy = os.path.join(s.root, "peer-smeta.pdf")
    opened = boris.open_file(room, sent["id"], peer_copy)
    with open(peer_copy, "rb") as f:
        dj.check(f.read() == pdf, "the peer's opened copy differs")
    dj.check(opened["storedName"] == "e2e.bin" and opened["sealed"] and not opened["recordHasKey"]
             and opened["recordName"] == "🔒" and opened["name"] == PDF_NAME and opened["size"] == PDF_SIZE
             and opened["storedDiffers"],
             "the peer opened %r" % opened)
    before = len(gets(backend, pdf_key))

    cp.open_list(s)
    cp.row(s, "Борис").click()
    rows = dj.wait_until("two rows %r" % PDF_ROW, lambda: (lambda r: r if len(r) == 2 else None)(
        file_rows(s, PDF_ROW)), 30)
    dj.check(len(gets(backend, pdf_key)) == before, "a file row downloaded before a click")
    s.screenshot("rows")

    # The first row: one download, the PDF preview.
    open_preview(s, rows[0])
    s.find("Страниц: 1", timeout=30, via="atspi")
    dj.check(len(gets(backend, pdf_key)) == before + 1, "fileGet ran %d times" % (len(gets(backend, pdf_key)) - before))
    s.screenshot("pdf-preview")
    saved = save_from_preview(s, portal, PDF_NAME)
    with open(saved, "rb") as f:
        dj.check(f.read() == pdf, "the saved PDF differs")
    close_preview(s)

    # The second row of the same file opens without a second download, by mouse and
    # (the focus back on it) by Return.
    rows = file_rows(s, PDF_ROW)
    open_preview(s, rows[1])
    s.find("Страниц: 1", timeout=30, via="atspi")
    close_preview(s)
    s.key("Return")
    s.find("Просмотр", timeout=30, via="atspi")
    s.find("Страниц: 1", timeout=30, via="atspi")
    dj.check(len(gets(backend, pdf_key)) == before + 1, "the second row downloaded again")
    close_preview(s)

    # A shell script: shown as text, never offered to run, saved without the executable bit.
    script_path = write(os.path.join(s.root, "run.sh"), SCRIPT)
    os.chmod(script_path, 0o755)
    boris.send_file(room, script_path, SCRIPT_NAME)
    script_row = dj.wait_until("the row %r" % SCRIPT_ROW, lambda: next(iter(file_rows(s, SCRIPT_ROW)), None), 30)
    open_preview(s, script_row)
    s.find("Текст файла", timeout=10, via="atspi")
    dj.check(not s.find_all("Открыть в программе", via="atspi"), "the preview offers to run the script")
    saved = save_from_preview(s, portal, SCRIPT_NAME)
    dj.check(not s.find_all("Открыть в программе", via="atspi"), "the share sheet offers to run the script")
    with open(saved, "rb") as f:
        dj.check(f.read() == SCRIPT, "the saved script differs")
    mode = os.stat(saved).st_mode
    dj.check(not mode & (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH), "the saved script is executable: %o" % mode)
    close_preview(s)

    # A square photo shows square once its thumbnail is in.
    photo_path = write(os.path.join(s.root, PHOTO_NAME), png_bytes(600, 600))
    photo = boris.send_file(room, photo_path, PHOTO_NAME)
    dj.check(photo["key"].endswith("/e2e.bin"), "the photo was stored as %r" % photo["key"])
    square_photo(s)
    s.screenshot("photo")

    # After a restart both come from "dunmar-files": no storage request at all.
    dj.check(s.stop() == 0, "the program did not end cleanly")
    files_before = len(backend.requests("fileGet"))
    s.start(env=backend.program_env(), timeout=15)
    cp.open_list(s)
    cp.row(s, "Борис").click()
    square_photo(s)
    rows = dj.wait_until("the rows again", lambda: (lambda r: r if len(r) == 2 else None)(file_rows(s, PDF_ROW)), 30)
    open_preview(s, rows[0])
    s.find("Страниц: 1", timeout=30, via="atspi")
    close_preview(s)
    dj.check(len(backend.requests("fileGet")) == files_before,
             "the restart asked storage %d times" % (len(backend.requests("fileGet")) - files_before))
    s.screenshot("restarted")


dj.main(journey)
