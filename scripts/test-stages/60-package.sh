# shellcheck shell=bash
# The Debian package as a sysop gets it: built with CPack, checked by Debian's
# own tools (lintian, hardening-check), built a second time elsewhere to the
# same bytes, unpacked into a scratch root, its programs run from there on the
# bundled sample, and its manual pages rendered without a warning.
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/hardening.sh
source scripts/lib/lintian.sh
source scripts/lib/version.sh
need_packages "${build_packages[@]}" dpkg-dev file groff-base man-db gzip git lintian devscripts jq

fail() {
  echo "60-package: $*" >&2
  exit 1
}

# The plain-text manuals of the Windows package follow the pages.
scripts/make-manual-text --check

version=$(project_version)
for page in man/*.[18]; do
  grep -q "^\.TH .* \"tolka $version\"" "$page" || fail "$page does not name version $version"
done

# The licence in the copyright file is the one in LICENSE.
cmp -s <(sed -n '/^Permission/,$p' LICENSE) \
  <(sed -n '/^License: Expat$/,$p' packaging/copyright | sed -n '/^ Permission/,$p' |
    sed 's/^ //; s/^\.$//') || fail "the licence in packaging/copyright is not the text of LICENSE"

cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)" >/dev/null

# `cmake --install` puts the programs and pages where a sysop looks for them.
staged=$(mktemp -d "${TMPDIR:-/tmp}/tolka-install.XXXXXX")
DESTDIR="$staged" cmake --install build/app --prefix /usr/local >/dev/null
for file in bin/tolka bin/tolka-show share/man/man1/tolka.1.gz share/man/man1/tolka-show.1.gz; do
  [ -e "$staged/usr/local/$file" ] || fail "cmake --install did not put /usr/local/$file"
done
rm -rf "$staged"

rm -f build/app/tolka_*.deb
(cd build/app && cpack -G DEB >/dev/null)
deb=$(echo build/app/tolka_"$version"_*.deb)
[ -f "$deb" ] || fail "no package built"

for field in Package Version Maintainer Section Depends Description; do
  dpkg-deb --field "$deb" "$field" | grep -q . || fail "the package has no $field"
done
[ "$(dpkg-deb --field "$deb" Section)" = utils ] || fail "the package is not in Section utils"

# lintian: no error and no warning, and no hardening note. The one thing
# allowed is the placeholder maintainer address, which a publisher replaces.
findings=$(lintian_findings_beyond_placeholder "$deb" "$version")
[ -z "$findings" ] || fail "lintian finds: $findings"

# Every shipped program is hardened as Debian 12 builds its own.
check_hardened build/app || fail "the shipped build is not hardened"

# Reproducible: the same commit built in a second folder gives the same bytes
# (time stamps from the last commit, no build folder in any file). cpack takes
# the time of the last commit from git itself; without a git checkout it has
# to come from the environment.
if ! commit_time=$(git log -1 --format=%ct 2>/dev/null); then
  commit_time=$(stat -c %Y CMakeLists.txt)
  export SOURCE_DATE_EPOCH=$commit_time
  rm -f "$deb"
  (cd build/app && cpack -G DEB >/dev/null 2>&1)
fi
stamp=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
others=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc | grep -vF " root/root " ||
  true)
[ -z "$others" ] || fail "package members not owned by root: $others"
others=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc | grep -vF " $stamp ./" ||
  true)
[ -z "$others" ] || fail "package members not stamped $stamp: $others"
# Installed-Size comes from the files alone: each file's size rounded up to
# a KiB, 1 KiB for each folder (the root folder not counted).
listed_size=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv |
  awk '$6 != "./" { kib += ($1 ~ /^-/) ? int(($3 + 1023) / 1024) : 1 } END { print kib }')
[ "$(dpkg-deb --field "$deb" Installed-Size)" = "$listed_size" ] ||
  fail "Installed-Size is $(dpkg-deb --field "$deb" Installed-Size), the files make $listed_size KiB"
# The second build sits on another file system where one is at hand (the
# tmpfs /dev/shm against an ext4 work tree), else at another path on the same.
fs_type() { stat -f -c %T "$1"; }
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(fs_type /dev/shm)" != "$(fs_type build)" ]; then
  again=$(mktemp -d /dev/shm/tolka-rebuild.XXXXXX)
else
  again=$(mktemp -d "$PWD/build/rebuild.XXXXXX")
fi
echo "60-package: the second build is on $(fs_type "$again"), the first on $(fs_type build)" >&2
cmake --preset app -B "$again" >/dev/null
cmake --build "$again" -j "$(nproc)" >/dev/null
(cd "$again" && cpack -G DEB >/dev/null 2>&1)
cmp "$deb" "$again/${deb##*/}" || fail "a second build in $again made a different package"

# As a publisher builds it, with a real maintainer: nothing at all to report.
cmake -B "$again" -DTOLKA_PACKAGE_MAINTAINER="Jane Sysop <jane@example.org>" >/dev/null
(cd "$again" && cpack -G DEB >/dev/null 2>&1)
[ "$(dpkg-deb --field "$again/${deb##*/}" Maintainer)" = "Jane Sysop <jane@example.org>" ] ||
  fail "TOLKA_PACKAGE_MAINTAINER did not reach the package"
findings=$(lintian_findings "$again/${deb##*/}")
[ -z "$findings" ] || fail "lintian finds in the publisher's package: $findings"
rm -rf "$again"
# A fresh Debian machine can satisfy what it depends on.
apt-get install --simulate -qq "./$deb" >/dev/null || fail "apt cannot install $deb"

root=$(mktemp -d "${TMPDIR:-/tmp}/tolka-package.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for file in usr/bin/tolka usr/bin/tolka-show usr/share/man/man1/tolka.1.gz \
            usr/share/man/man1/tolka-show.1.gz usr/share/doc/tolka/examples/DBRIDGE.ADF \
            usr/share/doc/tolka/README.md.gz usr/share/doc/tolka/DIFFERENCES.md.gz \
            usr/share/doc/tolka/changelog.gz \
            usr/share/doc/tolka/copyright; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
! grep -rlaF -e "$PWD" -e "$again" "$root" || fail "the package names a build folder"
# The changelog is Debian's format and names this version.
zcat "$root/usr/share/doc/tolka/changelog.gz" >"$root/changelog"
changelog=$(dpkg-parsechangelog -l "$root/changelog" -S Version 2>&1)
[ "$changelog" = "$version" ] || fail "the changelog does not start with version $version: $changelog"

# Without arguments: the usage text, exit status 0.
usage=$("$root/usr/bin/tolka" </dev/null | tr -d '\r') || fail "tolka without arguments failed"
grep -q '^Syntax: TOLKA \[adf\] \[rg\]$' <<<"$usage" || fail "no usage text"
# The first things a newcomer tries.
help=$("$root/usr/bin/tolka" --help </dev/null | tr -d '\r') || fail "tolka --help failed"
[ "$help" = "$usage" ] || fail "tolka --help does not show the usage text"
[ "$("$root/usr/bin/tolka" --version </dev/null | tr -d '\r')" = "tolka $version" ] ||
  fail "tolka --version does not print 'tolka $version'"

# The README's worked example: convert the sample, look at the result.
mkdir "$root/rg"
"$root/usr/bin/tolka" "$root/usr/share/doc/tolka/examples" "$root/rg" </dev/null >"$root/run.txt" ||
  fail "the sample conversion failed"
grep -q '^Done!' <(tr -d '\r' <"$root/run.txt") || fail "the sample run did not end with Done!"
[ "$(stat -c %s "$root/rg/MBASES.DAT")" -eq $((9 * 272)) ] || fail "MBASES.DAT is not 9 records"
table=$(LC_ALL=C "$root/usr/bin/tolka-show" --long "$root/rg/MBASES.DAT") || fail "tolka-show failed"
grep -q '^9 records\.$' <<<"$table" || fail "tolka-show did not count 9 records"
grep -Eq '^9  ANNOUNCE +ANNOUNCE +C:\\MAIL\\ECHO\\ANNOUNCE\\ +C@\|CA +s50 +s200 +s200 +Announcements +0 +12$' \
  <<<"$table" || fail "tolka-show's last row is not the ANNOUNCE area"
# A run again would change nothing: the preview says so with exit status 0.
"$root/usr/bin/tolka-show" --preview "$root/usr/share/doc/tolka/examples" "$root/rg" >/dev/null ||
  fail "tolka-show --preview finds changes after the run"

# A file that cannot be read: exit status 2 and one line on standard error.
status=0
"$root/usr/bin/tolka-show" "$root/rg/NO/SUCH/MBASES.DAT" >"$root/out" 2>"$root/err" || status=$?
[ "$status" -eq 2 ] || fail "tolka-show on a missing folder exited with $status"
grep -qx "tolka-show: $root/rg/NO/SUCH/MBASES.DAT: Path not found" "$root/err" ||
  fail "tolka-show did not name the missing folder"
[ ! -s "$root/out" ] || fail "tolka-show wrote a table for a missing file"

# The installed manual pages render without a warning, as man shows them.
for page in man1/tolka.1 man1/tolka-show.1 man8/tolka-nightly.8; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  warnings=$(zcat "$root/usr/share/man/$page.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  MANWIDTH=80 man -l "$root/usr/share/man/$page.gz" 2>/dev/null | grep -q '^EXIT STATUS' ||
    fail "man $page shows no EXIT STATUS section"
done
# The nightly job, its settings and cron entry, the last two as conffiles
# that run nothing until the settings are filled in.
for file in usr/sbin/tolka-nightly etc/default/tolka etc/cron.d/tolka; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = "$(printf '/etc/cron.d/tolka\n/etc/default/tolka')" ] ||
  fail "the package's conffiles are not /etc/cron.d/tolka and /etc/default/tolka"
grep -qx 'NIGHTLY=no' "$root/etc/default/tolka" || fail "/etc/default/tolka does not ship with NIGHTLY=no"
recommends=$(dpkg-deb --field "$deb" Recommends)
[[ $recommends == *cron* && $recommends == *mail* ]] ||
  fail "the package does not recommend cron and a mail system: $recommends"
echo "60-package: $deb installs and works" >&2
