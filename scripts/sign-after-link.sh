#!/usr/bin/env bash
# Linker launcher that signs what it links, so that the program is never left unsigned
# in bin/ (a POST_BUILD step can only be added where the target is defined).
#   sign-after-link.sh OSSLSIGNCODE CERT KEY DEV_CERT_DIR DEV_SUBJECT -- <link command...>
# DEV_CERT_DIR (empty for a release certificate): where make-cert.sh makes the development
# certificate of subject DEV_SUBJECT when it does not exist yet. TAMSEL_SIGN_PASS, when set at build time,
# unlocks an encrypted KEY.
set -euo pipefail
osslsigncode=$1 cert=$2 key=$3 dev_dir=$4 dev_subject=$5
shift 5
[ "$1" = "--" ] && shift
"$@"

out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
[ -n "$out" ] || { echo "sign-after-link: no -o in the link command" >&2; exit 1; }

if [ -n "$dev_dir" ]; then
  bash "$(dirname "$0")/make-cert.sh" "$dev_dir" "$dev_subject"
fi
pass=()
[ -n "${TAMSEL_SIGN_PASS:-}" ] && pass=(-pass "$TAMSEL_SIGN_PASS")
name=$(basename "$out" .exe)
rm -f "$out.signed"
"$osslsigncode" sign -certs "$cert" -key "$key" "${pass[@]}" -h sha256 -n "$name" \
  -in "$out" -out "$out.signed" >/dev/null
mv -f "$out.signed" "$out"
