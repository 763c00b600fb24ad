#!/usr/bin/env bash
# The real program on a file system that fails late, through FUSE: a close
# that reports a lost write (as network file systems do), a sync that finds
# the records never reached the disk, a stale file handle, a server that no
# longer answers. Each must end in its report with exit status 255, never in
# "Done!". Skipped where FUSE cannot be mounted (no /dev/fuse, no rights).
#   tests/fuse/fuse_suite.sh BUILD-DIR
set -uo pipefail

build=$(cd "${1:?usage: fuse_suite.sh BUILD-DIR}" && pwd)
tolka=$build/tolka
file_system=$(cd "$(dirname "$0")" && pwd)/failing_fs.py

source "$(dirname "$0")/../../scripts/lib/skips.sh"
if [ ! -c /dev/fuse ]; then
  echo "fuse suite skipped: no /dev/fuse"
  note_skipped "fuse suite" "no /dev/fuse"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolka-fuse.XXXXXX")
mounted=
server=
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "  FAIL $*"
  failures=$((failures + 1))
}

"$build/make-sample-adf" "$work/DBRIDGE.ADF"
mkdir "$work/clean"
cp "$work/DBRIDGE.ADF" "$work/clean/"
"$tolka" "$work/clean" "$work/clean" </dev/null >/dev/null || fail "the run on a plain folder"
clean_records=$work/clean/MBASES.DAT

# Mounts the failing file system over a fresh backing folder holding the
# definition file, under the name given (DBRIDGE.ADF unless told). Returns 1
# when FUSE cannot be mounted here.
mount_failing() {
  local name=$1 call=$2 error=$3 definition_name=${4:-DBRIDGE.ADF} times=${5:-}
  backing=$work/$case_number/backing
  mountpoint=$work/$case_number/mnt
  mkdir -p "$backing" "$mountpoint"
  cp "$work/DBRIDGE.ADF" "$backing/$definition_name"
  /usr/bin/python3 "$file_system" "$backing" "$mountpoint" "$name" "$call" "$error" ${times:+"$times"} \
    </dev/null >"$work/$case_number/fs.log" 2>&1 &
  server=$!
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    if grep -q " $mountpoint " /proc/mounts; then
      mounted=$mountpoint
      return 0
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  kill "$server" 2>/dev/null
  server=
  return 1
}

unmount() {
  umount "$mounted" 2>/dev/null || fusermount3 -u "$mounted" 2>/dev/null
  wait "$server" 2>/dev/null
  mounted=
  server=
}

case_number=0
# what, file, call, errno, expected exit status, expected report ("" for
# "Done!") and the step it names, records expected in MBASES.DAT (all, or
# how many of the first), optionally the definition file's name on the file
# system, and how many calls fail before they pass again.
run_case() {
  local what=$1 name=$2 call=$3 error=$4 status=$5 report=$6 step=$7 records=$8
  local definition_name=${9:-DBRIDGE.ADF} times=${10:-}
  case_number=$((case_number + 1))
  if ! mount_failing "$name" "$call" "$error" "$definition_name" "$times"; then
    if [ "$case_number" -eq 1 ]; then
      echo "fuse suite skipped: FUSE cannot be mounted here"
      note_skipped "fuse suite" "FUSE cannot be mounted here"
      cat "$work/1/fs.log"
      exit 0
    fi
    fail "$what: the file system did not mount"
    return
  fi
  local out=$work/$case_number/out
  timeout 60 "$tolka" "$mountpoint" "$mountpoint" </dev/null >"$out" 2>"$out.err"
  local got=$?
  unmount
  local ok=1
  [ "$got" -eq "$status" ] || { fail "$what: exit status $got, not $status"; ok=0; }
  local last
  last=$(tr -d '\r' <"$out" | tail -n 1)
  if [ -z "$report" ]; then
    [ "$(tr -d '\r' <"$out" | tail -n 2 | head -n 1)" = "Done!" ] || { fail "$what: no Done!"; ok=0; }
  elif ! [[ "$last" =~ ^$report\ in\ module\ TOLKA\ {4}at\ address\ [0-9A-F]{4}:$step$ ]]; then
    fail "$what: report '$last', not $report at $step"
    ok=0
  fi
  grep -q "Done!" "$out" && [ -n "$report" ] && { fail "$what: Done! after a failure"; ok=0; }
  local bytes
  if [ "$records" = all ]; then bytes=$(stat -c %s "$clean_records"); else bytes=$((records * 272)); fi
  cmp -s -n "$bytes" "$backing/MBASES.DAT" "$clean_records" 2>/dev/null ||
    { [ "$bytes" -eq 0 ] && [ ! -s "$backing/MBASES.DAT" ]; } ||
    { fail "$what: the first $bytes bytes of MBASES.DAT differ from a clean run"; ok=0; }
  [ "$ok" -eq 1 ] && echo "ok   $what"
}

run_case "a file system that fails nothing" - none 0 0 "" - all
run_case "close of MBASES.DAT reports a lost write" MBASES.DAT flush EIO 255 \
  "Device I/O error" 0624 1
run_case "sync of MBASES.DAT fails" MBASES.DAT fsync EIO 255 "Device I/O error" 06F5 all
run_case "sync finds the disk full" MBASES.DAT fsync ENOSPC 255 "Disk full" 06F5 all
# A regular file that cannot be synced may still hold the records back.
run_case "a sync the file system refuses as invalid" MBASES.DAT fsync EINVAL 255 \
  "Path/File access error" 06F5 all
run_case "a sync the file system does not support" MBASES.DAT fsync ENOTSUP 255 \
  "Path/File access error" 06F5 all
run_case "write to a stale file handle" MBASES.DAT write ESTALE 255 "Device I/O error" 05B7 0
run_case "open of DBRIDGE.ADF times out" DBRIDGE.ADF open ETIMEDOUT 255 "Device I/O error" \
  02A6 0
# dbridge.adf is found only by listing the folder: a listing that fails is
# that failure, not a folder without the file.
run_case "a lower-case dbridge.adf in a folder that lists" - none 0 0 "" - all dbridge.adf
run_case "the listing of the folder fails" / readdir EIO 255 "Device I/O error" 02A6 0 \
  dbridge.adf
# MBASES.DAT is missing, so the folder is listed to find it: a listing
# refused once is that refusal, not a missing file.
run_case "the listing for a missing MBASES.DAT is refused once" / readdir EACCES 255 \
  "Path/File access error" 04E2 0 DBRIDGE.ADF 1

if [ "$failures" -ne 0 ]; then
  echo "$failures FUSE check(s) failed"
  exit 1
fi
echo "All FUSE cases passed."
