#!/usr/bin/env bash
# Installs what is missing, builds the program optimised (RelWithDebInfo, in
# build-release/ or $DUNMAR_RUN_BUILD_DIR; the tests' Debug build stays in
# build/) and starts it with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DUNMAR_RUN_BUILD_DIR:-$root/build-release}"
"$root/scripts/install-deps.sh"
DUNMAR_BUILD_DIR="$build" DUNMAR_BUILD_TYPE=RelWithDebInfo \
    DUNMAR_CONFIGURE_ARGS="-DDUNMAR_TESTS=OFF -DDUNMAR_BENCH=OFF" \
    "$root/scripts/build.sh" --target dunmar
exec "$build/bin/dunmar" "$@"
