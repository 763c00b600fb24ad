# shellcheck shell=bash
# Installs the Debian packages named, when any of them is missing.
# Sourced by the scripts in scripts/; needs root (or sudo) on a fresh machine.
need_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing ${missing[*]} ..." >&2
  # Another install running on the machine holds dpkg's lock: wait for it.
  local wait=(-o DPkg::Lock::Timeout=900)
  "${sudo[@]}" apt-get "${wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
}

# Build tools for the program itself (used by the scripts that source this).
# shellcheck disable=SC2034
build_packages=(cmake make g++)
