#!/usr/bin/env bash
# Makes the Ed25519 key pair that signs update archives for the demo and the end-to-end runs,
# outside the repository (the private key never enters it). Kept when it is already there.
# Prints the folder; it holds update.key (private, mode 600) and update.pub.b64 (the 32 raw bytes
# of the public key in base64: the value of the build setting DROPLINE_UPDATE_KEY).
# Usage: make-update-key.sh [folder]
set -euo pipefail
dir="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/kalivo-standin/update-key}"
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"
umask 077
if [ ! -s update.key ] || [ ! -s update.pub.b64 ]; then
  rm -f update.key update.pub.b64
  openssl genpkey -algorithm ed25519 -out update.key
  # The DER form of an Ed25519 public key ends with its 32 raw bytes.
  openssl pkey -in update.key -pubout -outform DER | tail -c 32 | base64 -w0 > update.pub.b64
  chmod 644 update.pub.b64
fi
echo "$dir"
