#!/usr/bin/env bash
# The commands of the Windows read-me run as written, under wine's cmd, in
# page order: each block becomes a batch file. The read-me's folders are
# made in the wine drive (C:\MAILER with the sample, C:\BBS\DATA empty), the
# unpacked zip is C:\TOOLS\tolka-3.02-windows, and each batch file starts
# with the read-me's own PATH line, which a user types once per prompt.
# A block fails when a command other than an "if" ends with an errorlevel
# (a preview's 1 is its answer "a run would change MBASES.DAT"), or when
# its output holds an error report of either program.
#   tests/recipes/windows_recipes.sh UNPACKED-ZIP-FOLDER   (WINEPREFIX set)
set -uo pipefail
unpacked=$(cd "${1:?usage: windows_recipes.sh UNPACKED-ZIP-FOLDER}" && pwd)
cd "$(dirname "$0")/../.." || exit 1
source tests/recipes/page_blocks.sh

drive_c=${WINEPREFIX:?WINEPREFIX is not set}/drive_c
work=$(mktemp -d "${TMPDIR:-/tmp}/tolka-windows-recipes.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$drive_c/MAILER" "$drive_c/BBS" "$drive_c/TOOLS" "$drive_c/TEMP/RG"
mkdir -p "$drive_c/MAILER" "$drive_c/BBS/DATA" "$drive_c/TOOLS"
cp "$unpacked/examples/DBRIDGE.ADF" "$drive_c/MAILER/"
cp -r "$unpacked" "$drive_c/TOOLS/${unpacked##*/}"

path_line=$(grep -m 1 '^  set PATH=' packaging/README.TXT | sed 's/^  //')
[ -n "$path_line" ] || { echo "windows recipes: the read-me sets no PATH" >&2; exit 1; }

failures=0
# One block as a batch file: after each command that is not an "if" or a
# "set", a line that reports a non-zero errorlevel.
batch_of_block() {
  local body=$1 line
  printf '@echo off\r\n%s\r\n' "$path_line"
  while IFS= read -r line; do
    printf '%s\r\n' "$line"
    case $line in
      if\ * | set\ * | "") ;;
      tolka-show\ *--preview*) printf 'if errorlevel 2 echo RECIPE FAILED %%errorlevel%%: %s\r\n' "$line" ;;
      *) printf 'if errorlevel 1 echo RECIPE FAILED %%errorlevel%%: %s\r\n' "$line" ;;
    esac
  done <"$body"
}

page_blocks packaging/README.TXT "$work/blocks" || exit 1
for meta in "$work/blocks"/*.meta; do
  read -r where kind reason <"$meta"
  body=${meta%.meta}.body
  if [ "$kind" = not-run ]; then
    echo "  not run: $where: $reason" >&2
    continue
  fi
  batch_of_block "$body" >"$drive_c/recipe.bat"
  wine cmd /c 'C:\recipe.bat' </dev/null >"$work/out" 2>&1
  if grep -qaE 'RECIPE FAILED|in module TOLKA|^tolka-show: ' <(tr -d '\r' <"$work/out"); then
    echo "  FAIL $where:" >&2
    sed 's/^/      /' "$work/blocks/${meta##*/}" "$body" >&2
    tr -d '\r' <"$work/out" | grep -aE 'RECIPE FAILED|in module TOLKA|^tolka-show: ' |
      sed 's/^/      /' >&2
    failures=$((failures + 1))
  else
    echo "  ran $where" >&2
  fi
done
rm -f "$drive_c/recipe.bat"
[ -s "$drive_c/BBS/DATA/MBASES.BAK" ] || {
  echo "  FAIL the read-me's backup copy made no MBASES.BAK" >&2
  failures=$((failures + 1))
}
if [ "$failures" -ne 0 ]; then
  echo "windows recipes: $failures blocks of packaging/README.TXT failed" >&2
  exit 1
fi
echo "windows recipes: every command block of packaging/README.TXT runs under wine's cmd" >&2
