#!/bin/sh
# Runs a test program in a network namespace that holds only loopback, so no
# packet can leave the machine. Where namespaces are refused the program runs
# as it is; its connections are then limited to loopback by their own setting.
if unshare -rn sh -c 'ip link set lo up' 2>/dev/null; then
    exec unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
echo "in-loopback-namespace: namespaces refused, running without one" >&2
exec "$@"
