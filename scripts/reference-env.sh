#!/usr/bin/env bash
# Makes the virtual environment of the outside references in a build folder
# (scripts/reference-requirements.txt, pinned, from PyPI) and prints its
# python. Callers at once wait for each other; a finished environment is
# kept while the requirements stay the same.
#   scripts/reference-env.sh <build folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
venv="$build/reference-venv"
requirements="$root/scripts/reference-requirements.txt"
want=$(sha256sum "$requirements" | cut -d' ' -f1)
exec 9> "$build/reference-venv.lock"
flock 9
if [ "$(cat "$venv/.requirements" 2>/dev/null)" != "$want" ]; then
    rm -rf "$venv"
    # Debian's python3 with its venv module (scripts/packages.txt), not another first on PATH.
    python=python3
    [ -x /usr/bin/python3 ] && python=/usr/bin/python3
    if ! "$python" -m venv "$venv" >&2; then
        echo "reference-env: python3 -m venv failed (python3-venv is in scripts/packages.txt)" >&2
        exit 1
    fi
    # Not byte-compiled ahead (a third of the install's CPU): Python compiles
    # the modules a reference imports as it imports them.
    if ! "$venv/bin/pip" install --quiet --disable-pip-version-check --no-compile -r "$requirements" >&2; then
        echo "reference-env: pip could not install scripts/reference-requirements.txt" >&2
        exit 1
    fi
    echo "$want" > "$venv/.requirements"
fi
echo "$venv/bin/python"
