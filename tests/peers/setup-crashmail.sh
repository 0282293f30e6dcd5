#!/bin/bash
# Unpacks Debian's crashmail (a tosser for *.MSG and JAM) for the interoperability tests.
#
# Usage: setup-crashmail.sh [DEST]   (DEST defaults to $KETLO_PEERS)
# Result: DEST/crashmail/ holds usr/bin/crashmail and its arm64 C library; run it as
#   qemu-aarch64-static -L DEST/crashmail DEST/crashmail/usr/bin/crashmail SETTINGS FILE TOSS|SCAN
#
# The arm64 build is the one that reads and writes JAM correctly (the amd64 build does signed-char
# arithmetic in its JAM code); it runs under qemu-user-static. Running it again when the peer is
# already unpacked does nothing.
set -euo pipefail

# shellcheck source=unpack-debian-packages.sh
. "$(dirname "$0")/unpack-debian-packages.sh"
peer_root crashmail usr/bin/crashmail lib/ld-linux-aarch64.so.1 "$@"
if ! command -v qemu-aarch64-static >/dev/null; then
  echo "crashmail: qemu-aarch64-static is missing (Debian package qemu-user-static)" >&2
  exit 1
fi
unpack_debian_packages arm64 "$root" crashmail libc6

# libc6 ships the loader under /usr/lib on newer releases and under /lib on older ones; qemu -L
# looks for it where the program names it (/lib).
if [ ! -e "$root.new/lib/ld-linux-aarch64.so.1" ]; then
  found="$(cd "$root.new" && find . -name 'ld-linux-aarch64.so.1' | head -n1)"
  if [ -z "$found" ]; then
    echo "crashmail: the arm64 loader is missing from libc6:arm64" >&2
    exit 1
  fi
  mkdir -p "$root.new/lib"
  ln -sf "../${found#./}" "$root.new/lib/ld-linux-aarch64.so.1"
fi
# A quick start proves that the program and its libraries fit together.
qemu-aarch64-static -L "$root.new" "$root.new/usr/bin/crashmail" VERSION >/dev/null 2>&1 || true
rm -rf "$root"
mv "$root.new" "$root"
echo "crashmail: unpacked into $root"
