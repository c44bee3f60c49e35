#!/usr/bin/env bash
# Checks the Windows-only pieces with Debian's mingw-w64 cross compiler, since Windows code cannot
# run here but must at least build:
#   - every Windows-only source (src/**/*_win32.cpp), the sources shared with Windows and the
#     portable sources with a Windows form (the update's install step) compile, those that use Qt
#     against small declarations of the Qt types they touch (tests/host/win32_qt_stubs), since Qt
#     for Windows is not available here;
#   - dropline.rc compiles with windres (into dropline.res, for the resource test of the suite);
#   - the Win32 pieces and the resources link into a Windows program with the libraries the
#     build names for dropline.
#
#   scripts/check-windows.sh [--icon-dir DIR] [--out DIR]
#
# --icon-dir: where the build rendered dropline.ico (default: build/dev/src/host/icon).
# --out: where dropline.res and the test program go (default: a temporary folder, removed after).
# Ends with 77 when the cross compiler cannot be installed, which the test suite counts as skipped.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
icon_dir=$root/build/dev/src/host/icon
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --icon-dir) icon_dir=$(realpath -m "$2"); shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: $0 [--icon-dir DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
cd "$root"

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
compiler=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  echo "Installing: ${missing[*]}"
  if ! { $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }; then
    echo "SKIPPED: the mingw-w64 cross compiler cannot be installed here."
    exit 77
  fi
fi

if [ ! -f "$icon_dir/dropline.ico" ]; then
  echo "No rendered icon in $icon_dir: build the target dropline_icons first, or pass --icon-dir." >&2
  exit 1
fi

if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
rm -f "$out/dropline.res" "$out/dropline-res.o" "$out"/*.o "$out/check.exe"

# As Qt builds for Windows: wide-character Win32 functions.
flags=(-std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -I src/host -I tests/host/win32_qt_stubs)

mapfile -t windows_only < <(find src -name '*_win32.cpp' | sort)
shared=(src/host/utf16.cpp src/host/system_change.cpp)
for source in "${windows_only[@]}" "${shared[@]}"; do
  echo "compile $source"
  "$compiler" "${flags[@]}" -c "$source" -o "$out/$(basename "$source" .cpp).o"
done
# Portable application code that holds a Windows form behind Q_OS_WIN (the update's PowerShell
# install step), compiled as the Windows build compiles it, with the application's own includes.
portable=(src/app/link/velk_install.cpp)
for source in "${portable[@]}"; do
  echo "compile $source"
  "$compiler" "${flags[@]}" -I src/app -c "$source" -o "$out/$(basename "$source" .cpp).o"
done

echo "windres src/host/dropline.rc"
"$windres" -I "$icon_dir" -I src/host src/host/dropline.rc -O res -o "$out/dropline.res"
"$windres" -I "$icon_dir" -I src/host src/host/dropline.rc -O coff -o "$out/dropline-res.o"

# The pieces without Qt, with the resources, in one Windows program.
echo "link the Win32 pieces and the resources"
"$compiler" "${flags[@]}" -mwindows -o "$out/check.exe" tests/host/win32_link_check.cpp \
  "$out/os_host_win32.o" "$out/utf16.o" "$out/system_change.o" "$out/dropline-res.o" \
  -ldwmapi -lole32 -lshell32 -ladvapi32

echo "Windows pieces compile with $compiler: ${windows_only[*]} ${shared[*]} ${portable[*]}; dropline.rc compiles and links."
