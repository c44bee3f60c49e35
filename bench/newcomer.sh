#!/usr/bin/env bash
# A newcomer's wait: clones one commit into a fresh folder and times, on two cores and without
# a compiler cache, what the README's two commands spend before the demo's window shows and before
# the suite's verdict: the demo's configure and build (scripts/run.sh) and the test command's
# configure, build and suite (scripts/test.sh). Prints each step's time with the machine's load
# before and after it, and the longest build steps from ninja's log.
#
#   bash bench/newcomer.sh [--commit REV] [--repo PATH] [--cores 0,1] [--only demo|test]
#                          [--out DIR] [--keep]
#
#   --commit  what to clone (default HEAD of --repo)
#   --repo    the repository to clone from (default this one)
#   --cores   the two cores the builds and the suite run on (taskset; default 0,1)
#   --only    time only the demo's build or only the test command
#   --out     where the ninja logs and the summary are kept (default a folder beside the clone)
#   --keep    keep the clone (it is deleted at the end otherwise)
#
# Run it twice in turns (before, after, before, after) to compare two commits: the machine's load
# changes over minutes, so compare runs taken close together and report the load they show.
set -euo pipefail

bench="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$bench")"
commit=HEAD
cores=0,1
only=""
out=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --commit) commit="$2"; shift 2 ;;
    --repo) repo="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

rev="$(git -C "$repo" rev-parse --short "$commit")"
work="$(mktemp -d "${TMPDIR:-/tmp}/newcomer-$rev-XXXXXX")"
out="${out:-$work.out}"
mkdir -p "$out"
[ "$keep" -eq 1 ] || trap 'rm -rf "$work"' EXIT

git clone --quiet --no-checkout "$repo" "$work/src"
git -C "$work/src" checkout --quiet "$rev"
cd "$work/src"

# A newcomer has no compiler cache, and the number of jobs follows the two cores.
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
# The demo's certificate and data live in the clone's own folder, not in this user's.
export XDG_DATA_HOME="$work/data"
jobs="$(taskset -c "$cores" nproc)"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"

summary="$out/summary.txt"
: >"$summary"
say() { echo "$*" | tee -a "$summary"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# step NAME COMMAND...: runs the command on the two cores and records its wall time and the load.
total=0
step() {
  local name="$1"; shift
  local before start end
  before="$(load)"
  start="$(date +%s.%N)"
  local verdict=""
  taskset -c "$cores" "$@" >"$out/$name.log" 2>&1 || verdict="   FAILED (see $out/$name.log)"
  end="$(date +%s.%N)"
  local secs
  secs="$(echo "$end - $start" | bc)"
  total="$(echo "$total + $secs" | bc)"
  say "$(printf '%-16s %7.1f s   load before %s, after %s%s' "$name" "$secs" "$before" "$(load)" "$verdict")"
  [ -z "$verdict" ] || failed=1
}
failed=0

# longest BUILD_DIR: the build's longest steps and its time by kind of step, from ninja's log.
longest() {
  cp "$1/.ninja_log" "$out/$2.ninja_log"
  python3 "$bench/ninja_steps.py" "$1/.ninja_log" | tee -a "$summary"
}

say "newcomer.sh: commit $rev, cores $cores ($jobs jobs), no compiler cache, $(date -u '+%F %T') UTC"
say "load at start: $(load) on $(nproc --all) cores"

if [ "$only" != test ]; then
  # What scripts/run.sh does before it starts the stand-in and the application.
  cert="$(bash scripts/make-dev-cert.sh "$XDG_DATA_HOME/kalivo-standin/cert")"
  step demo-configure cmake --preset demo -B build/demo -DDROPLINE_EXTRA_CA="$cert/ca.pem"
  step demo-build cmake --build build/demo --target standin dropline
  [ "$failed" -eq 0 ] || exit 1
  say "$(printf '%-16s %7.1f s' demo-total "$total")"
  longest build/demo demo
  ls -l build/demo/data/*.so build/demo/dropline build/demo/standin/standin | awk '{print "  " $5, $9}' | tee -a "$summary"
fi

if [ "$only" != demo ]; then
  # The README's test command itself: set-up (nothing to do on a set-up machine), configure,
  # build and the whole suite. The build's own span is the last step's end in ninja's log.
  step test-command bash scripts/test.sh
  say "$(printf '%-16s %7.1f s' test-build "$(awk '!/^#/ && $2 > m {m = $2} END {print m / 1000}' build/dev/.ninja_log)")"
  grep -E 'tests passed|Total Test time|^\s+[0-9]+ - ' "$out/test-command.log" | sed 's/^/  /' | tee -a "$summary"
  longest build/dev test
fi
say "load at end: $(load)"
echo "logs in $out"
exit "$failed"
