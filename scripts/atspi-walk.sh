#!/usr/bin/env bash
# What a screen reader hears: runs the program on a virtual X server with the accessibility bus
# on (as a screen reader starting would turn it on), walks the road of a delivery with the
# keyboard and prints what AT-SPI says (tools/atspi/walk.py).
#
#   scripts/atspi-walk.sh <dropline> <delivery link>
#
# The program must talk to a running stand-in service; for example, with a free port P:
#   build/<dir>/standin/standin --data /tmp/standin --https-port -1 --http-port P &
#   cmake --preset dev -B build/atspi -DDROPLINE_ORIGIN=http://127.0.0.1:P
#   cmake --build build/atspi --target dropline standin
# and one of the delivery links the stand-in prints (the approved partner's). The program keeps
# its device data in a temporary folder of its own.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  # Inside the virtual X server and a session bus of its own.
  program="$2" link="$3" walk="$4" home="$5"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
  export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The accessibility bus, started before the program so that the program finds it on.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  "$program" >"$home/program.log" 2>&1 &
  app=$!
  /usr/bin/python3 "$walk" "$link" "$app" || true
  kill "$app" "$wm" 2>/dev/null || true
  exit 0
fi
if [ $# -ne 2 ]; then
  echo "usage: $0 <dropline> <delivery link>" >&2
  exit 2
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  bash "$(realpath "$0")" --inside "$(realpath "$1")" "$2" \
  "$(cd "$(dirname "$0")/.." && pwd)/tools/atspi/walk.py" "$home" 2>&1 |
  grep -v '^dbus-daemon\|^SpiRegistry'
