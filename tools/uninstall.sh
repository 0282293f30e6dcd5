#!/bin/sh
# Removes what `make install` put under DESTDIR/PREFIX: the list of files comes from the build's
# own install rules (an install into a scratch directory), so that it is always the list that
# install used. The package's own directories go when they are empty; bin/, share/man/ and the
# like stay, as other programs share them.
#   tools/uninstall.sh BUILD PREFIX [DESTDIR]
set -eu
build=$1 prefix=$2 destdir=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install "$build" --prefix "$prefix" >/dev/null
( cd "$scratch$prefix" && find . ! -type d ) | while read -r file; do
  file=${file#./}
  if [ -e "$destdir$prefix/$file" ] || [ -L "$destdir$prefix/$file" ]; then
    rm -f "$destdir$prefix/$file" && echo "removed $destdir$prefix/$file"
  fi
done
for dir in share/ketlo share/doc/ketlo; do
  [ -d "$destdir$prefix/$dir" ] && rmdir "$destdir$prefix/$dir" 2>/dev/null || true
done
