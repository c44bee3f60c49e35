#!/usr/bin/env bash
# Builds the release preset (in build/package) and writes the release archive
# delivery-<build>.zip: one top folder delivery-<build>/ with dropline, data/app.so (the
# application library; the QML modules, styles and assets are compiled into it) with its modules
# data/media.so (sound and the camera) and data/unpack.so (unpacking updates), exactly the form
# the update's install step copies over the application's folder. Beside it: <archive>.sha256
# (hex) and, with a key, <archive>.sig (Ed25519 over the archive's bytes, base64), which the
# stand-in publishes with its offer.
#
#   scripts/package.sh [--build N] [--out DIR] [--key PEM] [--ca PEM] [--origin URL]
#
# --build   the build number (default: whole minutes from 2026-01-01 00:00 UTC to now)
# --out     where the archive goes (default: dist/)
# --key     Ed25519 private key that signs it (default: the one scripts/make-update-key.sh made,
#           when there is one); its public key is built into the program as DROPLINE_UPDATE_KEY
# --ca      an extra CA the program trusts (DROPLINE_EXTRA_CA; the stand-in's for the demo)
# --origin  the service origin (DROPLINE_ORIGIN; default: the build's default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=$(( ($(date -u +%s) - $(date -u -d 2026-01-01T00:00:00Z +%s)) / 60 ))
out="$root/dist"
key="${XDG_DATA_HOME:-$HOME/.local/share}/kalivo-standin/update-key/update.key"
ca=""
origin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --key) key=$(realpath -m "$2"); shift 2 ;;
    --ca) ca=$(realpath -m "$2"); shift 2 ;;
    --origin) origin="$2"; shift 2 ;;
    *) sed -n '2,18p' "$0" >&2; exit 2 ;;
  esac
done
case "$build" in ''|*[!0-9]*) echo "package.sh: --build takes a whole number" >&2; exit 2 ;; esac

settings=(-DDROPLINE_BUILD_NUMBER="$build" -DDROPLINE_EXTRA_CA="$ca")
[ -n "$origin" ] && settings+=(-DDROPLINE_ORIGIN="$origin")
public=""
if [ -s "$key" ]; then
  public=$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64 -w0)
fi
settings+=(-DDROPLINE_UPDATE_KEY="$public")

# A build folder of its own: the package's settings (its build number, an extra CA) never reach
# the release build that `cmake --install` takes.
build_dir="$root/build/package"
cmake --preset release -B "$build_dir" "${settings[@]}" >/dev/null
cmake --build "$build_dir" --target dropline app

name="delivery-$build"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/data" "$out"
install -m 755 "$build_dir/dropline" "$stage/$name/dropline"
install -m 644 "$build_dir/data/app.so" "$stage/$name/data/app.so"
install -m 644 "$build_dir/data/media.so" "$stage/$name/data/media.so"
install -m 644 "$build_dir/data/unpack.so" "$stage/$name/data/unpack.so"

archive="$out/$name.zip"
rm -f "$archive" "$archive.sha256" "$archive.sig"
# Python's zipfile keeps the Unix rights of each entry, so dropline stays executable.
python3 - "$stage" "$name" "$archive" <<'PY'
import os, sys, zipfile
stage, name, archive = sys.argv[1:]
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    for folder, dirs, files in os.walk(os.path.join(stage, name)):
        dirs.sort()
        rel = os.path.relpath(folder, stage)
        z.write(folder, rel + "/")
        for f in sorted(files):
            z.write(os.path.join(folder, f), os.path.join(rel, f))
PY
sha256sum "$archive" | cut -d' ' -f1 > "$archive.sha256"
if [ -s "$key" ]; then
  tmp_sig=$(mktemp)
  openssl pkeyutl -sign -inkey "$key" -rawin -in "$archive" -out "$tmp_sig"
  base64 -w0 "$tmp_sig" > "$archive.sig"
  rm -f "$tmp_sig"
fi
echo "$archive"
