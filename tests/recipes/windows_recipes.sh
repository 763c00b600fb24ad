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

# The nightly batch over another data folder (and mailer folder), saved as
# C:\NIGHTLY2.BAT; its log and failure mark beside it.
nightly_copy() {
  sed -e "s#^set data=.*#set data=$1\r#" -e "s#C:\\\\MAILER#$2#g" \
    -e 's#^set failed=.*#set failed=C:\\NIGHTLY2.FAILED\r#' "$nightly" >"$drive_c/NIGHTLY2.BAT"
  printf '@echo off\r\ncall C:\\NIGHTLY2.BAT\r\necho NIGHTLY ENDED %%errorlevel%%\r\n' >"$drive_c/recipe2.bat"
}

# The nightly batch where the disk fills: at the backup (MBASES.BAK and the
# rest stay as they were, nothing runs), and during the run (the next night
# makes no new backup over the one from before the failed run).
windows_nightly_on_full_disks() {
  local full=$drive_c/FULL reason
  mkdir -p "$full"
  if ! reason=$(mount -t tmpfs -o size=8k tmpfs "$full" 2>&1); then
    echo "  skipped: the nightly batch on a full disk: tmpfs cannot be mounted here ($reason)" >&2
    return 0
  fi
  head -c $((12 * 272)) "$drive_c/BBS/DATA/MBASES.DAT" >"$full/MBASES.DAT"
  printf 'OLD' | dd of="$full/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none
  head -c 2000 /dev/urandom >"$full/MBASES.BAK"
  cp "$full/MBASES.DAT" "$work/full.dat"
  cp "$full/MBASES.BAK" "$work/full.bak"
  nightly_copy 'C:\\FULL' 'C:\\MAILER'
  echo "  (on purpose) the nightly batch whose backup fails on a full disk" >&2
  wine cmd /c 'C:\recipe2.bat' </dev/null >"$work/out" 2>&1
  if ! grep -q 'NIGHTLY ENDED 1' <(tr -d '\r' <"$work/out") || ! cmp -s "$full/MBASES.BAK" "$work/full.bak" ||
    ! cmp -s "$full/MBASES.DAT" "$work/full.dat" || [ -e "$full/MBASES.NEW" ]; then
    echo "  FAIL the nightly batch on a full disk at its backup: $(find "$full" -mindepth 1 -printf '%f ')" >&2
    tr -d '\r' <"$drive_c/$log" | tail -n 4 | sed 's/^/      log: /' >&2
    failures=$((failures + 1))
  fi
  umount "$full"

  # Forty areas into room for about thirty records: the run fails after its
  # backup, and so does the next night's.
  mount -t tmpfs -o size=12k tmpfs "$full"
  mkdir -p "$drive_c/FORTY"
  build/release/make-sample-adf "$drive_c/FORTY/DBRIDGE.ADF" 40 >/dev/null
  head -c 272 "$work/full.dat" >"$full/MBASES.DAT"
  cp "$full/MBASES.DAT" "$work/before-failed-run"
  rm -f "$drive_c/NIGHTLY2.FAILED"
  nightly_copy 'C:\\FULL' 'C:\\FORTY'
  echo "  (on purpose) the nightly batch whose run fails with \"Disk full\", two nights" >&2
  wine cmd /c 'C:\recipe2.bat' </dev/null >"$work/out" 2>&1
  grep -qa 'To undo the run' <(tr -d '\r' <"$drive_c/$log") || {
    echo "  FAIL after a failed run the nightly batch's log names no backup to put back" >&2
    failures=$((failures + 1))
  }
  wine cmd /c 'C:\recipe2.bat' </dev/null >"$work/out" 2>&1
  if ! cmp -s "$full/MBASES.BAK" "$work/before-failed-run"; then
    echo "  FAIL the night after a failed run, MBASES.BAK no longer holds the file before it" >&2
    failures=$((failures + 1))
  fi
  umount "$full"
  rm -rf "$drive_c/FORTY" "$drive_c/NIGHTLY2.BAT" "$drive_c/NIGHTLY2.FAILED" "$drive_c/recipe2.bat"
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
  not_run_before=${#not_run[@]}
  batch_of_block "$where" "$body" >"$drive_c/recipe.bat"
  wine cmd /c 'C:\recipe.bat' </dev/null >"$work/out" 2>&1
  if grep -qaE 'RECIPE FAILED|in module TOLKA|^tolka-show: ' <(tr -d '\r' <"$work/out"); then
    echo "  FAIL $where:" >&2
    sed 's/^/      /' "$work/blocks/${meta##*/}" "$body" >&2
    tr -d '\r' <"$work/out" | grep -aE 'RECIPE FAILED|in module TOLKA|^tolka-show: ' |
      sed 's/^/      /' >&2
    failures=$((failures + 1))
  elif [ ${#not_run[@]} -gt "$not_run_before" ]; then
    echo "  ran $where but for $((${#not_run[@]} - not_run_before)) of its lines (listed at the end)" >&2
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
  if ! cmp -s <(head -c 3 "$drive_c/BBS/DATA/MBASES.BAK" | tail -c 2) <(printf 'NE') ||
    [ -e "$drive_c/BBS/DATA/MBASES.NEW" ]; then
    echo "  FAIL the nightly batch left no MBASES.BAK of the file before its run" >&2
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
  # Only the preview failed: no word of a backup to put back.
  if grep -qaiE 'undo|MBASES\.BAK holds' <(tr -d '\r' <"$drive_c/$log"); then
    echo "  FAIL after a failed preview the nightly batch's log speaks of a backup to put back:" >&2
    tr -d '\r' <"$drive_c/$log" | tail -n 3 | sed 's/^/      log: /' >&2
    failures=$((failures + 1))
  fi
  windows_nightly_on_full_disks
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
