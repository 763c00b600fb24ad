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
  # No questions, and none of debconf's notes on standard error ("delaying
  # package configuration, since apt-utils is not installed"); the variables
  # go through env so that sudo passes them on. Another install holding the
  # dpkg lock is waited for.
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes
    apt-get -qq -o DPkg::Lock::Timeout=900)
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null
}

# Build tools for the program itself (used by the scripts that source this).
# shellcheck disable=SC2034
build_packages=(cmake make g++)
