# shellcheck shell=bash
# What lintian finds in a package: errors, warnings and hardening notes, one
# per line. Sourced by the package stages.
lintian_findings() {
  lintian --info "$1" 2>/dev/null | grep -E '^(E|W): |^I: [^ ]+ hardening-' || true
}

# The same, less the placeholder maintainer address that a publisher replaces
# (TOLKA_PACKAGE_MAINTAINER); it shows in the control file and the changelog.
#   lintian_findings_beyond_placeholder DEB VERSION
lintian_findings_beyond_placeholder() {
  local placeholder=tolka@localhost
  lintian_findings "$1" |
    grep -vxF -e "E: tolka: bogus-mail-host Maintainer $placeholder" \
      -e "E: tolka: bogus-mail-host-in-debian-changelog $placeholder (for version $2) [usr/share/doc/tolka/changelog.gz:1]" ||
    true
}
