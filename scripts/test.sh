#!/usr/bin/env bash
# Sets up this machine, builds the application and its tests, and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev
cmake --build --preset dev
# The suite is made to pass under load: its tests run side by side, one per core, at most six at
# once (the width it is run at every day).
jobs="$(nproc)"
[ "$jobs" -le 6 ] || jobs=6
ctest --preset dev -j "$jobs" "$@"
