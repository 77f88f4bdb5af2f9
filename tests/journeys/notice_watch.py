#!/usr/bin/env python3
"""Watches a program's notices over AT-SPI and prints each as it appears.

    notice_watch.py <pid>

One line per notice that shows: "<CLOCK_MONOTONIC seconds>\t<its text>". A notice
lives about 2 s, shorter than a whole-tree walk may take on a loaded machine; the
session reads these lines so that a notice that came and went is still seen."""
import sys
import time

from dunmar_journey import Accessibility


def main():
    pid = int(sys.argv[1])
    a11y = Accessibility()
    shown = set()
    while True:
        app = a11y.application(pid)
        now = set(a11y.alerts(app)) if app is not None else set()
        stamp = time.monotonic()
        for name in sorted(now - shown):
            if name:
                sys.stdout.write("%.3f\t%s\n" % (stamp, name.replace("\n", " ")))
                sys.stdout.flush()
        shown = now
        # A notice shows for about 2 s: several looks catch it, and a look costs the program too.
        time.sleep(0.25)


if __name__ == "__main__":
    main()
