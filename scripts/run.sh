#!/usr/bin/env bash
# Sets up this machine, makes the development certificate, builds the stand-in service and the
# application against it, starts the stand-in with its demo data and then the application.
# The application runs from a program folder of its own, as an installed one does, so an update
# installs there and never into the build folder. The stand-in stops when the partner has closed
# the application for good: while an update installs and starts the application again, it keeps
# serving. Without a display (a headless machine) the application runs under a virtual X server.
#   KALIVO_STANDIN_HOME  the stand-in's certificate, data, log and the program folder
#                        (default: ${XDG_DATA_HOME:-~/.local/share}/kalivo-standin)
#   KALIVO_BUILD_DIR     the build folder (default: build/demo)
#   Further arguments go to the stand-in (for example --update-package dist/delivery-N.zip).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

home="${KALIVO_STANDIN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kalivo-standin}"
cert="$(bash scripts/make-dev-cert.sh "$home/cert")"
build="${KALIVO_BUILD_DIR:-build/demo}"
cmake --preset demo -B "$build" -DDROPLINE_EXTRA_CA="$cert/ca.pem"
cmake --build "$build" --target standin dropline

# The program folder: the program and its libraries, in the form of the release archive.
program="$home/program"
rm -rf "$program.new"
mkdir -p "$program.new/data"
install -m 755 "$build/dropline" "$program.new/dropline"
install -m 644 "$build/data/app.so" "$build/data/media.so" "$build/data/unpack.so" "$program.new/data/"
rm -rf "$program"
mv "$program.new" "$program"
exe="$(realpath "$program/dropline")"

log="$home/standin.log"
"$build/standin/standin" --data "$home/data" --cert "$cert/server.pem" --key "$cert/server.key" "$@" \
  >"$log" 2>&1 &
standin=$!
xserver=""
stop() {
  kill "$standin" 2>/dev/null || true
  wait "$standin" 2>/dev/null || true
  if [ -n "$xserver" ]; then
    kill "$xserver" 2>/dev/null || true
    wait "$xserver" 2>/dev/null || true
  fi
}
trap stop EXIT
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
echo "  program:  $program"

# A virtual X server for the whole session (not just the first run of the program), so an
# application that an update starts again has a display too.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 4 -screen 0 1600x900x24 4>"$fifo" >/dev/null 2>&1 &
  xserver=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
fi

# The install step of an update for the program with process id $1, if one runs: the detached
# script `/bin/sh …/delivery_apply.sh dest exe pid restart work zip`. Prints its process id and
# whether it starts the program again (1 or 0).
install_step_for() {
  local entry args
  for entry in /proc/[0-9]*; do
    mapfile -d '' -t args <"$entry/cmdline" 2>/dev/null || continue
    if [ "${#args[@]}" -ge 7 ] && [ "${args[1]##*/}" = delivery_apply.sh ] && [ "${args[4]}" = "$1" ]; then
      echo "${entry#/proc/} ${args[5]}"
      return 0
    fi
  done
  return 1
}
# The program started from the program folder, if one runs. Prints its process id.
program_running() {
  local entry
  for entry in /proc/[0-9]*; do
    if [ "$(readlink "$entry/exe" 2>/dev/null)" = "$exe" ]; then
      echo "${entry#/proc/}"
      return 0
    fi
  done
  return 1
}
wait_for() {
  while kill -0 "$1" 2>/dev/null; do sleep 0.2; done
}

status=0
"$exe" &
app=$!
wait "$app" || status=$?
# The program ended. An update's install step may be under way for it (it waits for the program
# to end, installs and starts it again): the stand-in keeps serving until it is done and the
# program it started has ended too, however many updates follow.
while step="$(install_step_for "$app")"; do
  read -r step restart <<<"$step"
  echo "An update is being installed; the stand-in keeps running."
  wait_for "$step"
  [ "$restart" = 1 ] || break
  # The script has just started the program: it is ours once it runs the program folder's file.
  app=""
  for _ in $(seq 50); do
    app="$(program_running)" && break
    sleep 0.1
  done
  [ -n "$app" ] || break
  echo "The program started again (process $app)."
  wait_for "$app"
done
exit "$status"
