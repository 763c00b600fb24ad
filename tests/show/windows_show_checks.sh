#!/usr/bin/env bash
# tolka-show.exe under wine, where the Windows host's own rules show: a cut
# mark the console code page can show, error lines in the form of the
# tables when standard error is a file, the preview's folders read from the
# command line as tolka.exe reads its command tail, and -? as the help.
# Needs a wine prefix (WINEPREFIX, as start_wine makes one); its C: drive
# gets the fixtures.
#   tests/show/windows_show_checks.sh BUILD-FOLDER
# BUILD-FOLDER holds tolka.exe, tolka-show.exe and make-sample-adf.exe.
set -uo pipefail
build=$1
drive_c="$WINEPREFIX/drive_c"
failures=0
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what" >&2
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}
run_wine() { wine "$@" </dev/null; }

rm -rf "$drive_c/SHOW" "$drive_c/MY MAIL"
mkdir -p "$drive_c/SHOW/LONG" "$drive_c/SHOW/BBS" "$drive_c/MY MAIL"
run_wine "$build/make-sample-adf.exe" 'C:\SHOW\LONG\DBRIDGE.ADF' --names \
  AREA.WITH.A.NAME.OF.FORTY.CHARACTERS.XYZ >/dev/null
run_wine "$build/make-sample-adf.exe" 'C:\MY MAIL\DBRIDGE.ADF' >/dev/null

# A text cut to its column ends in "~" in code page 437, which has no "…",
# and in "…" where the table keeps UTF-8.
run_wine "$build/tolka-show.exe" 'C:\SHOW\LONG\DBRIDGE.ADF' >"$drive_c/SHOW/CUT.TXT"
check "a cut text ends in ~ in the code page" grep -Eq 'AREA\.WITH[A-Z.]*~ ' "$drive_c/SHOW/CUT.TXT"
run_wine "$build/tolka-show.exe" --utf8 'C:\SHOW\LONG\DBRIDGE.ADF' >"$drive_c/SHOW/CUT8.TXT"
check "a cut text ends in … in UTF-8" grep -Eq $'AREA\\.WITH[A-Z.]*\xE2\x80\xA6 ' \
  "$drive_c/SHOW/CUT8.TXT"

# An error line sent to a file: CR LF and the code page, as the tables.
run_wine "$build/tolka-show.exe" 'C:\Köln\日本.DAT' 2>"$drive_c/SHOW/ERR.TXT" >/dev/null
check "an error line in a file is in the code page with CR LF" \
  cmp -s "$drive_c/SHOW/ERR.TXT" <(printf 'tolka-show: C:\\K\x94ln\\??.DAT: Path not found\r\n')

# A quoted folder: quotes are characters of the command tail, so the run
# stops at the definition file "C:\MY" and so does the preview.
run_wine "$build/tolka.exe" 'C:\MY MAIL' 'C:\SHOW\BBS' >"$drive_c/SHOW/RUN.TXT"
check "tolka \"C:\\MY MAIL\" C:\\SHOW\\BBS is Bad file name at the definition file" \
  grep -q $'^Bad file name in module TOLKA    at address [0-9A-F]*:02A6\r$' "$drive_c/SHOW/RUN.TXT"
run_wine "$build/tolka-show.exe" --preview 'C:\MY MAIL' 'C:\SHOW\BBS' \
  >/dev/null 2>"$drive_c/SHOW/PREVIEW.TXT"
status=$?
check "the preview of the same words stops there with exit status 2 ($status)" [ "$status" = 2 ]
check "the preview names the file the run stops at" \
  cmp -s "$drive_c/SHOW/PREVIEW.TXT" <(printf 'tolka-show: "C:\\MY\\DBRIDGE.ADF: Bad file name\r\n')

# -? beside /? asks for the help.
run_wine "$build/tolka-show.exe" -? >"$drive_c/SHOW/HELP.TXT"
status=$?
check "tolka-show -? shows the help ($status)" [ "$status" = 0 ]
check "the help starts with the usage" grep -q '^Usage: tolka-show ' "$drive_c/SHOW/HELP.TXT"

rm -rf "$drive_c/SHOW" "$drive_c/MY MAIL"
if [ "$failures" -gt 0 ]; then
  echo "windows_show_checks: $failures failed" >&2
  exit 1
fi
echo "windows_show_checks: tolka-show.exe keeps the Windows host's rules" >&2
