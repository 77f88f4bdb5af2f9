#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (offscreen; tests that
# need a D-Bus session start their own; journeys start their own X display).
# Arguments go to ctest: scripts/test.sh -L journey runs the journeys only.
# With CI=true or DUNMAR_SANITIZE=1 the tree is also built with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ and every test but the journeys
# and the package runs there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
if [ "${CI:-}" = "true" ]; then
    # A CI machine builds once on a small disk: line tables only (enough for
    # sanitizer reports and backtraces) and no compiler cache.
    export CCACHE_DISABLE=1
    export DUNMAR_CONFIGURE_ARGS="${DUNMAR_CONFIGURE_ARGS:--DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1}"
fi
"$root/scripts/build.sh"
"$root/scripts/nn-tokenizer-reference.sh"
export QT_QPA_PLATFORM=offscreen
(cd "${DUNMAR_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@")

if [ "${CI:-}" = "true" ] || [ "${DUNMAR_SANITIZE:-}" = "1" ]; then
    asan="${DUNMAR_ASAN_BUILD_DIR:-$root/build-asan}"
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    if [ ! -f "$asan/build.ninja" ]; then
        # -g1: line tables are what the reports need; full debug info in every
        # statically linked test would take many gigabytes.
        cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUNMAR_BENCH=OFF "${launcher[@]}" \
            -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
            -DCMAKE_C_FLAGS="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
            -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
            -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
            -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    fi
    cmake --build "$asan" --parallel "$(nproc)"
    # Leaks are not checked: the only ones reported are in Qt's QML engine
    # (view tests). UBSan findings in libraries we do not build go in scripts/ubsan.supp.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$root/scripts/asan.supp"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp"
    (cd "$asan" && ctest --output-on-failure --parallel "$(nproc)" --timeout 1200 -LE "journey|package")
fi
