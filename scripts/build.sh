#!/usr/bin/env bash
# Configures and builds into build/ (or $KAVELO_BUILD_DIR) after the set-up script.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KAVELO_BUILD_DIR:-$root/build}"
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DKAVELO_WERROR=ON); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
