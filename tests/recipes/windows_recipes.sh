#!/usr/bin/env bash
# The commands of the Windows read-me run as written, under wine's cmd, in
# page order: each block becomes a batch file. The read-me's folders are
# made in the wine drive (C:\MAILER with the sample, C:\BBS\DATA holding an
# older MBASES.DAT of twelve records, three of them areas removed since),
# the unpacked zip is C:\TOOLS\tolka-3.02-windows, and each batch file starts
# with the read-me's own PATH line, which a user types once per prompt.
# A block fails when a command other than an "if" ends with an errorlevel
# (a preview's 1 is its answer "a run would change MBASES.DAT", a
# comparison's "the files differ"), or when
# its output holds an error report of either program. A block that starts
# with "@echo off" and "rem C:\...\NAME.BAT" is saved as that batch file (the
# read-me says to save it with Notepad); a line that calls it runs it as the
# prompt does. The nightly batch then runs after a change (its log must
# compare the result with the backup) and with trouble (its data folder
# gone), which must end with errorlevel 1 and say why in its log.
# Not run, with the reason: the lines wine cannot run (schtasks /tr, whose
# command is run instead; PowerShell, a stub in wine).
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
build/release/tolka "$unpacked/examples" "$drive_c/BBS/DATA" </dev/null >/dev/null || exit 1
head -c $((3 * 272)) "$drive_c/BBS/DATA/MBASES.DAT" >"$work/removed-areas"
cat "$work/removed-areas" >>"$drive_c/BBS/DATA/MBASES.DAT"
printf 'OLD' | dd of="$drive_c/BBS/DATA/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none

path_line=$(grep -m 1 '^  set PATH=' packaging/README.TXT | sed 's/^  //')
[ -n "$path_line" ] || { echo "windows recipes: the read-me sets no PATH" >&2; exit 1; }

failures=0
not_run=()
# One block as a batch file: after each command that is not an "if" or a
# "set", a line that reports a non-zero errorlevel.
batch_of_block() {
  local where=$1 body=$2 line task
  printf '@echo off\r\n%s\r\n' "$path_line"
  while IFS= read -r line; do
    case $line in
      schtasks\ /create\ *)
        # wine's schtasks takes no /tr: the task's command runs instead.
        task=$(sed -n 's#.* /tr \([^ ]*\).*#\1#p' <<<"$line")
        not_run+=("$where: $line (wine's schtasks does not take /tr; ran $task instead)")
        line="call $task"
        ;;
      powershell\ *)
        not_run+=("$where: $line (wine's powershell is a stub that runs nothing)")
        continue
        ;;
      [A-Za-z]:\\*.BAT | [A-Za-z]:\\*.bat) line="call $line" ;; # as the prompt runs it
    esac
    printf '%s\r\n' "$line"
    case $line in
      if\ * | set\ * | "") ;;
      tolka-show\ *--preview* | tolka-show\ *--compare*) printf 'if errorlevel 2 echo RECIPE FAILED %%errorlevel%%: %s\r\n' "$line" ;;
      *) printf 'if errorlevel 1 echo RECIPE FAILED %%errorlevel%%: %s\r\n' "$line" ;;
    esac
  done <"$body"
}

# A block the read-me says to save as a batch file: its path in the drive.
saved_batch_of() {
  [ "$(head -n 1 "$1")" = "@echo off" ] || return 1
  sed -n '2s/^rem \([A-Za-z]\):\\\([^:]*\.BAT\):.*/\1 \2/p' "$1" | {
    read -r drive path || return 1
    [ "${drive^^}" = C ] || return 1
    echo "$drive_c/${path//\\//}"
  }
}

page_blocks packaging/README.TXT "$work/blocks" || exit 1
for meta in "$work/blocks"/*.meta; do
  read -r where kind reason <"$meta"
  body=${meta%.meta}.body
  if [ "$kind" = not-run ]; then
    echo "  not run: $where: $reason" >&2
    continue
  fi
  if saved=$(saved_batch_of "$body"); then
    mkdir -p "$(dirname "$saved")"
    sed 's/$/\r/' "$body" >"$saved"
    echo "  saved $where as ${saved#"$drive_c/"}" >&2
    nightly=$saved
    continue
  fi
  batch_of_block "$where" "$body" >"$drive_c/recipe.bat"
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
# The nightly batch with trouble: its data folder is gone. It must end with
# errorlevel 1 and its log must name the trouble.
if [ -n "${nightly:-}" ]; then
  batch=${nightly#"$drive_c/"}
  printf '@echo off\r\ncall C:\\%s\r\necho NIGHTLY ENDED %%errorlevel%%\r\n' "${batch//\//\\}" \
    >"$drive_c/recipe.bat"
  log=$(grep -m 1 '^  set log=' packaging/README.TXT | sed 's/^  set log=[Cc]:\\//; s#\\#/#g; s/\r$//')
  # A night after a change in the mailer: the log compares the result with
  # the backup.
  printf 'NEW' | dd of="$drive_c/BBS/DATA/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none
  wine cmd /c 'C:\recipe.bat' </dev/null >"$work/out" 2>&1
  if ! grep -q 'NIGHTLY ENDED 0' <(tr -d '\r' <"$work/out") ||
    ! grep -qa '^1 record differs' <(tr -d '\r' <"$drive_c/$log"); then
    echo "  FAIL the nightly batch's log does not compare a run's result with its backup:" >&2
    tr -d '\r' <"$drive_c/$log" 2>&1 | sed 's/^/      log: /' >&2
    failures=$((failures + 1))
  fi
  mv "$drive_c/BBS/DATA" "$drive_c/BBS/DATA.away"
  echo "  (on purpose) the nightly batch without its data folder" >&2
  wine cmd /c 'C:\recipe.bat' </dev/null >"$work/out" 2>&1
  mv "$drive_c/BBS/DATA.away" "$drive_c/BBS/DATA"
  if ! grep -q 'NIGHTLY ENDED 1' <(tr -d '\r' <"$work/out") ||
    ! grep -qa '^tolka-show: .*Path not found' <(tr -d '\r' <"$drive_c/$log"); then
    echo "  FAIL the nightly batch did not fail on trouble with its reason in C:\\${log//\//\\}:" >&2
    tr -d '\r' <"$work/out" | sed 's/^/      /' >&2
    tr -d '\r' <"$drive_c/$log" 2>&1 | sed 's/^/      log: /' >&2
    failures=$((failures + 1))
  fi
else
  echo "  FAIL the read-me shows no nightly batch to save" >&2
  failures=$((failures + 1))
fi
rm -f "$drive_c/recipe.bat"
if [ ${#not_run[@]} -gt 0 ]; then
  echo "windows recipes: lines not run, and why:" >&2
  printf '  %s\n' "${not_run[@]}" >&2
fi
[ -s "$drive_c/BBS/DATA/MBASES.BAK" ] || {
  echo "  FAIL the read-me's backup copy made no MBASES.BAK" >&2
  failures=$((failures + 1))
}
if [ "$failures" -ne 0 ]; then
  echo "windows recipes: $failures blocks of packaging/README.TXT failed" >&2
  exit 1
fi
echo "windows recipes: every command block of packaging/README.TXT runs under wine's cmd" >&2
