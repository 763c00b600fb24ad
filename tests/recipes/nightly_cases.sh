# shellcheck shell=bash
# The nightly job of the package against the nights that go wrong: each case
# sets the scene, lets cron start the job with the settings the pages filled
# in, and checks what is left on the disk and what the sysop is told. Each
# case prints what the sysop sees (the mail's subject and first lines).
# Sourced by recipes_suite.sh through nightly_checks.sh (sandbox, mailer,
# data, owner, recipient, fail, plant_old_records, backups, settings_set).
# shellcheck disable=SC2154

# Programs of the system replaced for one case (a bind mount over them).
stubbed=()
stub_program() {
  local program=$1 body=$2 stub
  stub=$sandbox/stubs/${program##*/}
  mkdir -p "$sandbox/stubs"
  printf '#!/bin/sh\n%s\n' "$body" >"$stub"
  chmod 755 "$stub"
  mount --bind "$stub" "$program" && stubbed+=("$program")
}
unstub_programs() {
  local program
  for program in "${stubbed[@]}"; do umount "$program" 2>/dev/null; done
  stubbed=()
}

# The mails that arrived since the mailbox was SIZE long, one file each in
# DIR (the suite's own marker mail, sent last, waited for and left out).
mails_since() {
  local size=$1 dir=$2 mark="tolka recipes mark $RANDOM$RANDOM"
  echo "$mark" | mail -s "$mark" "$recipient"
  mail_arrived "$size" "$mark" >/dev/null || fail "the suite's own mail did not reach the sysop"
  rm -rf "$dir"
  mkdir -p "$dir"
  tail -c +"$((size + 1))" "/var/mail/$recipient" |
    awk -v dir="$dir" '/^From / { n++ } { print > (dir "/" n) }'
  grep -lF -- "$mark" "$dir"/* | xargs -r rm -f
}
# What the sysop sees of mail file FILE: its subject, then its first lines.
subject_of() { sed -n 's/^Subject: //p' "$1" | head -n 1; }
body_of() { sed '1,/^$/d' "$1"; }

# sysop_sees CASE SIZE STATUS: the mails of the case, its exit status and
# what it said on standard error, for the stage's output; the mails stay in
# $sandbox/case-mails for the checks.
sysop_sees() {
  local case=$1 size=$2 status=$3 mail
  mails_since "$size" "$sandbox/case-mails"
  echo "    sysop sees ($case): exit status $status" >&2
  for mail in "$sandbox"/case-mails/*; do
    [ -e "$mail" ] || continue
    echo "      mail: $(subject_of "$mail")" >&2
    body_of "$mail" | grep -v '^$' | head -n 3 | sed 's/^/        /' >&2
  done
  [ -n "$(ls -A "$sandbox/case-mails")" ] || echo "      no mail" >&2
  [ ! -s "$sandbox/cron.out" ] || head -n 2 "$sandbox/cron.out" | sed 's/^/      stderr: /' >&2
}
case_mail_count() { find "$sandbox/case-mails" -type f | wc -l; }
# True when a mail of the case holds TEXT: in its subject (where subject),
# within its first lines (where first) or anywhere.
case_mail_has() {
  local where=$1 text=$2 mail
  for mail in "$sandbox"/case-mails/*; do
    [ -e "$mail" ] || continue
    case $where in
      subject) subject_of "$mail" | grep -qF -- "$text" && return 0 ;;
      first) body_of "$mail" | grep -v '^$' | head -n 3 | grep -qF -- "$text" && return 0 ;;
      *) body_of "$mail" | grep -qF -- "$text" && return 0 ;;
    esac
  done
  return 1
}

# Backups named MBASES.DATE-TIME.SUFFIX in FOLDER, COUNT of them, their
# times OFFSET minutes and more from now (date -d), owned by the owner.
plant_backups() {
  local folder=$1 count=$2 offset=$3 i when
  for i in $(seq "$count"); do
    when=$(date -d "$offset $i minutes" '+%Y%m%d-%H%M%S')
    cp "$sandbox/fixture/MBASES.DAT" "$folder/MBASES.$when.Plant$i"
    touch -d "$offset $i minutes" "$folder/MBASES.$when.Plant$i"
    chown "$owner:" "$folder/MBASES.$when.Plant$i"
  done
}

# One night's job as cron starts it, the status kept in case_status; then
# what the sysop sees of it.
case_status=0
night() {
  case_status=0
  "$night_run" || case_status=$?
}
collect() { sysop_sees "${case_where#*, }" "$case_size" "$case_status"; }

case_clock_behind() {
  # Thirty backups from a clock that ran a year ahead: the new one, the
  # oldest by name, is kept all the same, and one of the thirty goes.
  plant_old_records R
  plant_backups "$data" 30 "+1 year"
  night
  collect
  local all made
  mapfile -t all < <(backups)
  [ ${#all[@]} -eq 30 ] || fail "$case_where: ${#all[@]} backups after the night, not 30"
  made=$(printf '%s\n' "${all[@]}" | grep -v '\.Plant[0-9]*$' | head -n 1)
  { [ -n "$made" ] && cmp -s "$made" "$sandbox/before.R"; } ||
    fail "$case_where: the night's own backup is gone"
  ! compgen -G "$data/MBASES.*.Plant1" >/dev/null || fail "$case_where: the oldest backup was kept, another deleted"
}

case_thirty_one() {
  # Thirty older backups and the night's own: the oldest of them goes.
  plant_old_records G
  plant_backups "$data" 30 "-1 year"
  night
  collect
  local count
  count=$(backups | wc -l)
  [ "$count" -eq 30 ] || fail "$case_where: $count backups after the night, not 30"
  ! compgen -G "$data/MBASES.*.Plant1" >/dev/null || fail "$case_where: the oldest backup was not deleted"
  compgen -G "$data/MBASES.*.Plant2" >/dev/null || fail "$case_where: a backup other than the oldest was deleted"
}

case_failed_night_keeps_backups() {
  # Thirty backups and a night whose run fails: none of them is deleted.
  plant_old_records H
  plant_backups "$data" 30 "-1 year"
  stub_program /usr/bin/tolka "echo 'Disk full in module TOLKA    at address 1A2B:05B7'; exit 255"
  night
  unstub_programs
  collect
  [ "$(backups | wc -l)" -eq 31 ] || fail "$case_where: a night whose run failed deleted backups"
  case_mail_has first "Disk full in module TOLKA" ||
    fail "$case_where: the mail's first lines do not give tolka's report"
}

case_backup_disk_full() {
  local full=$sandbox/full
  mkdir -p "$full"
  mount -t tmpfs -o size=4k,mode=755,uid="$(id -u "$owner")" tmpfs "$full" || return 0
  plant_old_records E
  cp -p "$data/MBASES.DAT" "$full/MBASES.DAT"
  settings_set NIGHTLY=yes DATA="$full"
  night
  collect
  [ "$(ls -A "$full")" = MBASES.DAT ] || fail "$case_where: the failed backup left files: $(find "$full" -mindepth 1 -printf '%f ')"
  cmp -s "$full/MBASES.DAT" "$sandbox/before.E" || fail "$case_where: a run after a failed backup"
  case_mail_has first "No space left on device" ||
    fail "$case_where: the mail's first lines do not say why the backup failed"
  umount "$full"
}

case_log_disk_full() {
  local logs=$sandbox/logfs
  mkdir -p "$logs"
  mount -t tmpfs -o size=16k,mode=755,uid="$(id -u "$owner")" tmpfs "$logs" || return 0
  runuser -u "$owner" -- mkdir "$logs/tolka"
  runuser -u "$owner" -- dd if=/dev/zero of="$logs/filler" bs=4k status=none 2>/dev/null
  plant_old_records K
  settings_set NIGHTLY=yes LOG_FOLDER="$logs/tolka"
  night
  collect
  converted || fail "$case_where: the run did not convert with the log's disk full"
  case_mail_has subject failed && fail "$case_where: a run that converted everything was mailed as failed"
  case_mail_has any "To undo" && fail "$case_where: undo advice after a run that ended with \"Done!\""
  case_mail_has any "could not be written" || fail "$case_where: the mail does not say the log could not be written"
  umount "$logs"
}

case_data_not_writable() {
  local folder=$sandbox/srv/rodata
  mkdir -p "$folder"
  plant_old_records L
  cp -p "$data/MBASES.DAT" "$folder/MBASES.DAT"
  chown root: "$folder"
  chmod 755 "$folder"
  settings_set NIGHTLY=yes DATA="$folder"
  night
  collect
  cmp -s "$folder/MBASES.DAT" "$sandbox/before.L" || fail "$case_where: a run without a backup"
  case_mail_has first "Permission denied" ||
    fail "$case_where: the mail's first lines do not say why no backup could be made"
  case_mail_has any "To undo" && fail "$case_where: undo advice naming no backup"
}

case_no_mail_command() {
  local mail_program
  mail_program=$(command -v mail)
  mv "$mail_program" "$sandbox/mail.moved"
  plant_old_records M
  mv "$mailer/DBRIDGE.ADF" "$sandbox/DBRIDGE.ADF.away"
  night
  mv "$sandbox/mail.moved" "$mail_program"
  mv "$sandbox/DBRIDGE.ADF.away" "$mailer/DBRIDGE.ADF"
  collect
  [ "$case_status" -ne 0 ] || fail "$case_where: exit status 0 without a mail command"
  grep -q 'no mail command' "$(settings_value LOG_FOLDER)/tolka.log" ||
    fail "$case_where: the log does not say there is no mail command"
  grep -q 'no mail command' "$sandbox/cron.out" ||
    fail "$case_where: standard error does not say there is no mail command"
}

case_two_jobs() {
  plant_old_records N
  local command
  command=$(sed -E 's/^([^[:space:]]+[[:space:]]+){6}//' <<<"$cron_entry")
  local file_env=()
  mapfile -t file_env < <(grep -E '^[A-Za-z_]+=' "$cron_file")
  local one two
  (cd / && env -i HOME=/root LOGNAME=root SHELL=/bin/sh PATH=/usr/bin:/bin "${file_env[@]}" \
    /bin/sh -c "$command" </dev/null >"$sandbox/job1.out" 2>&1) &
  one=$!
  (cd / && env -i HOME=/root LOGNAME=root SHELL=/bin/sh PATH=/usr/bin:/bin "${file_env[@]}" \
    /bin/sh -c "$command" </dev/null >"$sandbox/job2.out" 2>&1) &
  two=$!
  case_status=0
  wait "$one" || case_status=$?
  wait "$two" || case_status=$?
  cat "$sandbox/job1.out" "$sandbox/job2.out" >"$sandbox/cron.out"
  collect
  converted || fail "$case_where: after two jobs a run would still change MBASES.DAT"
  [ "$(backups | wc -l)" -eq 1 ] || fail "$case_where: two jobs made $(backups | wc -l) backups, not 1"
  [ "$(grep -c '^tolka-nightly 20' "$(settings_value LOG_FOLDER)/tolka.log")" -le 1 ] ||
    fail "$case_where: two jobs wrote into one log"
}

case_killed() {
  plant_old_records P
  stub_program /usr/bin/tolka "touch $sandbox/stub.started; exec sleep 60"
  rm -f "$sandbox/stub.started"
  local command file_env=() leader
  command=$(sed -E 's/^([^[:space:]]+[[:space:]]+){6}//' <<<"$cron_entry")
  mapfile -t file_env < <(grep -E '^[A-Za-z_]+=' "$cron_file")
  (cd / && exec env -i HOME=/root LOGNAME=root SHELL=/bin/sh PATH=/usr/bin:/bin "${file_env[@]}" \
    setsid /bin/sh -c "$command" </dev/null >"$sandbox/cron.out" 2>&1) &
  leader=$!
  for _ in $(seq 100); do
    [ -e "$sandbox/stub.started" ] && break
    sleep 0.2
  done
  kill -TERM -- "-$leader" 2>/dev/null || kill -TERM "$leader"
  wait "$leader"
  case_status=$?
  # The job's shell mails on its way out, after cron's shell has gone: wait
  # for every process of the session to end.
  for _ in $(seq 150); do
    pgrep -s "$leader" >/dev/null || break
    sleep 0.2
  done
  unstub_programs
  collect
  case_mail_has subject "stopped by TERM" || fail "$case_where: no mail from a job stopped by SIGTERM"
  case_mail_has any "To undo the run" || fail "$case_where: the stopped job's mail does not name its backup"
  # The next night says the last one did not finish.
  case_size=$(mailbox_size)
  night
  collect
  case_mail_has subject "did not finish" ||
    fail "$case_where: the next night does not say the last run did not finish"
  converted || fail "$case_where: the next night did not finish the conversion"
}

case_partial_definition() {
  mkdir -p "$sandbox/srv/partial"
  cp "$mailer/DBRIDGE.ADF" "$sandbox/srv/partial/"
  head -c 130 "$mailer/DBRIDGE.ADF" >>"$sandbox/srv/partial/DBRIDGE.ADF"
  local summary
  summary=$(tolka-show --preview --json "$sandbox/srv/partial" "$data" 2>&1 | tail -n 1)
  if ! grep -q '"partial_record":13' <<<"$summary"; then
    note_skipped "recipes suite: a nightly run on a partial definition file" \
      "the preview's JSON summary does not tell a partial record: $summary"
    echo "    skipped: the preview's JSON summary does not tell a partial record: $summary" >&2
    return 1
  fi
  plant_old_records Q
  settings_set NIGHTLY=yes MAILER="$sandbox/srv/partial"
  night
  collect
  cmp -s "$data/MBASES.DAT" "$sandbox/before.Q" || fail "$case_where: a run on a partial definition file"
  case_mail_has subject "not run" || fail "$case_where: the mail does not say the job did not run"
  case_mail_has first "record 13" || fail "$case_where: the mail does not name the partial record"
}

case_removed_area() {
  # Area 5 of the twelve removed in the mailer: the run writes 8 records of
  # the 9 the file holds, and the mail tells the last one as what it is.
  mkdir -p "$sandbox/srv/removed"
  { head -c $((4 * 1779)) "$mailer/DBRIDGE.ADF"; tail -c +$((5 * 1779 + 1)) "$mailer/DBRIDGE.ADF"; } \
    >"$sandbox/srv/removed/DBRIDGE.ADF"
  cp "$sandbox/fixture/MBASES.DAT" "$data/MBASES.DAT"
  chown "$owner:" "$data/MBASES.DAT"
  rm -f "$(settings_value LOG_FOLDER)/kept.last"
  settings_set NIGHTLY=yes MAILER="$sandbox/srv/removed"
  night
  collect
  case_mail_has any 'record 9: "ANNOUNCE"' || fail "$case_where: the mail does not name the kept record 9"
  case_mail_has any "The last record of" || fail "$case_where: the mail does not tell the kept record as the last one"
  case_mail_has any "removed in the mailer" && fail "$case_where: the mail calls the kept records removed areas"
}

# tolka-nightly --drop-kept, as the kept records' mail says, with runs that
# end otherwise than the real one: one that says "Done!" and leaves two
# records changed, one that writes every record and then fails. Neither
# may cut.
drop_kept_with_run() {
  local run_body=$1
  cp "$sandbox/fixture/MBASES.DAT" "$data/MBASES.DAT"
  head -c $((3 * 272)) "$sandbox/fixture/MBASES.DAT" >>"$data/MBASES.DAT"
  printf 'XY' | dd of="$data/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none
  printf 'XY' | dd of="$data/MBASES.DAT" bs=1 seek=273 conv=notrunc status=none
  chown "$owner:" "$data/MBASES.DAT"
  cp -p "$data/MBASES.DAT" "$sandbox/before.drop"
  cp /usr/bin/tolka "$sandbox/real-tolka"
  stub_program /usr/bin/tolka "$run_body"
  run_as_root_by_hand "tolka-nightly --drop-kept"
  case_status=$?
  cp "$sandbox/job.out" "$sandbox/cron.out"
  unstub_programs
  collect
}
case_drop_kept_run_leaves_changes() {
  drop_kept_with_run 'echo Done!; exit 0'
  [ "$case_status" -ne 0 ] || fail "$case_where: exit status 0 after a run that left changes"
  { [ "$(stat -c %s "$data/MBASES.DAT")" -eq 3264 ] && cmp -s "$data/MBASES.DAT" "$sandbox/before.drop"; } ||
    fail "$case_where: cut while the preview still found changes ($(stat -c %s "$data/MBASES.DAT") bytes of 3264)"
}
case_drop_kept_run_fails_at_sync() {
  drop_kept_with_run "$sandbox/real-tolka \"\$@\"; echo 'Device I/O error in module TOLKA    at address 1A2B:04E2'; exit 255"
  [ "$case_status" -ne 0 ] || fail "$case_where: exit status 0 after a run that failed"
  [ "$(stat -c %s "$data/MBASES.DAT")" -eq 3264 ] ||
    fail "$case_where: cut after a run that failed ($(stat -c %s "$data/MBASES.DAT") bytes of 3264)"
}

# Root starts the job by hand in a terminal (tmux): a program the owner runs
# pushes a command line into its terminal (TIOCSTI). It must reach a
# terminal of the owner's own, never root's shell.
case_from_roots_terminal() {
  local planted=$sandbox/pushed-into-roots-shell socket=tolka-recipes-$$
  case_status=0
  plant_old_records S
  rm -f "$planted"
  cat >"$sandbox/push-keys" <<END
#!/usr/bin/python3
import fcntl, os, termios
try:
    tty = os.open("/dev/tty", os.O_RDWR)
    for byte in b"touch $planted\\n":
        fcntl.ioctl(tty, termios.TIOCSTI, bytes([byte]))
except OSError:
    pass
print("Done!")
END
  chmod 755 "$sandbox/push-keys"
  stub_program /usr/bin/tolka "exec $sandbox/push-keys"
  tmux -L "$socket" new-session -d -x 120 -y 30 "env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root bash --norc"
  tmux -L "$socket" send-keys "tolka-nightly; echo job-ended" Enter
  local _
  for _ in $(seq 60); do
    tmux -L "$socket" capture-pane -p | grep -q '^job-ended' && break
    sleep 0.5
  done
  tmux -L "$socket" send-keys "true" Enter
  sleep 1
  tmux -L "$socket" kill-server
  unstub_programs
  collect
  [ ! -e "$planted" ] || fail "$case_where: a program of the owner's typed a command into root's shell"
}

# check_nightly_cases WHERE RUN: every case above, one night each.
check_nightly_cases() {
  local where=$1 name
  night_run=$2
  for name in clock_behind thirty_one failed_night_keeps_backups backup_disk_full log_disk_full \
    data_not_writable no_mail_command two_jobs killed partial_definition removed_area \
    drop_kept_run_leaves_changes drop_kept_run_fails_at_sync from_roots_terminal; do
    case_where="$where, ${name//_/ }"
    settings_set NIGHTLY=yes
    backups | xargs -r rm -f
    case_size=$(mailbox_size)
    : >"$sandbox/cron.out"
    echo "    (on purpose) a night that goes wrong: ${name//_/ }" >&2
    "case_$name" || continue
    [ "$name" != killed ] || continue
    [ "$name" != two_jobs ] || continue
    [ "$(case_mail_count)" -le 1 ] || fail "$case_where: $(case_mail_count) mails for one night"
  done
  unstub_programs
  settings_set NIGHTLY=yes
  backups | xargs -r rm -f
}
