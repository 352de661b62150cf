#!/usr/bin/env bash
# Builds everything and runs every test, in two builds:
#   1. build/ (or $KAVELO_BUILD_DIR): the program and every suite;
#   2. build-windows/: the platform layer and its portable tests cross-built for Windows
#      x86-64 with mingw-w64 and run under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

step_start=0
step() {
  step_start=$SECONDS
  echo "== test.sh: $1"
}
step_done() { echo "== test.sh: $1 took $((SECONDS - step_start)) s"; }

step "native build and tests"
"$root/scripts/build.sh"
(cd "${KAVELO_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$jobs" --timeout 600)
step_done "native build and tests"

step "Windows build and tests under Wine"
win="$root/build-windows"
cmake -S "$root/cmake/windows" -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$win" --parallel "$jobs"
(
  # A prefix of our own inside the build folder; console programs only, so no display.
  export WINEPREFIX="$win/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  wine64=/usr/lib/wine/wine64
  wineserver=/usr/lib/wine/wineserver
  trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # The first start creates the prefix (slow); a half-made one from a stopped run is redone.
    rm -rf "$WINEPREFIX"
    "$wine64" wineboot -i >"$win/wineboot.log" 2>&1 || { cat "$win/wineboot.log"; exit 1; }
    "$wineserver" -w
  fi
  cd "$win" && ctest --output-on-failure --timeout 600
)
step_done "Windows build and tests under Wine"
