#!/usr/bin/env bash
# The installed layout: `cmake --install` of a build into a fresh prefix, then what a desktop and
# the program need of it. Nothing else may be installed, and no binary looks for libraries in a
# folder of its own.
#
#   check_install.sh BUILD_DIR PREFIX ICON_SIZES...
set -euo pipefail
build=$1
prefix=$2
shift 2
sizes=("$@")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# The command is a relative link into the program folder, so the prefix can move.
link=$prefix/bin/dropline
[ -L "$link" ] || fail "$link is not a link"
case "$(readlink "$link")" in /*) fail "$link points to an absolute path" ;; esac
program=$(readlink -f "$link")
[ -x "$program" ] || fail "$link does not lead to the program"
folder=$(dirname "$program")
[ "$(basename "$folder")" = kalivo-delivery ] || fail "the program is not in its own folder: $folder"
[ -f "$folder/data/app.so" ] || fail "no data/app.so beside the program"
for module in media unpack; do
  [ -f "$folder/data/$module.so" ] || fail "no data/$module.so beside the application library"
done

# No binary, as built (what the release archive holds) or installed, carries a library search
# path: an empty entry in one makes the loader look for every library in the current folder first.
for binary in "$build/dropline" "$build"/data/{app,media,unpack}.so "$folder/dropline" \
  "$folder"/data/{app,media,unpack}.so; do
  if readelf -d "$binary" | grep -qE '\((RUNPATH|RPATH)\)'; then
    fail "$binary carries a library search path: $(readelf -d "$binary" | grep -E '\((RUNPATH|RPATH)\)')"
  fi
done

desktop=$prefix/share/applications/com.velk.delivery.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=dropline' "$desktop" || fail "the entry does not start dropline"
grep -qx 'Icon=com.velk.delivery' "$desktop" || fail "the entry does not name the icon"
grep -qx 'Name=KALIVO Delivery' "$desktop" || fail "the entry has no name"

expected=("bin/dropline" "${folder#"$prefix"/}/dropline" "${folder#"$prefix"/}/data/app.so"
  "${folder#"$prefix"/}/data/media.so" "${folder#"$prefix"/}/data/unpack.so"
  share/applications/com.velk.delivery.desktop share/icons/hicolor/scalable/apps/com.velk.delivery.svg)
for size in "${sizes[@]}"; do
  png=share/icons/hicolor/${size}x${size}/apps/com.velk.delivery.png
  expected+=("$png")
  # PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
  read -r w h < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else (0,0))' "$prefix/$png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is not a $size px PNG"
done

actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
  fail "the installed files differ from the layout (< expected, > installed)"
fi
echo "installed layout ok: ${#expected[@]} files"
