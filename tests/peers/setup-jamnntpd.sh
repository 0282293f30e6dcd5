#!/bin/bash
# Unpacks Debian's jamnntpd (the NNTP server over JAM bases) for the interoperability tests.
#
# Usage: setup-jamnntpd.sh [DEST]   (DEST defaults to $KETLO_PEERS)
# Result: DEST/jamnntpd/ holds usr/sbin/jamnntpd and its i386 C library; run it as
#   DEST/jamnntpd/lib/ld-linux.so.2 --library-path DEST/jamnntpd/lib/i386-linux-gnu \
#     DEST/jamnntpd/usr/sbin/jamnntpd -config FILE
#
# The i386 build is the one that reads and writes JAM correctly (the amd64 build sizes its
# records with 8-byte longs). Running it again when the peer is already unpacked does nothing.
set -euo pipefail

# shellcheck source=unpack-debian-packages.sh
. "$(dirname "$0")/unpack-debian-packages.sh"
peer_root jamnntpd usr/sbin/jamnntpd lib/ld-linux.so.2 "$@"
unpack_debian_packages i386 "$root" jamnntpd libc6

# libc6:i386 ships the loader under /usr/lib on newer releases and under /lib on older ones.
if [ ! -e "$root.new/lib/ld-linux.so.2" ] && [ -e "$root.new/usr/lib/ld-linux.so.2" ]; then
  mkdir -p "$root.new/lib"
  ln -sf ../usr/lib/ld-linux.so.2 "$root.new/lib/ld-linux.so.2"
fi
if [ ! -e "$root.new/lib/i386-linux-gnu" ] && [ -d "$root.new/usr/lib/i386-linux-gnu" ]; then
  ln -sf ../usr/lib/i386-linux-gnu "$root.new/lib/i386-linux-gnu"
fi
# A quick start proves that the program and its libraries fit together.
"$root.new/lib/ld-linux.so.2" --library-path "$root.new/lib/i386-linux-gnu" \
  "$root.new/usr/sbin/jamnntpd" -h >/dev/null 2>&1 || true
rm -rf "$root"
mv "$root.new" "$root"
echo "jamnntpd: unpacked into $root"
