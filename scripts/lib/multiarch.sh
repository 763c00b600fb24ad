# shellcheck shell=bash
# Foreign architectures for a stage that needs a target's libraries beside
# the machine's own (Debian multiarch), taken away again at its end with the
# packages of them, so that the other stages meet the machine as it was.
# Sourced by the cross stage, which calls restore_architectures on its way
# out.

# dpkg refuses at once while another install on the machine holds its lock;
# this waits for the lock (up to 15 minutes), as apt does when told to.
dpkg_when_free() {
  local tries errors status=1
  errors=$(mktemp)
  for ((tries = 0; tries < 300; tries++)); do
    if dpkg "$@" 2>"$errors"; then
      status=0
      break
    fi
    grep -q 'lock' "$errors" || break
    sleep 3
  done
  [ "$status" -eq 0 ] || cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

added_architectures=()

# add_architecture ARCH: the machine takes packages of ARCH from now on.
add_architecture() {
  if ! dpkg --print-foreign-architectures | grep -qx "$1"; then
    dpkg_when_free --add-architecture "$1"
    added_architectures+=("$1")
  fi
}

# Every architecture add_architecture added is removed, with its packages.
restore_architectures() {
  local arch installed
  for arch in "${added_architectures[@]}"; do
    mapfile -t installed < <(dpkg-query -W -f '${Package}:${Architecture}\n' | grep ":$arch\$")
    # libc6 and its kin are essential, but only on their own architecture.
    if [ ${#installed[@]} -gt 0 ]; then
      DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y -qq \
        --allow-remove-essential "${installed[@]}" >/dev/null ||
        echo "could not remove ${installed[*]}" >&2
    fi
    dpkg_when_free --remove-architecture "$arch" ||
      echo "could not remove the architecture $arch" >&2
  done
}
