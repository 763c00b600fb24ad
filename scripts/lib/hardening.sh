# shellcheck shell=bash
# Whether the programs of a build are hardened as Debian 12 builds its own:
# PIE, stack protector, fortified functions, read-only relocations bound at
# start (control-flow protection is not among Debian 12's defaults).
# hardening-check sees fortification only where a call gets the checked form,
# that is where the compiler cannot prove a buffer large enough; where every
# call is proven safe it finds none. So fortification is checked where it is
# decided: in every compile command of the build, optimised. Sourced by the
# package stages.
#   check_hardened BUILD-DIR: says on standard error what is missing, and
#   returns 1 then.
check_hardened() {
  local build=$1 program status=0
  jq -e 'length > 0 and all(.[]; .command | test(" -D_FORTIFY_SOURCE=[23] ") and test(" -O[23s] "))' \
    "$build/compile_commands.json" >/dev/null || {
    echo "$build: a source is compiled without fortification" >&2
    status=1
  }
  for program in "$build/tolka" "$build/tolka-show"; do
    hardening-check --quiet --nocfprotection --nofortify "$program" >&2 || {
      echo "$program lacks a hardening feature" >&2
      status=1
    }
  done
  return "$status"
}
