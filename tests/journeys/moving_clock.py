"""A wall clock (faketime) that the journey moves while the program runs: its offset from
the real time lives in a file that libfaketime reads again once the real clock's whole
seconds have turned twice since it last read it. A move returns once that has passed, so
what the journey does next happens on the new time. (Read at every reading of the clock
instead, the file is parsed into libfaketime's shared state by every thread at once, and
now and then a reading comes out unfaked: a program's timer set from one fires at once.)
The monotonic clock stays real, so the program's timers keep their real pace, unless
`env` is asked to move it too. The test back end started with the same environment
keeps the same time, so signatures stay fresh."""

import datetime
import os
import time

import faketime


class MovingClock:
    def __init__(self, s, moment, zone="UTC"):
        """A clock that reads `moment` (aware) now, in the time zone `zone`."""
        self.path = os.path.join(s.root, "clock-offset")
        self.zone = zone
        self.offset = 0
        self.set(moment, settle=False)  # nothing reads it yet

    def env(self, real_monotonic=True):
        """The clock's environment; with `real_monotonic` false the monotonic clock
        moves with it, timers and all."""
        return faketime.env(real_monotonic, self.zone, FAKETIME_TIMESTAMP_FILE=self.path, FAKETIME_CACHE_DURATION="1")

    def now(self):
        return datetime.datetime.fromtimestamp(time.time() + self.offset, datetime.timezone.utc)

    def set(self, moment, settle=True):
        """From now on the clock reads `moment` and runs on from there."""
        self.offset = int(round(moment.timestamp() - time.time()))
        self._write("%+d\n" % self.offset, settle)

    def freeze(self, moment):
        """The clock stands at `moment` until it is set again (now() is then not its time)."""
        self._write(moment.astimezone(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S\n"), True)

    def _write(self, text, settle):
        temporary = self.path + ".new"
        with open(temporary, "w") as f:
            f.write(text)
        os.replace(temporary, self.path)
        written = time.time()
        # libfaketime reads the file again once the real second has turned twice.
        while settle and time.time() < int(written) + 2.1:
            time.sleep(0.05)

    def move(self, seconds, settle=True):
        """Moves the clock on by `seconds`; with `settle` false it returns at once, and
        the program sees the move within two seconds."""
        self.set(self.now() + datetime.timedelta(seconds=seconds), settle)
