# shellcheck shell=bash
# Sourced by the setup-*.sh scripts: finds where a peer goes, and fetches Debian packages of
# another architecture and unpacks them into a private root, without adding the architecture to
# the system. The package lists go to a private directory, so the system's own lists stay as they
# were and nothing needs undoing afterwards (no second "apt-get update").
#
# peer_root NAME PROGRAM LOADER [DEST]
#   Sets root to DEST/NAME (DEST defaults to $KETLO_PEERS). Ends the script with a usage message
#   (status 2) when there is no DEST, and with status 0 when ROOT/PROGRAM (executable) and
#   ROOT/LOADER are there already: the peer is unpacked.
peer_root() {
  local name="$1" program="$2" loader="$3"
  local dest="${4:-${KETLO_PEERS:-}}"
  if [ -z "$dest" ]; then
    echo "usage: $0 DEST (or set KETLO_PEERS)" >&2
    exit 2
  fi
  root="$dest/$name"
  if [ -x "$root/$program" ] && [ -e "$root/$loader" ]; then
    echo "$name: already unpacked in $root"
    exit 0
  fi
}

# unpack_debian_packages ARCH ROOT PACKAGE...
#   Unpacks the packages (PACKAGE:ARCH) into ROOT.new; the caller checks the result and moves
#   it to ROOT.
unpack_debian_packages() {
  local arch="$1" root="$2"
  shift 2
  local work
  work="$(mktemp -d)"
  # shellcheck disable=SC2064  # the directory is fixed now, not when the trap runs
  trap "rm -rf '$work'" RETURN
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/debs"
  local apt_opts=(
    -o "APT::Architectures::=amd64" -o "APT::Architectures::=$arch"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
    -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root"
  )
  apt-get "${apt_opts[@]}" -qq update
  local packages=()
  for package in "$@"; do packages+=("$package:$arch"); done
  (cd "$work/debs" && apt-get "${apt_opts[@]}" -qq download "${packages[@]}")
  rm -rf "$root.new"
  mkdir -p "$root.new"
  for deb in "$work"/debs/*.deb; do
    dpkg -x "$deb" "$root.new"
  done
}
