#!/usr/bin/env bash
# Makes the development certificates of the stand-in service, outside the repository: a local CA
# that can only vouch for 127.0.0.1 and localhost, and the stand-in's server certificate signed by
# it. The demo build of the application trusts that CA. Private keys stay in that folder (mode
# 700) and are never committed. Prints the folder. Usage: make-dev-cert.sh [folder]
set -euo pipefail
dir="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/kalivo-standin/cert}"
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"
umask 077

# Kept while both are there and valid for at least another 30 days.
if [ -s ca.pem ] && [ -s ca.key ] && [ -s server.pem ] && [ -s server.key ] &&
   openssl x509 -checkend 2592000 -noout -in ca.pem >/dev/null 2>&1 &&
   openssl x509 -checkend 2592000 -noout -in server.pem >/dev/null 2>&1; then
  echo "$dir"
  exit 0
fi

rm -f ca.pem ca.key ca.srl server.pem server.key server.csr
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 825 -keyout ca.key -out ca.pem \
  -subj "/CN=KALIVO Delivery stand-in development CA" \
  -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -addext "nameConstraints=critical,permitted;IP:127.0.0.1/255.255.255.255,permitted;DNS:localhost" \
  >/dev/null 2>&1
openssl req -newkey rsa:2048 -nodes -sha256 -keyout server.key -out server.csr -subj "/CN=127.0.0.1" >/dev/null 2>&1
openssl x509 -req -sha256 -days 397 -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
  -extfile <(printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=critical,CA:FALSE" \
                           "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth") \
  >/dev/null 2>&1
rm -f server.csr
chmod 644 ca.pem server.pem
echo "$dir"
