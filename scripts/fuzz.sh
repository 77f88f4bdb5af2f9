#!/usr/bin/env bash
# Builds the libFuzzer programs of tests/fuzz with clang in build-fuzz/
# ($DUNMAR_FUZZ_BUILD_DIR) and runs every one of them for the given seconds
# (default 60), all at once (at most one per core), each from its seeds in
# tests/fuzz/seeds/<name>/ and its own corpus in build-fuzz/corpus/<name>/.
# Fails when one of them finds a crash, a leak or a hang; the input is kept
# in build-fuzz/crashes/ and named in the output.
#   scripts/fuzz.sh --build-only   builds the programs and runs none.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_only=0
if [ "${1:-}" = "--build-only" ]; then
    build_only=1
    shift
fi
seconds="${1:-60}"
# A fixed seed ($DUNMAR_FUZZ_SEED) makes a run take the same path through
# the inputs as the last one on a machine as fast; 0 draws a new one.
seed="${DUNMAR_FUZZ_SEED:-1}"
started=$(date +%s)
"$root/scripts/install-deps.sh"

build="${DUNMAR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cores=$(nproc)
configure=(-DDUNMAR_FUZZ=ON -DDUNMAR_TESTS=OFF -DDUNMAR_BENCH=OFF -DDUNMAR_QML_CACHEGEN=OFF
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
    -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
if [ "${CI:-}" = "true" ]; then
    export CCACHE_DISABLE=1
elif command -v ccache >/dev/null; then
    configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${configure[@]}" >/dev/null
fi
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}"
cmake --build "$build" --target fuzzers
built=$(date +%s)
if [ "$build_only" = 1 ]; then
    echo "fuzz.sh: build $((built - started)) s"
    exit 0
fi

export ASAN_OPTIONS="abort_on_error=1:strict_string_checks=1:suppressions=$root/scripts/asan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp"
mkdir -p "$build/crashes"
stamp="$build/crashes/.run-started"
touch "$stamp"

# One program per seeds folder; each runs in a folder of its own, where
# libFuzzer writes its log (fuzz-0.log).
names=()
for dir in "$root"/tests/fuzz/seeds/*/; do
    names+=("$(basename "$dir")")
done
run() {
    local name=$1 program="$build/tests/fuzz/fuzz_$1"
    if [ ! -x "$program" ]; then
        echo "fuzz.sh: no program fuzz_$name" > "$build/runs/$name/fuzz-0.log"
        return 1
    fi
    mkdir -p "$build/corpus/$name"
    (cd "$build/runs/$name" && "$program" -max_total_time="$seconds" -seed="$seed" -jobs=1 -workers=1 -timeout=60 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" \
        "$build/corpus/$name" "$root/tests/fuzz/seeds/$name" >/dev/null 2>&1)
}
echo "fuzz.sh: ${#names[@]} programs for $seconds s each, at most $cores at once"
for name in "${names[@]}"; do
    rm -rf "$build/runs/$name"
    mkdir -p "$build/runs/$name"
    while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do
        wait -n || true
    done
    (run "$name"; echo $? > "$build/runs/$name/status") &
done
wait

status=0
for name in "${names[@]}"; do
    log="$build/runs/$name/fuzz-0.log"
    code=$(cat "$build/runs/$name/status" 2>/dev/null || echo 1)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" 2>/dev/null | tail -n 1)
    if [ "$code" = 0 ]; then
        echo "fuzz.sh: $name: no crash in ${execs:-?} runs"
    else
        status=1
        echo "fuzz.sh: $name FAILED (log $log):"
        # The finding and its first frames: where it happened, or was allocated.
        grep -E "ERROR|SUMMARY|fuzz check failed|Test unit written|^ +#[0-9]+ " "$log" | head -n 40 || tail -n 20 "$log"
    fi
done
found=$(find "$build/crashes" -maxdepth 1 -type f -newer "$stamp" ! -name '.*' | sort)
if [ -n "$found" ]; then
    status=1
    echo "fuzz.sh: inputs kept:"
    echo "$found"
fi
finished=$(date +%s)
echo "fuzz.sh: build $((built - started)) s, fuzzing $((finished - built)) s"
exit "$status"
