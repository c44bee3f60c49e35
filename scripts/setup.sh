#!/usr/bin/env bash
# Installs every Debian package that building, testing and running KALIVO Delivery needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # Qt 6.4: core, concurrent, network, quick, controls, positioning, multimedia
  qt6-base-dev qt6-declarative-dev qt6-positioning-dev qt6-multimedia-dev qt6-tools-dev-tools
  libgl-dev libvulkan-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtpositioning qml6-module-qtmultimedia
  # the camera page on Linux: the multimedia backend's camera source and picture converters
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the picture picker lists folders and pictures with this module
  qml6-module-qt-labs-folderlistmodel
  # libraries
  qcoro-qt6-dev nlohmann-json3-dev libsqlite3-dev qtkeychain-qt6-dev libsecret-1-0
  libcpp-httplib-dev libssl-dev openssl
  # update archives: unpacked with libarchive's secure extraction on Linux
  libarchive-dev
  # benchmarks (Google Benchmark; curl is the upload benchmark's yardstick)
  libbenchmark-dev curl
  # fonts with the Indian scripts, and a display for the run on a headless machine
  fonts-noto-core fonts-noto-color-emoji xvfb xauth python3
  # the application icon is rendered from its SVG at build time
  qt6-svg-dev
  # the Windows check: the mingw-w64 cross compiler and windres for the resources
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  # the desktop entry's check, and a window manager that frames windows for the placement test
  desktop-file-utils openbox
  # the desktop notifications' tests run their own session bus
  dbus-daemon
  # what a screen reader hears, checked by hand (scripts/atspi-walk.sh): the accessibility bus,
  # its Python client, and typed keys
  at-spi2-core python3-pyatspi xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
