#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (offscreen; tests that
# need a D-Bus session start their own; journeys start their own X display).
# Arguments go to ctest: scripts/test.sh -L journey runs the journeys only.
#
# The tree is built once and every test runs there: as Debug in build/
# ($DUNMAR_BUILD_DIR), or, with CI=true or DUNMAR_SANITIZE=1, with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# ($DUNMAR_ASAN_BUILD_DIR). CI then also runs the libFuzzer programs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
started=$(date +%s)
"$root/scripts/install-deps.sh"

cores=$(nproc)
user_scale="${DUNMAR_JOURNEY_SCALE:-}"
# Line tables only (enough for sanitizer reports and backtraces); the views are
# compiled by the QML engine at run time, not ahead of time; the areas are
# shared libraries, so that the test programs do not each carry the tree.
common=(-DDUNMAR_BENCH=OFF -DDUNMAR_QML_CACHEGEN=OFF -DDUNMAR_SHARED_LIBS=ON
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
if [ "${CI:-}" = "true" ]; then
    # A CI machine builds from a clean clone: no compiler cache to fill.
    export CCACHE_DISABLE=1
elif command -v ccache >/dev/null; then
    common+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Journeys each run an X server, a software renderer and the program. With
# the desktop's animations off they spend much of their time waiting on the
# program's timers: three per five cores at once (ctest's resource groups),
# which the whole set has passed at beside other builds (load 30 on 15
# cores). Their deadlines scale with the load: the run's own tests fill
# every core (more than that on a small machine, below), on top of whatever
# load the run meets, and the sanitizers slow everything down again.
# On a small machine so few journeys would leave the cores idle much of the
# time: a journey keeps under half a core busy (on 2 cores, three at once kept
# 1.6 cores busy, and their slots, not the cores, set the tests' time). At
# least four, and one more test beside them.
journeys=$(( cores * 3 / 5 ))
[ "$journeys" -lt 4 ] && journeys=4
tests_at_once=$cores
[ "$tests_at_once" -le "$journeys" ] && tests_at_once=$(( journeys + 1 ))
# The real-time capture tests' timing holds with a few of them at once.
realtime=$(( cores / 4 ))
[ "$realtime" -lt 1 ] && realtime=1
[ "$realtime" -gt 4 ] && realtime=4

# Sets $cpu to the CPU seconds (user and system) of every process this script has
# waited for, the build's and the tests' with all they started: what fewer cores
# would have to share. `times` reports on this shell only outside a subshell, so it
# writes to a file here and is read there.
cpu_seconds() {
    times > "$folder/times"
    cpu=$(awk 'NR == 2 { s = 0; for (i = 1; i <= NF; ++i) { split($i, p, "m"); s += p[1] * 60 + p[2] } printf "%d", s }' "$folder/times")
    rm -f "$folder/times"
}

# build <folder> <sanitize 0|1>: configures (again only when the time limits'
# factor changes) and builds.
build() {
    local folder="$1" sanitize="$2" load scale timeout_scale cached
    local configure=("${common[@]}")
    # The load average counts the whole machine; a run held to some of its
    # cores (taskset) takes their share of it.
    load=$(awk -v cores="$cores" -v all="$(nproc --all)" '{ printf "%.2f", $1 * cores / all }' /proc/loadavg)
    scale=$(awk -v load="$load" -v cores="$cores" -v tests="$tests_at_once" -v san="$sanitize" \
        'BEGIN { s = 1 + tests / cores + load / cores; if (san) s *= 2; printf "%.1f", s }')
    export DUNMAR_JOURNEY_SCALE="${user_scale:-$scale}"
    timeout_scale=$(awk -v s="$DUNMAR_JOURNEY_SCALE" 'BEGIN { printf "%d", (s < 1) ? 1 : s + 0.999 }')
    configure+=(-DDUNMAR_TIMEOUT_SCALE="$timeout_scale")
    if [ "$sanitize" = 1 ]; then
        # Every check of both sanitizers but UndefinedBehaviorSanitizer's pointer
        # arithmetic one: a fifth of the areas' compile, and a pointer that has
        # overflowed is out of bounds where it is used, which AddressSanitizer reports.
        local flags="-O1 -fsanitize=address,undefined -fno-sanitize=pointer-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
        configure+=(-DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
            -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
            -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined")
    fi
    cached=$(sed -n 's/^DUNMAR_TIMEOUT_SCALE:[A-Z]*=//p' "$folder/CMakeCache.txt" 2>/dev/null || true)
    if [ ! -f "$folder/build.ninja" ] || [ "$cached" != "$timeout_scale" ]; then
        cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${configure[@]}" >/dev/null
    fi
    cmake --build "$folder" --parallel "$cores"
    echo "test.sh: $folder: $cores cores, load $load, $journeys journeys at once, deadlines x$DUNMAR_JOURNEY_SCALE"
}

# run <folder> [ctest arguments]
run() {
    local folder="$1"; shift
    local spec="$folder/ctest-resources.json"
    printf '{"version":{"major":1,"minor":0},"local":[{"journey":[{"id":"0","slots":%d}]}]}\n' "$journeys" > "$spec"
    local status=0 temporary="$folder/Testing/Temporary"
    (cd "$folder" && QT_QPA_PLATFORM=offscreen \
        ctest --output-on-failure --parallel "$tests_at_once" --resource-spec-file "$spec" -LE realtime "$@") || status=$?
    [ -f "$temporary/LastTest.log" ] && cp "$temporary/LastTest.log" "$temporary/LastTest-others.log"
    # Real-time capture last, on a machine the other tests have left: a few at once.
    (cd "$folder" && QT_QPA_PLATFORM=offscreen \
        ctest --output-on-failure --parallel "$realtime" --no-tests=ignore -L realtime "$@") || status=$?
    return "$status"
}

status=0
if [ "${CI:-}" = "true" ] || [ "${DUNMAR_SANITIZE:-}" = "1" ]; then
    folder="${DUNMAR_ASAN_BUILD_DIR:-$root/build-asan}"
    sanitize=1
    # Leaks are not checked: the only ones reported are in Qt's QML engine
    # (view tests). Findings in libraries we do not build go in the suppressions.
    # A block's allocation and release are recorded two frames deep: the QML
    # engine's allocations come from so many different stacks that recording them
    # whole took two thirds of a view test's time. Run a failing test again with
    # malloc_context_size=30 for the whole stacks.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:malloc_context_size=2:suppressions=$root/scripts/asan.supp"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp"
else
    folder="${DUNMAR_BUILD_DIR:-$root/build}"
    sanitize=0
fi
# The outside references' virtual environment (some gigabytes from PyPI) is
# made while the tree builds; the tests that need it wait for it
# (scripts/nn-reference.sh, ctest's nn_reference_setup).
mkdir -p "$folder"
# A full disk fails tests far from its cause: the room left is on record.
room() { df -Pm "$folder" | awk 'NR == 2 { printf "%.1f GB free", $4 / 1024 }'; }
echo "test.sh: $(room) at the start"
"$root/scripts/reference-env.sh" "$folder" > "$folder/reference-env.log" 2>&1 &
build "$folder" "$sanitize"
built=$(date +%s)
cpu_seconds
build_cpu=$cpu

# CI also runs the libFuzzer programs, on a machine that has clang. They are
# built while the tests run, on the cores the journeys leave idle (at the
# lowest priority, so the tests keep theirs). With 8 cores or more they also
# run there, two minutes each since they share those cores; with fewer, so
# few cores are left that an input could outlast the fuzzers' time limit,
# they run half a minute each after the tests, a core each.
fuzz=0
if [ "${CI:-}" = "true" ] && command -v clang++ >/dev/null; then
    fuzz=1
    fuzz_log="$folder/fuzz-build.log"
    fuzz_run_log="$folder/fuzz-run.log"
    rm -f "$fuzz_run_log"
    if [ "$cores" -ge 8 ]; then
        (nice -n 19 "$root/scripts/fuzz.sh" --build-only > "$fuzz_log" 2>&1 &&
         nice -n 19 "$root/scripts/fuzz.sh" 120 > "$fuzz_run_log" 2>&1) &
    else
        nice -n 19 "$root/scripts/fuzz.sh" --build-only > "$fuzz_log" 2>&1 &
    fi
    fuzz_job=$!
fi

run "$folder" "$@" || status=$?
finished=$(date +%s)
cpu_seconds
echo "test.sh: build $((built - started)) s (CPU $build_cpu s), its tests $((finished - built)) s (CPU $((cpu - build_cpu)) s)"
"$root/scripts/slowest-tests.sh" "$folder" 10 || true

if [ "$fuzz" = 1 ]; then
    fuzz_status=0
    wait "$fuzz_job" || fuzz_status=$?
    if [ "$cores" -lt 8 ] && [ "$fuzz_status" = 0 ]; then
        "$root/scripts/fuzz.sh" 30 > "$fuzz_run_log" 2>&1 || fuzz_status=$?
    fi
    if [ ! -f "$fuzz_run_log" ]; then
        status=1
        echo "test.sh: the libFuzzer programs did not build:"
        tail -n 40 "$fuzz_log"
    else
        tail -n 1 "$fuzz_log"
        cat "$fuzz_run_log"
        [ "$fuzz_status" = 0 ] || status=1
    fi
fi
echo "test.sh: all $(( $(date +%s) - started )) s, $(room) at the end (build folder $(du -sm "$folder" | cut -f1) MB)"
exit "$status"
