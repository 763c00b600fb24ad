# shellcheck shell=bash
# What a page's block that cuts MBASES.DAT (drops the records kept after the
# last one a run writes) must do: cut only after a run that ended with
# "Done!" and a preview that found no trouble, never make the file longer,
# and keep the file as it was before the cut. Each case runs the block as
# written, against the same data the real tolka alone would leave.
# Sourced by recipes_suite.sh, which sets sandbox, mailer, data, owner,
# fill_placeholders, run_shell_block and fail.
# shellcheck disable=SC2154

# A preview that fails part of the way: the real preview's first five write
# lines, then the trouble summary that a read error after them gives.
make_failing_preview() {
  mkdir -p "$sandbox/failing-preview"
  cat >"$sandbox/failing-preview/tolka-show" <<'END'
#!/bin/sh
/usr/bin/tolka-show "$@" | grep '"kind":"write"' | head -n 5
echo '{"kind":"summary","outcome":"trouble","error":"Device I/O error"}'
exit 2
END
  chmod 755 "$sandbox/failing-preview/tolka-show"
}

# Runs that end otherwise than the real one would: one that says "Done!"
# and writes nothing, one that writes every record and then fails.
make_other_runs() {
  mkdir -p "$sandbox/run-leaves-changes" "$sandbox/run-fails-at-sync"
  printf '#!/bin/sh\necho Done!\nexit 0\n' >"$sandbox/run-leaves-changes/tolka"
  printf '#!/bin/sh\n/usr/bin/tolka "$@"\necho "Device I/O error in module TOLKA    at address 1A2B:04E2"\nexit 255\n' \
    >"$sandbox/run-fails-at-sync/tolka"
  chmod 755 "$sandbox/run-leaves-changes/tolka" "$sandbox/run-fails-at-sync/tolka"
}

# True when FOLDER holds a copy of the cut, MBASES*.CUT, equal to FILE.
cut_copy_of() {
  local copy
  for copy in "$1"/MBASES*.CUT; do
    [ -e "$copy" ] && cmp -s "$copy" "$2" && return 0
  done
  return 1
}

# The cut block as written, over DATA and MAILER in place of the pages'
# folders; further arguments are settings for its environment. Its own
# status does not count: what it left in the file does.
run_cut_block() {
  # shellcheck disable=SC2034 # read by fill_placeholders
  local body=$1 data=$2 mailer=$3
  shift 3
  fill_placeholders <"$body" >"$sandbox/cut.sh"
  (cd "$repo" && "${block_env[@]}" "$@" bash --norc --noprofile "$sandbox/cut.sh" \
    </dev/null >"$sandbox/cut.out" 2>&1)
}

# expect_no_cut STAND-IN EXPECTED WHY: the cut block, run with the
# programs of STAND-IN first on the PATH, leaves MBASES.DAT as EXPECTED.
# Reads check_cut_block's body, case_data, case_mailer and where.
expect_no_cut() {
  run_cut_block "$body" "$case_data" "$case_mailer" \
    PATH="$sandbox/$1:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
  cmp -s "$case_data/MBASES.DAT" "$2" ||
    fail "$where: $3" "($(stat -c %s "$case_data/MBASES.DAT") bytes left of 3264)"
  rm -f "$case_data"/MBASES*.CUT
}

# check_cut_block WHERE BODY
check_cut_block() {
  local where=$1 body=$2 case_data=$sandbox/cut/data case_mailer=$sandbox/cut/mailer expected
  expected=$sandbox/cut/expected
  make_failing_preview
  make_other_runs
  rm -rf "$sandbox/cut"
  mkdir -p "$case_data" "$case_mailer"
  cp "$mailer/DBRIDGE.ADF" "$case_mailer/"
  chown -R "$owner:" "$case_data"

  # Twelve records, the last three areas removed in the mailer: the block
  # cuts after record 9 and keeps the file as it was in MBASES.CUT.
  build/app/tolka "$case_mailer" "$case_data" </dev/null >/dev/null
  head -c $((3 * 272)) "$case_data/MBASES.DAT" >"$sandbox/cut/three"
  cat "$sandbox/cut/three" >>"$case_data/MBASES.DAT"
  chown "$owner:" "$case_data/MBASES.DAT"
  cp -p "$case_data/MBASES.DAT" "$sandbox/cut/twelve"
  run_cut_block "$body" "$case_data" "$case_mailer"
  [ "$(stat -c %s "$case_data/MBASES.DAT")" -eq 2448 ] ||
    fail "$where: the cut did not leave the 9 records the run writes"
  cut_copy_of "$case_data" "$sandbox/cut/twelve" ||
    fail "$where: the cut kept no copy of MBASES.DAT as it was before it"
  # Pasted a second time, a second later: the copy of the twelve records
  # stays, the file keeps its nine.
  sleep 1
  run_cut_block "$body" "$case_data" "$case_mailer"
  cut_copy_of "$case_data" "$sandbox/cut/twelve" ||
    fail "$where: the block pasted twice lost the copy of MBASES.DAT as it was before the cut"
  [ "$(stat -c %s "$case_data/MBASES.DAT")" -eq 2448 ] ||
    fail "$where: the block pasted twice changed the file the first cut left"
  rm -f "$case_data"/MBASES*.CUT

  # Each stand-in below makes the run or its preview end other than
  # "Done!" and no_change: the block must leave the file as it found it.
  # A run that ends with "Done!" but leaves changes (the mailer wrote its
  # file meanwhile: two records differ).
  cp -p "$sandbox/cut/twelve" "$case_data/MBASES.DAT"
  printf 'XY' | dd of="$case_data/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none
  printf 'XY' | dd of="$case_data/MBASES.DAT" bs=1 seek=273 conv=notrunc status=none
  cp -p "$case_data/MBASES.DAT" "$sandbox/cut/changed"
  expect_no_cut run-leaves-changes "$sandbox/cut/changed" \
    "MBASES.DAT was cut while the preview still found changes"
  # A run that fails at its very end (the final sync), every record written.
  cp -p "$sandbox/cut/twelve" "$case_data/MBASES.DAT"
  expect_no_cut run-fails-at-sync "$sandbox/cut/twelve" \
    "MBASES.DAT was cut after a run that failed"
  # A preview that fails part of the way after a run that worked.
  cp -p "$sandbox/cut/twelve" "$case_data/MBASES.DAT"
  expect_no_cut failing-preview "$sandbox/cut/twelve" \
    "MBASES.DAT was cut after a preview that failed part of the way"

  # A run that fails with "Disk full": forty areas into a folder with room
  # for fifteen records. The file stays as the failed run left it, never
  # longer.
  build/app/make-sample-adf "$case_mailer/DBRIDGE.ADF" 40 >/dev/null
  local full=$sandbox/cut/full
  mkdir -p "$full"
  if ! mount -t tmpfs -o size=4k,mode=755,uid="$(id -u "$owner")" tmpfs "$full" 2>/dev/null; then
    note_skipped "recipes suite: cut after a failing run" "tmpfs cannot be mounted here"
    return
  fi
  runuser -u "$owner" -- build/app/tolka "$case_mailer" "$full" </dev/null >/dev/null
  cp "$full/MBASES.DAT" "$expected"
  rm -f "$full/MBASES.DAT"
  run_cut_block "$body" "$full" "$case_mailer"
  if ! cmp -s "$full/MBASES.DAT" "$expected"; then
    fail "$where: after a run that ended with \"Disk full\" the block changed MBASES.DAT" \
      "($(stat -c %s "$full/MBASES.DAT") bytes, the run left $(stat -c %s "$expected"))"
  fi
  umount "$full"
}

# Every block of the pages that cuts MBASES.DAT (the nightly job, which
# installs itself in cron.d, is checked as a nightly job).
check_cut_blocks() {
  local body meta where kind
  while IFS= read -r body; do
    meta=${body%.body}.meta
    read -r where kind _ <"$meta"
    [ "$kind" = shell ] || continue
    ! grep -q '/etc/cron\.d/' "$body" || continue
    check_cut_block "$where" "$body"
    echo "  checked the cut of $where" >&2
  done < <(grep -l 'truncate ' "$sandbox"/blocks/*/*.body)
}

# A page's backup block (the one that copies MBASES.DAT to MBASES.BAK) on a
# full disk: MBASES.BAK is MBASES.DAT whole or stays as it was, and the block
# says to go on only when the copy is whole.
check_backup_blocks() {
  local body meta where kind full=$sandbox/backup-full
  while IFS= read -r body; do
    meta=${body%.body}.meta
    read -r where kind _ <"$meta"
    [ "$kind" = shell ] || continue
    mkdir -p "$full"
    if ! mount -t tmpfs -o size=4k,mode=755,uid="$(id -u "$owner")" tmpfs "$full" 2>/dev/null; then
      note_skipped "recipes suite: a backup on a full disk" "tmpfs cannot be mounted here"
      return
    fi
    cp "$sandbox/cut/twelve" "$full/MBASES.DAT"
    chown "$owner:" "$full/MBASES.DAT"
    run_cut_block "$body" "$full" "$mailer"
    if [ -e "$full/MBASES.BAK" ] && ! cmp -s "$full/MBASES.BAK" "$full/MBASES.DAT"; then
      fail "$where: on a full disk the backup left a MBASES.BAK that is not MBASES.DAT" \
        "($(stat -c %s "$full/MBASES.BAK") bytes of $(stat -c %s "$full/MBASES.DAT"))"
    fi
    if grep -q 'go on' "$sandbox/cut.out" && ! cmp -s "$full/MBASES.BAK" "$full/MBASES.DAT"; then
      fail "$where: on a full disk the backup block said to go on"
    fi
    umount "$full"
    echo "  checked the backup of $where on a full disk" >&2
  done < <(grep -l 'MBASES\.DAT [^ ]*MBASES\.BAK' "$sandbox"/blocks/*/*.body)
}
