# The Debian package as a sysop gets it: built with CPack, unpacked into a
# scratch root, its programs run from there on the bundled sample, and its
# manual pages rendered without a warning.
set -euo pipefail
source scripts/lib/packages.sh
need_packages "${build_packages[@]}" dpkg-dev file groff-base man-db gzip

fail() {
  echo "60-package: $*" >&2
  exit 1
}

# The plain-text manuals of the Windows package follow the pages.
scripts/make-manual-text --check

version=$(sed -n 's/^project(tolka VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for page in man/*.1; do
  grep -q "^\.TH .* \"tolka $version\"" "$page" || fail "$page does not name version $version"
done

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
# A fresh Debian machine can satisfy what it depends on.
apt-get install --simulate -qq "./$deb" >/dev/null || fail "apt cannot install $deb"

root=$(mktemp -d "${TMPDIR:-/tmp}/tolka-package.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for file in usr/bin/tolka usr/bin/tolka-show usr/share/man/man1/tolka.1.gz \
            usr/share/man/man1/tolka-show.1.gz usr/share/doc/tolka/examples/DBRIDGE.ADF; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done

# Without arguments: the usage text, exit status 0.
usage=$("$root/usr/bin/tolka" </dev/null | tr -d '\r') || fail "tolka without arguments failed"
grep -q '^Syntax: TOLKA \[adf\] \[rg\]$' <<<"$usage" || fail "no usage text"

# The README's worked example: convert the sample, look at the result.
mkdir "$root/rg"
"$root/usr/bin/tolka" "$root/usr/share/doc/tolka/examples" "$root/rg" </dev/null >"$root/run.txt" ||
  fail "the sample conversion failed"
grep -q '^Done!' <(tr -d '\r' <"$root/run.txt") || fail "the sample run did not end with Done!"
[ "$(stat -c %s "$root/rg/MBASES.DAT")" -eq $((9 * 272)) ] || fail "MBASES.DAT is not 9 records"
table=$(LC_ALL=C "$root/usr/bin/tolka-show" "$root/rg/MBASES.DAT") || fail "tolka-show failed"
grep -q '^9 records\.$' <<<"$table" || fail "tolka-show did not count 9 records"
grep -Eq '^9  ANNOUNCE +ANNOUNCE +C:\\MAIL\\ECHO\\ANNOUNCE\\ +C@\|CA +s50 +s200 +s200 +0 +12$' \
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
for page in tolka tolka-show; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
  MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q '^EXIT STATUS' ||
    fail "man $page shows no EXIT STATUS section"
done
echo "60-package: $deb installs and works" >&2
