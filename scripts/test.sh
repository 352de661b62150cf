#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh"
cd "${KAVELO_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# The fuzz targets, a short bounded run of each (all at once) in their own clang build.
KAVELO_FUZZ_BUILD_DIR="$root/build-fuzz" "$root/scripts/fuzz.sh" "${KAVELO_CI_FUZZ_SECONDS:-20}"
