#!/usr/bin/env bash
# Configures and builds into build/ (or $DUNMAR_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DUNMAR_BUILD_DIR:-$root/build}"
type="${DUNMAR_BUILD_TYPE:-Debug}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"
