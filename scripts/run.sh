#!/usr/bin/env bash
# Sets up this machine, builds the application and starts it. Without a display (a headless
# machine) it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev
cmake --build --preset dev --target dropline
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x900x24" ./build/dev/dropline "$@"
fi
exec ./build/dev/dropline "$@"
