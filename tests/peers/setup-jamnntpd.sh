#!/bin/bash
# Unpacks Debian's jamnntpd (the NNTP server over JAM bases) for the interoperability tests.
#
# Usage: setup-jamnntpd.sh [DEST]   (DEST defaults to $KETLO_PEERS)
# Result: DEST/jamnntpd/ holds usr/sbin/jamnntpd and its i386 C library; run it as
#   DEST/jamnntpd/lib/ld-linux.so.2 --library-path DEST/jamnntpd/lib/i386-linux-gnu \
#     DEST/jamnntpd/usr/sbin/jamnntpd -config FILE
#
# The i386 build is the one that reads and writes JAM correctly (the amd64 build sizes its
# records with 8-byte longs). The i386 package lists are fetched into a private directory, so
# the system's own lists and its architecture set stay as they were and nothing needs undoing.
# Running it again when the peer is already unpacked does nothing.
set -euo pipefail

dest="${1:-${KETLO_PEERS:-}}"
if [ -z "$dest" ]; then
  echo "usage: $0 DEST (or set KETLO_PEERS)" >&2
  exit 2
fi
root="$dest/jamnntpd"
if [ -x "$root/usr/sbin/jamnntpd" ] && [ -e "$root/lib/ld-linux.so.2" ]; then
  echo "jamnntpd: already unpacked in $root"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/debs"

apt_opts=(
  -o "APT::Architectures::=amd64" -o "APT::Architectures::=i386"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root"
)
apt-get "${apt_opts[@]}" -qq update
(cd "$work/debs" && apt-get "${apt_opts[@]}" -qq download jamnntpd:i386 libc6:i386)

rm -rf "$root.new"
mkdir -p "$root.new"
for deb in "$work"/debs/*.deb; do
  dpkg -x "$deb" "$root.new"
done
# libc6:i386 ships the loader under /usr/lib on newer releases and under /lib on older ones.
if [ ! -e "$root.new/lib/ld-linux.so.2" ] && [ -e "$root.new/usr/lib/ld-linux.so.2" ]; then
  mkdir -p "$root.new/lib"
  ln -sf ../usr/lib/ld-linux.so.2 "$root.new/lib/ld-linux.so.2"
fi
if [ ! -e "$root.new/lib/i386-linux-gnu" ] && [ -d "$root.new/usr/lib/i386-linux-gnu" ]; then
  ln -sf ../usr/lib/i386-linux-gnu "$root.new/lib/i386-linux-gnu"
fi
"$root.new/lib/ld-linux.so.2" --library-path "$root.new/lib/i386-linux-gnu" \
  "$root.new/usr/sbin/jamnntpd" -h >/dev/null 2>&1 || true
rm -rf "$root"
mv "$root.new" "$root"
echo "jamnntpd: unpacked into $root"
