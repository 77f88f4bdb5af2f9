"""A relay between a Wayland client and the compositor that adds, to each screen copy
frame (zwlr_screencopy_frame_v1) the compositor offers in shared memory only, the
event that names a DMA-BUF of the same format; everything else passes as it is, file
descriptors included.

xdg-desktop-portal-wlr 0.7 refuses to cast from a compositor whose frames name no
DMA-BUF format, as sway's software renderer on a machine without a GPU does; with
no GPU of its own and no DMA-BUF formats offered by the compositor, it then casts
from shared memory, which it would have done anyway.
Run: wayland_relay.py LISTEN_PATH COMPOSITOR_PATH"""

import array
import os
import select
import socket
import struct
import sys
import threading

SCREENCOPY = b"zwlr_screencopy_manager_v1"
# zwlr_screencopy_frame_v1's events.
BUFFER, READY, FAILED, LINUX_DMABUF, BUFFER_DONE = 0, 2, 3, 5, 6
# wl_shm's two formats that are not their DRM four-character codes.
SHM_TO_DRM = {0: 0x34325241, 1: 0x34325258}
MAX_FDS = 28


def receive(sock):
    fds = array.array("i")
    data, ancillary, _, _ = sock.recvmsg(65536, socket.CMSG_SPACE(MAX_FDS * fds.itemsize))
    for level, kind, payload in ancillary:
        if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
            fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
    return data, list(fds)


def send(sock, data, fds):
    try:
        if fds:
            sock.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))])
        else:
            sock.sendall(data)
    finally:
        for fd in fds:
            os.close(fd)


class Connection:
    def __init__(self, client, compositor_path):
        self.client = client
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.connect(compositor_path)
        self.registries = set()
        self.globals = {}    # global name -> interface
        self.managers = set()
        self.frames = {}     # frame id -> (DRM format, width, height) of its shared memory, or None
        self.up = b""    # client to compositor, not yet whole messages
        self.down = b""  # compositor to client

    def _messages(self, buffer):
        out = []
        while len(buffer) >= 8:
            obj, word = struct.unpack_from("=II", buffer)
            size = word >> 16
            if size < 8 or len(buffer) < size:
                break
            out.append((obj, word & 0xFFFF, buffer[:size]))
            buffer = buffer[size:]
        return out, buffer

    def from_client(self, data):
        messages, self.up = self._messages(self.up + data)
        for obj, opcode, msg in messages:
            if obj == 1 and opcode == 1:  # wl_display.get_registry
                self.registries.add(struct.unpack_from("=I", msg, 8)[0])
            elif obj in self.registries and opcode == 0:  # wl_registry.bind
                name, length = struct.unpack_from("=II", msg, 8)
                at = 16 + length + (-length % 4)
                if self.globals.get(name) == SCREENCOPY:
                    self.managers.add(struct.unpack_from("=I", msg, at + 4)[0])
            elif obj in self.managers and opcode in (0, 1):  # capture_output, capture_output_region
                self.frames[struct.unpack_from("=I", msg, 8)[0]] = None
        return b"".join(m for _, _, m in messages)

    def from_server(self, data):
        messages, self.down = self._messages(self.down + data)
        out = []
        for obj, opcode, msg in messages:
            if obj in self.registries and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("=II", msg, 8)
                self.globals[name] = msg[16:16 + length - 1]
            elif obj in self.frames:
                if opcode == BUFFER:
                    shm, width, height = struct.unpack_from("=III", msg, 8)
                    self.frames[obj] = (SHM_TO_DRM.get(shm, shm), width, height)
                elif opcode == LINUX_DMABUF:
                    self.frames[obj] = None
                elif opcode == BUFFER_DONE and self.frames[obj]:
                    out.append(struct.pack("=II", obj, (20 << 16) | LINUX_DMABUF) + struct.pack("=III", *self.frames[obj]))
                elif opcode in (READY, FAILED):
                    del self.frames[obj]
            out.append(msg)
        return b"".join(out)

    def run(self):
        try:
            while True:
                ready, _, _ = select.select([self.client, self.server], [], [])
                for sock in ready:
                    data, fds = receive(sock)
                    if not data and not fds:
                        return
                    if sock is self.client:
                        send(self.server, self.from_client(data), fds)
                    else:
                        send(self.client, self.from_server(data), fds)
        except OSError:
            return
        finally:
            self.client.close()
            self.server.close()


def main():
    listen_path, compositor_path = sys.argv[1], sys.argv[2]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(listen_path)
    listener.listen(8)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=Connection(client, compositor_path).run, daemon=True).start()


if __name__ == "__main__":
    main()
