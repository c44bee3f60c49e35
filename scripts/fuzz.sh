#!/usr/bin/env bash
# Long fuzzing runs by hand. Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (the whole project instrumented) in their own build folder and runs
# them on one core each, starting from their seeds.
#   scripts/fuzz.sh TARGET [seconds] [libFuzzer options...]   one target, 600 seconds unless told
#   scripts/fuzz.sh all SECONDS                                every target in turn
#   scripts/fuzz.sh build                                      only build them
# Targets: driver_data, registry, content, help, places, update, profile, unpack, replies.
# The corpus a run grows is kept in <build>/corpus/TARGET for the next run (the seeds in
# fuzz/corpus/TARGET are only read); what a run finds (crash-*, leak-*, timeout-*, oom-*) lands in
# <build>/findings/TARGET. Several runs may be started at once: they build one after the other.
# FUZZ_BUILD names the build folder (build/fuzz).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$root/build/fuzz}"
# A target is a fuzz_<target>.cpp that defines libFuzzer's entry point.
targets=$(cd "$root/fuzz" && grep -l '^extern "C" int LLVMFuzzerTestOneInput' fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
  exit 2
}

[ $# -ge 1 ] || usage
what="$1"
shift

if ! command -v clang++ >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends clang libclang-rt-dev
fi

# One build at a time in the folder, however many runs are started.
build_targets() {
  mkdir -p "$build"
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  (
    flock 9
    if [ ! -f "$build/build.ninja" ]; then
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
        -DDROPLINE_LIBFUZZER=ON -DDROPLINE_TESTS=ON >/dev/null
    fi
    cmake --build "$build" -j "${FUZZ_JOBS:-4}" --target "$@"
  ) 9>"$build/.build-lock"
}

# Runs a command with the whole file system read-only but for the build folder and a scratch
# folder of its own (its TMPDIR and HOME): a target that writes files (the content sync, the
# profile, the update archive's unpack) cannot write anywhere else, whatever its input makes the
# code do. Needs a private mount namespace (root, or unshare allowed); otherwise runs it as it is.
sandboxed() {
  local scratch status=0
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-scratch.XXXXXX")
  if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
    unshare -m --propagation private sh -c '
      set -e
      scratch=$1 build=$2
      shift 2
      mount -t tmpfs -o size=2g tmpfs "$scratch"
      mount --bind "$build" "$build"
      mount -o remount,bind,ro /
      if mountpoint -q /dev/shm; then mount -o remount,bind,ro /dev/shm; fi
      TMPDIR=$scratch HOME=$scratch exec "$@"' fuzz-sandbox "$scratch" "$build" "$@" || status=$?
  else
    echo "(no private mount namespace here: running without the read-only file system)" >&2
    TMPDIR=$scratch HOME=$scratch "$@" || status=$?
  fi
  rm -rf "$scratch"
  return "$status"
}

run_target() {
  local target="$1" seconds="$2"
  shift 2
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  local dict=()
  [ -f "$root/fuzz/dict/$target.dict" ] && dict=(-dict="$root/fuzz/dict/$target.dict")
  echo "== fuzz_$target for $seconds s (corpus $corpus, findings $findings)"
  # The new inputs go to the first folder; the seeds are only read from the second.
  TZ=Asia/Tokyo LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    sandboxed "$build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$@" \
    "$corpus" "$root/fuzz/corpus/$target"
}

case "$what" in
  build)
    build_targets $(printf 'fuzz_%s ' $targets)
    ;;
  all)
    [ $# -ge 1 ] || usage
    seconds="$1"
    shift
    build_targets $(printf 'fuzz_%s ' $targets)
    for target in $targets; do
      run_target "$target" "$seconds" "$@"
    done
    ;;
  *)
    echo "$targets" | grep -qx "$what" || { echo "no fuzz target '$what'; targets:" $targets >&2; exit 2; }
    seconds="${1:-600}"
    [ $# -ge 1 ] && shift
    build_targets "fuzz_$what"
    run_target "$what" "$seconds" "$@"
    ;;
esac
