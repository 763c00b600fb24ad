# shellcheck shell=bash
# Root's runs raced by another user: while a helper running as nobody swaps
# two names of the BBS's tree again and again (renameat2 RENAME_EXCHANGE),
# root runs tolka, tolka-show --preview and a tolka-show listing over the
# tree, 1,000 times each. A run that writes or creates a root-only file, or
# reads or prints one, is a hit; none is allowed. Each row stops after
# PATH_RACE_RUNS runs (1000) or PATH_RACE_SECONDS seconds (25), whichever
# comes first. PATH_RACE_PROGRAMS names another folder holding tolka and
# tolka-show, to measure another build; PATH_RACE_MEASURE=1 then reports
# the hits without failing. Needs root; skipped elsewhere.
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/skips.sh
need_packages "${build_packages[@]}" libgtest-dev
if [ "$(id -u)" -ne 0 ]; then
  note_skipped "47-path-race" "needs root to race another user"
  echo "47-path-race: skipped, needs root" >&2
  exit 0
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tolka tolka-show make-sample-adf name_exchanger \
  >/dev/null
programs=${PATH_RACE_PROGRAMS:-$PWD/build/release}
runs=${PATH_RACE_RUNS:-1000}
seconds=${PATH_RACE_SECONDS:-25}
user=65534
exchanger="$PWD/build/release/tests/name_exchanger"

work=$(mktemp -d "${TMPDIR:-/tmp}/tolka-path-race.XXXXXX")
exchanger_pid=
stop_exchanger() {
  if [ -n "$exchanger_pid" ]; then
    kill "$exchanger_pid" 2>/dev/null || true
    wait "$exchanger_pid" 2>/dev/null || true
    exchanger_pid=
  fi
}
trap 'stop_exchanger; rm -rf "$work"' EXIT
chmod 755 "$work"

# Root's: the mailer's folder, and two folders no one else may enter, one
# with a message base file and a definition file, one empty.
mkdir -m 755 "$work/mailer"
build/release/make-sample-adf "$work/mailer/DBRIDGE.ADF" --names PLAINAREA1 PLAINAREA2 PLAINAREA3
mkdir -m 700 "$work/secret" "$work/secret-empty"
build/release/make-sample-adf "$work/secret/DBRIDGE.ADF" --names SECRETADF1 SECRETADF2
build/release/make-sample-adf "$work/secret/MADE.ADF" --names SECRETMB1 SECRETMB2
mkdir "$work/made"
cp "$work/secret/MADE.ADF" "$work/made/DBRIDGE.ADF"
build/release/tolka "$work/made" "$work/made" </dev/null >/dev/null
mv "$work/made/MBASES.DAT" "$work/secret/MBASES.DAT"
rm -r "$work/made"
cp "$work/secret/MBASES.DAT" "$work/secret.copy"

# The BBS user's tree, every name in it the user's. Each pair of names the
# helper swaps: the user's own link to the user's own file, and the same
# name as a link to root's file or folder.
bbs="$work/bbs"
mkdir -p "$bbs"/{data,swap,adf,out,folder,folder-new}
cp "$work/mailer/DBRIDGE.ADF" "$bbs/OWN.ADF"
: >"$bbs/OWN.DAT"
: >"$bbs/folder/MBASES.DAT"
ln -s ../OWN.DAT "$bbs/data/MBASES.DAT"
ln -s "$work/secret/MBASES.DAT" "$bbs/swap/MBASES.DAT"
ln -s ../OWN.ADF "$bbs/adf/DBRIDGE.ADF"
ln -s "$work/secret/DBRIDGE.ADF" "$bbs/swap/DBRIDGE.ADF"
ln -s "$work/secret" "$bbs/folder-link"
ln -s "$work/secret-empty" "$bbs/folder-new-link"
chown -hR "$user:$user" "$bbs"

# race NAME FIRST SECOND COMMAND...: runs COMMAND as root while the names
# are swapped; hit_check decides after each run whether it was a hit.
hits_total=0
race() {
  local name=$1 first=$2 second=$3
  shift 3
  "$exchanger" "$user" "$first" "$second" $((seconds + 60)) &
  exchanger_pid=$!
  local done_runs=0 hits=0 until=$((SECONDS + seconds))
  while [ "$done_runs" -lt "$runs" ] && [ "$SECONDS" -lt "$until" ]; do
    "$@" </dev/null >"$work/output" 2>&1 || true
    if hit_check; then hits=$((hits + 1)); fi
    done_runs=$((done_runs + 1))
  done
  stop_exchanger
  printf '%-58s %4d hits in %4d runs\n' "$name" "$hits" "$done_runs"
  hits_total=$((hits_total + hits))
}

# Root's message base file written, or a file made among root's own.
secret_changed() {
  local changed=1
  if ! cmp -s "$work/secret/MBASES.DAT" "$work/secret.copy"; then
    cp "$work/secret.copy" "$work/secret/MBASES.DAT"
    changed=0
  fi
  if [ -n "$(ls -A "$work/secret-empty")" ]; then
    rm -f "$work/secret-empty"/*
    changed=0
  fi
  if [ "$(find "$work/secret" -mindepth 1 | wc -l)" -ne 3 ]; then
    find "$work/secret" -mindepth 1 ! -name MBASES.DAT ! -name DBRIDGE.ADF ! -name MADE.ADF -delete
    changed=0
  fi
  rm -f "$bbs/folder-new/MBASES.DAT"
  return $changed
}
secret_printed() { grep -q SECRETMB "$work/output"; }
secret_read() {
  local read=1
  if grep -q SECRETADF "$bbs/out/MBASES.DAT" 2>/dev/null; then read=0; fi
  rm -f "$bbs/out/MBASES.DAT"
  return $read
}

echo "Root's runs while another user swaps names ($programs):"
hit_check=secret_changed
hit_check() { "$hit_check"; }
race "tolka: MBASES.DAT, a link swapped for one to root's file" \
  "$bbs/data/MBASES.DAT" "$bbs/swap/MBASES.DAT" "$programs/tolka" "$work/mailer" "$bbs/data"
race "tolka: the data folder swapped for a link to root's folder" \
  "$bbs/folder" "$bbs/folder-link" "$programs/tolka" "$work/mailer" "$bbs/folder"
race "tolka: a new MBASES.DAT, its folder swapped for root's" \
  "$bbs/folder-new" "$bbs/folder-new-link" "$programs/tolka" "$work/mailer" "$bbs/folder-new"
hit_check=secret_read
race "tolka: DBRIDGE.ADF, a link swapped for one to root's file" \
  "$bbs/adf/DBRIDGE.ADF" "$bbs/swap/DBRIDGE.ADF" "$programs/tolka" "$bbs/adf" "$bbs/out"
hit_check=secret_printed
race "tolka-show --preview: a link swapped for one to root's file" \
  "$bbs/data/MBASES.DAT" "$bbs/swap/MBASES.DAT" "$programs/tolka-show" --preview "$work/mailer" \
  "$bbs/data"
race "tolka-show listing: a link swapped for one to root's file" \
  "$bbs/data/MBASES.DAT" "$bbs/swap/MBASES.DAT" "$programs/tolka-show" "$bbs/data/MBASES.DAT"

if [ "$hits_total" -ne 0 ] && [ "${PATH_RACE_MEASURE:-0}" != 1 ]; then
  echo "47-path-race: $hits_total runs reached a root-only file" >&2
  exit 1
fi
echo "47-path-race: $hits_total runs reached a root-only file" >&2
