#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised (Release, in
# build-bench/ or $DUNMAR_BENCH_BUILD_DIR), runs every benchmark program of
# bench/ or those named, and writes their figures beside their goals
# (bench/goals.txt) into docs/BENCHMARKS.md. A program not run, or one that
# fails, keeps its section as it was.
#   scripts/bench.sh                     every benchmark program
#   scripts/bench.sh tasks_bench nn_bench
#   scripts/bench.sh peers_bench         ours beside the CPU peers (scripts/bench-peers.sh, ~25 min)
#   scripts/bench.sh assistant_model_bench  thirty typed requests by the rules and the on-device model (fetches it)
# Arguments after "--" go to every program (--benchmark_filter=…, say).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DUNMAR_BENCH_BUILD_DIR:-$root/build-bench}"
"$root/scripts/install-deps.sh"

names=()
extra=()
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; extra=("$@"); break; fi
    names+=("$1"); shift
done

# A goal that cannot be read stops the run before it starts.
python3 "$root/scripts/bench_report.py" --goals "$root/bench/goals.txt" --results /dev/null --report /dev/null

launcher=()
if command -v ccache >/dev/null && [ "${CI:-}" != "true" ]; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNMAR_TESTS=OFF -DDUNMAR_BENCH=ON \
        "${launcher[@]}" >/dev/null
elif ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" \
    || ! grep -qx 'DUNMAR_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "bench.sh: $build is not a Release build with the benchmarks; name another DUNMAR_BENCH_BUILD_DIR" >&2
    exit 1
fi
if [ ${#names[@]} -eq 0 ]; then
    mapfile -t names < <(sed -n 's/^[ \t]*add_executable(\([a-z_]*_bench\)\b.*/\1/p' "$root"/bench/*/CMakeLists.txt "$root"/bench/*/*/CMakeLists.txt | sort)
fi
# peers_bench is no program of its own: scripts/bench-peers.sh runs our
# engines and their peers from PyPI (named only, never among "every program").
programs=()
for name in "${names[@]}"; do [ "$name" = peers_bench ] || programs+=("$name"); done
[ ${#programs[@]} -eq 0 ] || cmake --build "$build" --parallel "$(nproc)" --target "${programs[@]}"

results="$build/results"
mkdir -p "$results"
ran=()
failed=()
for name in "${names[@]}"; do
    if [ "$name" = peers_bench ]; then
        echo "bench.sh: peers_bench (scripts/bench-peers.sh)"
        rm -f "$results/peers_bench.json" "$results/peers_bench.txt"
        if "$root/scripts/bench-peers.sh" "$build"; then ran+=("$name"); else failed+=("$name"); fi
        continue
    fi
    program=$(find "$build/bench" -type f -name "$name" -perm -u+x | head -n 1)
    [ -n "$program" ] || { echo "bench.sh: no program $name" >&2; exit 1; }
    echo "bench.sh: $name"
    rm -f "$results/$name.json" "$results/$name.txt"
    # Benchmarks that draw in their own process use the software renderer;
    # app_idle_bench starts the program afresh with each scene graph in turn.
    # A program that fails keeps its old section; the others are still written.
    if QT_QUICK_BACKEND=software "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json \
        "${extra[@]}" | tee "$results/$name.txt"; then
        ran+=("$name")
    else
        failed+=("$name")
    fi
done
if [ ${#ran[@]} -gt 0 ]; then
    python3 "$root/scripts/bench_report.py" --goals "$root/bench/goals.txt" --results "$results" \
        --report "$root/docs/BENCHMARKS.md" "${ran[@]}"
    echo "bench.sh: wrote docs/BENCHMARKS.md"
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "bench.sh: failed, sections kept as they were: ${failed[*]}" >&2
    exit 1
fi
