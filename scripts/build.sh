#!/usr/bin/env bash
# Configures and builds into build/ (or $DUNMAR_BUILD_DIR) as $DUNMAR_BUILD_TYPE
# (Debug unless set); $DUNMAR_CONFIGURE_ARGS go to the first configure, the
# arguments to the build (e.g. --target dunmar).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DUNMAR_BUILD_DIR:-$root/build}"
type="${DUNMAR_BUILD_TYPE:-Debug}"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" \
        ${DUNMAR_CONFIGURE_ARGS:-} >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
