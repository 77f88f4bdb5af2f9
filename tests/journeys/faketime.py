"""The environment that runs a process on libfaketime's clock."""

import os

LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def env(real_monotonic=True, zone=None, **settings):
    """libfaketime loaded with `settings` (FAKETIME=…, or FAKETIME_TIMESTAMP_FILE=… and
    its kin), in the time zone `zone` when one is given. With `real_monotonic` only the
    wall clock is faked and the program's timers keep their real pace; libfaketime's
    own mending of waits on the monotonic clock is then turned off, since on a real
    monotonic clock it ends every timed wait at once and a thread that waits in a loop
    spins on a core."""
    out = {"LD_PRELOAD": LIBRARY,
           # A sanitizer build refuses to start with a library loaded before its own.
           "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))}
    if real_monotonic:
        out.update(FAKETIME_DONT_FAKE_MONOTONIC="1", FAKETIME_FORCE_MONOTONIC_FIX="0")
    if zone:
        out["TZ"] = zone
    out.update(settings)
    return out
