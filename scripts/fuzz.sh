#!/usr/bin/env bash
# Long fuzzing runs by hand: builds the driver-data fuzz target with clang, libFuzzer and
# AddressSanitizer in its own build folder and runs it on a copy of the seed corpus.
#   scripts/fuzz.sh [build folder] [libFuzzer options...]     e.g. scripts/fuzz.sh build/fuzz -max_total_time=600
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/fuzz}"
shift || true

if ! command -v clang++ >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends clang libclang-rt-dev
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDROPLINE_LIBFUZZER=ON -DDROPLINE_TESTS=ON
cmake --build "$build" --target fuzz_driver_data -j 2

# libFuzzer adds what it finds to the first folder: work on a copy, keep the seeds as they are.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp -n "$root"/fuzz/corpus/* "$corpus"/ 2>/dev/null || true
exec "$build/fuzz/fuzz_driver_data" "$corpus" -max_len=65536 "$@"
