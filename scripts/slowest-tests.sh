#!/usr/bin/env bash
# Prints the slowest tests of the last ctest run in a build folder:
#   scripts/slowest-tests.sh <build> [count]
set -euo pipefail
build="${1:?build folder}"
count="${2:-10}"
log="$build/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "slowest-tests: no $log" >&2; exit 1; }
# scripts/test.sh runs the real-time tests apart, after the others' log is kept.
others="$build/Testing/Temporary/LastTest-others.log"
logs=("$log")
if [ -f "$others" ] && ! cmp -s "$others" "$log"; then
    logs+=("$others")
fi
echo "slowest $count tests:"
# LastTest.log names each test ("<n>/<m> Test: <name>") and ends it with its time.
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
     /^"[^"]*" end time:/ { }
     /^Test time = / { if (name != "") { printf "%8.1f s  %s\n", $4, name; name = "" } }' "${logs[@]}" \
    | sort -rn | head -n "$count"
