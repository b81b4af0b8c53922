#!/usr/bin/env bash
# Makes a throwaway self-signed code-signing certificate and key.
#   make-cert.sh OUTDIR "Subject common name" [expired]
# Writes OUTDIR/cert.pem and OUTDIR/key.pem (once; a second call keeps them).
# Several build targets sign with the same subject and may run this at the same time, so
# the pair is made in a scratch folder beside OUTDIR and renamed into place whole: the
# first to finish wins and the others keep its pair, never a half-written or mixed one.
set -euo pipefail
out=$1 cn=$2 kind=${3:-valid}
[ -f "$out/cert.pem" ] && [ -f "$out/key.pem" ] && exit 0
mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$out.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The common name goes through a config file so that commas and blanks stay as they are.
cat >"$work/req.cnf" <<CNF
[req]
distinguished_name = dn
prompt = no
utf8 = yes
string_mask = utf8only
[dn]
CN = "$cn"
[ext]
basicConstraints = CA:FALSE
keyUsage = digitalSignature
extendedKeyUsage = codeSigning
CNF
if [ "$kind" = expired ]; then
  # openssl req cannot back-date; a one-off self-signing CA database can.
  openssl req -new -newkey rsa:2048 -nodes -config "$work/req.cnf" -keyout "$work/key.pem" -out "$work/req.csr" 2>/dev/null
  mkdir -p "$work/ca"
  : >"$work/ca/index.txt"
  echo 01 >"$work/ca/serial"
  cat >"$work/ca.cnf" <<CNF
[ca]
default_ca = self
[self]
dir = $work/ca
database = $work/ca/index.txt
serial = $work/ca/serial
new_certs_dir = $work/ca
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
x509_extensions = ext
[any]
commonName = supplied
[ext]
basicConstraints = CA:FALSE
keyUsage = digitalSignature
extendedKeyUsage = codeSigning
CNF
  openssl ca -batch -selfsign -config "$work/ca.cnf" -keyfile "$work/key.pem" -in "$work/req.csr" \
    -startdate 20200101000000Z -enddate 20200201000000Z -utf8 -out "$work/cert.pem" 2>/dev/null
else
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -config "$work/req.cnf" -extensions ext \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
fi
mkdir "$work/pair"
openssl x509 -in "$work/cert.pem" -out "$work/pair/cert.pem"
cp "$work/key.pem" "$work/pair/key.pem"
# rename(2) onto an existing non-empty folder fails: someone else's pair is already there.
mv -T "$work/pair" "$out" 2>/dev/null || [ -f "$out/cert.pem" ]
