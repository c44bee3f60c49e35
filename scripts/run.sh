#!/usr/bin/env bash
# Sets up this machine, makes the development certificate, builds the stand-in service and the
# application against it, starts the stand-in with its demo data and then the application.
# Closing the application stops the stand-in. Without a display (a headless machine) the
# application runs under a virtual X server.
#   KALIVO_STANDIN_HOME  the stand-in's certificate, data and log
#                        (default: ${XDG_DATA_HOME:-~/.local/share}/kalivo-standin)
#   KALIVO_BUILD_DIR     the build folder (default: build/demo)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

home="${KALIVO_STANDIN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kalivo-standin}"
cert="$(bash scripts/make-dev-cert.sh "$home/cert")"
build="${KALIVO_BUILD_DIR:-build/demo}"
cmake --preset demo -B "$build" -DDROPLINE_EXTRA_CA="$cert/ca.pem"
cmake --build "$build" --target standin dropline

log="$home/standin.log"
"$build/standin/standin" --data "$home/data" --cert "$cert/server.pem" --key "$cert/server.key" >"$log" 2>&1 &
standin=$!
trap 'kill "$standin" 2>/dev/null || true; wait "$standin" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q '^standin ready' "$log" && break
  if ! kill -0 "$standin" 2>/dev/null; then
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
sed -n '/^KALIVO Delivery stand-in/,/^standin ready/p' "$log" | grep -v '^standin ready'
echo "  log:      $log"

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x900x24" "$build/dropline" "$@" || status=$?
else
  "$build/dropline" "$@" || status=$?
fi
exit "$status"
