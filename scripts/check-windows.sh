#!/usr/bin/env bash
# Compile-checks the Windows-only pieces of the host with Debian's mingw-w64 cross compiler,
# since Windows code cannot run here but must at least build.
set -euo pipefail

package=g++-mingw-w64-x86-64-posix
compiler=x86_64-w64-mingw32-g++-posix

if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: $package"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$package"
fi

cd "$(dirname "$0")/.."
for source in src/host/os_host_win32.cpp src/host/utf16.cpp; do
  "$compiler" -std=c++20 -Wall -Wextra -Werror -fsyntax-only "$source"
done
echo "Windows host pieces compile with $compiler."
