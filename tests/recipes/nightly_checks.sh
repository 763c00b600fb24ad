# shellcheck shell=bash
# What a nightly job of the pages must do, checked the same way for a crontab
# line and for a script in cron.daily: convert when the mailer's areas have
# changed, as the owner of the BBS files; keep one backup a run (a second run
# on the same day keeps the first one's); mail the sysop when the run fails.
# Sourced by recipes_suite.sh, which sets sandbox, mailer, data, owner,
# owner_home, recipient, fill_placeholders and fail.
# shellcheck disable=SC2154

mailbox_size() { stat -c %s "/var/mail/$recipient" 2>/dev/null || echo 0; }

# The backups a job made: every MBASES.* but MBASES.DAT in the data folder
# and the owner's home that was not there before the job's first run (the
# sysop's own MBASES.BAK stays out), oldest name first.
backups() {
  find "$data" "$owner_home" -maxdepth 1 -name 'MBASES.*' ! -name MBASES.DAT | sort |
    grep -vxF -f "$sandbox/files.before" || true
}

# An MBASES.DAT that a run would change, owned by the owner as the BBS keeps it.
plant_old_records() {
  local mark=$1
  if [ ! -e "$sandbox/fixture/MBASES.DAT" ]; then
    mkdir -p "$sandbox/fixture"
    build/app/tolka examples "$sandbox/fixture" </dev/null >/dev/null
  fi
  cp "$sandbox/fixture/MBASES.DAT" "$data/MBASES.DAT"
  printf '%s' "$mark" | dd of="$data/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none
  chown "$owner:" "$data/MBASES.DAT"
  cp -p "$data/MBASES.DAT" "$sandbox/before.$mark"
}

converted() { converted_in "$data"; }
converted_in() {
  build/app/tolka-show --preview "$mailer" "$1" >/dev/null 2>&1
}

# A mail to the sysop that holds TEXT, arrived since the mailbox was SIZE long.
mail_arrived() {
  local size=$1 text=$2 second
  for second in $(seq 30); do
    if [ "$(mailbox_size)" -gt "$size" ]; then
      tail -c +"$((size + 1))" "/var/mail/$recipient" | grep -qF -- "$text" && return 0
    fi
    [ "$second" -lt 30 ] && sleep 1
  done
  return 1
}

# check_nightly_job WHERE RUN: RUN runs the job once.
check_nightly_job() {
  local where=$1 run=$2 size first second all
  find "$data" "$owner_home" -maxdepth 1 -name 'MBASES.*' >"$sandbox/files.before"
  size=$(mailbox_size)

  # The first run, before MBASES.DAT exists: the file it creates is the
  # owner's, so that the BBS and the next run as the owner can write it.
  mv "$data/MBASES.DAT" "$sandbox/MBASES.DAT.kept"
  "$run" || fail "$where: the job failed on the first run, which creates MBASES.DAT"
  [ "$(stat -c %U "$data/MBASES.DAT" 2>/dev/null)" = "$owner" ] ||
    fail "$where: the first run did not leave an MBASES.DAT owned by the BBS files' owner"
  mv "$sandbox/MBASES.DAT.kept" "$data/MBASES.DAT"

  plant_old_records A
  "$run" || fail "$where: the job failed on a plain run"
  converted || fail "$where: after the job a run would still change MBASES.DAT"
  [ "$(stat -c %U "$data/MBASES.DAT")" = "$owner" ] ||
    fail "$where: MBASES.DAT is owned by $(stat -c %U "$data/MBASES.DAT"), not by the BBS files' owner"
  mapfile -t all < <(backups)
  first=${all[0]:-}
  { [ ${#all[@]} -eq 1 ] && cmp -s "$first" "$sandbox/before.A"; } ||
    fail "$where: the run did not keep one backup of MBASES.DAT as it was (found: ${all[*]:-none})"

  # Again on the same day, after the areas changed once more. A crontab line
  # fires at most once a minute, so the second run starts a second later.
  sleep 1
  plant_old_records B
  "$run" || fail "$where: the job failed on its second run of the day"
  converted || fail "$where: after the second run a run would still change MBASES.DAT"
  mapfile -t all < <(backups)
  second=$(printf '%s\n' "${all[@]}" | grep -vxF -- "$first" | head -n 1)
  if ! { [ ${#all[@]} -eq 2 ] && [ -n "$first" ] && cmp -s "$first" "$sandbox/before.A"; }; then
    fail "$where: the second run of the day did not keep the first run's backup (found: ${all[*]:-none})"
  fi
  if ! { [ -n "$second" ] && cmp -s "$second" "$sandbox/before.B"; }; then
    fail "$where: the second run of the day kept no backup of its own"
  fi
  [ "$(mailbox_size)" -eq "$size" ] || fail "$where: the job mailed the sysop after a run that worked"

  # A run that fails: the mailer's DBRIDGE.ADF is gone.
  plant_old_records C
  mv "$mailer/DBRIDGE.ADF" "$sandbox/DBRIDGE.ADF.away"
  echo "    (on purpose) a failing nightly run, DBRIDGE.ADF moved away: its mail must reach the sysop" >&2
  "$run"
  mv "$sandbox/DBRIDGE.ADF.away" "$mailer/DBRIDGE.ADF"
  cmp -s "$data/MBASES.DAT" "$sandbox/before.C" || fail "$where: the failing run changed MBASES.DAT"
  mail_arrived "$size" "File not found" ||
    fail "$where: no mail with the report reached the sysop after a failing run"
  backups | xargs -r rm -f
}

# No mail holding TEXT since the mailbox was SIZE long: a mail sent after the
# job's end arrives after any the job sent.
no_mail_since() {
  local size=$1 text=$2 mark="tolka recipes mark $RANDOM$RANDOM"
  echo "$mark" | mail -s "$mark" "$recipient"
  mail_arrived "$size" "$mark" || fail "the suite's own mail did not reach the sysop"
  ! tail -c +"$((size + 1))" "/var/mail/$recipient" | grep -qF -- "$text"
}

# The job's settings as the pages filled them in, with KEY=VALUE changed for
# one case: /etc/default/tolka written again from the pages' version.
settings_set() {
  local line key
  cp "$sandbox/settings.pages" /etc/default/tolka
  for line in "$@"; do
    key=${line%%=*}
    if grep -q "^$key=" /etc/default/tolka; then
      sed -i "s#^$key=.*#$line#" /etc/default/tolka
    else
      echo "$line" >>/etc/default/tolka
    fi
  done
}
# shellcheck source=/dev/null
settings_value() { (. /etc/default/tolka && eval "echo \"\${$1}\""); }

# Root's cron starting COMMAND: /bin/sh -c from /, cron's bare environment.
run_as_cron_root() {
  (cd / && env -i HOME=/root LOGNAME=root SHELL=/bin/sh PATH=/usr/bin:/bin \
    /bin/sh -c "$1" </dev/null >"$sandbox/job.out" 2>&1)
}
# Root typing COMMAND at a shell (no terminal here), root's PATH.
run_as_root_by_hand() {
  (cd / && "${block_env[@]}" /bin/sh -c "$1" </dev/null >"$sandbox/job.out" 2>&1)
}

# check_nightly_notices WHERE RUN: what the job tells the sysop beyond a
# failure, and the backups it may not leave behind.
check_nightly_notices() {
  local where=$1 run=$2 size all log
  # After a run its log shows what the run changed against the backup.
  log=$(settings_value LOG_FOLDER)/tolka.log
  plant_old_records D
  "$run" || fail "$where: the job failed on a plain run"
  grep -qE '^1 record differs, 8 are the same' "$log" ||
    fail "$where: the log of a run does not compare MBASES.DAT with its backup"
  backups | xargs -r rm -f
  # Records kept after the last one (three areas removed in the mailer):
  # one mail naming them and the command that drops them, not a second one
  # the next night.
  cp "$sandbox/fixture/MBASES.DAT" "$data/MBASES.DAT"
  head -c $((3 * 272)) "$sandbox/fixture/MBASES.DAT" >>"$data/MBASES.DAT"
  chown "$owner:" "$data/MBASES.DAT"
  cp -p "$data/MBASES.DAT" "$sandbox/twelve"
  size=$(mailbox_size)
  "$run" || fail "$where: the job failed with records kept after the last one"
  { mail_arrived "$size" "record 12" && mail_arrived "$size" "tolka-nightly --drop-kept"; } ||
    fail "$where: no mail named the records kept after the last one and the command that drops them"
  size=$(mailbox_size)
  "$run"
  no_mail_since "$size" "--drop-kept" || fail "$where: the kept records were mailed again the next night"
  # The command the mail names: the file keeps the run's nine records, a
  # backup the twelve.
  run_as_root_by_hand "tolka-nightly --drop-kept" ||
    fail "$where: tolka-nightly --drop-kept failed: $(cat "$sandbox/job.out")"
  { [ "$(stat -c %s "$data/MBASES.DAT")" -eq 2448 ] && converted; } ||
    fail "$where: --drop-kept did not leave the nine records of the run"
  mapfile -t all < <(backups)
  { [ ${#all[@]} -eq 1 ] && cmp -s "${all[0]}" "$sandbox/twelve"; } ||
    fail "$where: --drop-kept kept no backup of the twelve records (found: ${all[*]:-none})"
  backups | xargs -r rm -f
  size=$(mailbox_size)
  "$run"
  no_mail_since "$size" "--drop-kept" || fail "$where: a mail about kept records after they were dropped"

  # A run that fails after its backup (the disk fills as forty areas are
  # written): the mail names the backup and how to put it back, as the owner.
  local full=$sandbox/full
  mkdir -p "$full"
  if mount -t tmpfs -o size=8k,mode=755,uid="$(id -u "$owner")" tmpfs "$full" 2>/dev/null; then
    mkdir -p "$sandbox/srv/forty"
    build/app/make-sample-adf "$sandbox/srv/forty/DBRIDGE.ADF" 40 >/dev/null
    plant_old_records E
    head -c 272 "$sandbox/before.E" >"$full/MBASES.DAT"
    chown "$owner:" "$full/MBASES.DAT"
    settings_set NIGHTLY=yes DATA="$full" MAILER="$sandbox/srv/forty"
    size=$(mailbox_size)
    echo "    (on purpose) a nightly run that fails with \"Disk full\" after its backup" >&2
    "$run"
    mail_arrived "$size" "To undo the run, as root: runuser -u $owner -- cp -p $full/MBASES.2" ||
      fail "$where: the mail after a failed run does not name the backup to put back"
    mail_arrived "$size" "Disk full in module TOLKA" ||
      fail "$where: the mail after a failed run does not give tolka's report"
    settings_set NIGHTLY=yes
    umount "$full"
  else
    note_skipped "recipes suite: a nightly run on a full disk" "tmpfs cannot be mounted here ($(mount -t tmpfs tmpfs "$full" 2>&1))"
  fi

  # An owner without a home folder (useradd -r): the job works, and mails
  # its failure.
  local system_owner=tolkasys system_data=$sandbox/srv/sys/data
  getent passwd "$system_owner" >/dev/null || {
    useradd -r -s /usr/sbin/nologin "$system_owner" && made_users+=("$system_owner")
  }
  mkdir -p "$system_data" "$sandbox/srv/sys/mailer"
  cp "$sandbox/fixture/MBASES.DAT" "$system_data/"
  printf 'X' | dd of="$system_data/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none
  chown -R "$system_owner:" "$system_data"
  settings_set NIGHTLY=yes OWNER="$system_owner" DATA="$system_data" LOG_FOLDER=/var/log/tolka-recipes-sys
  "$run" || fail "$where: the job failed for an owner without a home: $(cat "$sandbox/cron.out")"
  { [ "$(stat -c %U "$system_data/MBASES.DAT")" = "$system_owner" ] && converted_in "$system_data"; } ||
    fail "$where: the job did not convert for an owner without a home"
  settings_set NIGHTLY=yes OWNER="$system_owner" DATA="$system_data" LOG_FOLDER=/var/log/tolka-recipes-sys \
    MAILER="$sandbox/srv/sys/mailer"
  size=$(mailbox_size)
  echo "    (on purpose) a failing nightly run for an owner without a home" >&2
  "$run"
  mail_arrived "$size" "File not found" ||
    fail "$where: no mail reached the sysop from a failing job of an owner without a home"
  settings_set NIGHTLY=yes
}

# cron's own reading of a command: \% is a %, and the first other % ends the
# command (the rest is its standard input, lines split at each further %).
cron_command_of() {
  awk '{
    command = ""; input = ""; in_input = 0
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (c == "\\" && substr($0, i + 1, 1) == "%") { c = "%"; i++ }
      else if (c == "%") { if (in_input) c = "\n"; else { in_input = 1; continue } }
      if (in_input) input = input c; else command = command c
    }
    print command
    if (in_input) { print input > ENVIRON["CRON_INPUT"] }
  }'
}

cron_entry=
# One entry of the owner's crontab, as cron runs it: /bin/sh -c in the
# owner's home, as the owner, with the environment cron gives.
run_cron_entry() {
  local command
  command=$(sed -E 's/^(@[a-z]+|([^[:space:]]+[[:space:]]+){5})//' <<<"$cron_entry" |
    CRON_INPUT=$sandbox/cron.input cron_command_of)
  [ -e "$sandbox/cron.input" ] || : >"$sandbox/cron.input"
  (cd "$owner_home" && runuser -u "$owner" -- env -i HOME="$owner_home" LOGNAME="$owner" \
    USER="$owner" SHELL=/bin/sh PATH=/usr/bin:/bin /bin/sh -c "$command" \
    <"$sandbox/cron.input" >"$sandbox/cron.out" 2>&1)
  local status=$?
  rm -f "$sandbox/cron.input"
  # cron mails this output to the owner; the job's own report goes to the sysop.
  [ ! -s "$sandbox/cron.out" ] || sed 's/^/      cron output: /' "$sandbox/cron.out" >&2
  return $status
}

check_crontab_block() {
  local where=$1 body=$2
  fill_placeholders <"$body" >"$sandbox/crontab"
  if ! crontab -u "$owner" "$sandbox/crontab" 2>"$sandbox/crontab.err"; then
    fail "$where: crontab refuses the lines: $(tr '\n' ' ' <"$sandbox/crontab.err")"
    return
  fi
  local entries
  entries=$(crontab -u "$owner" -l | grep -Ev '^[[:space:]]*(#|$)' | grep -Ev '^[A-Za-z_]+=')
  [ -n "$entries" ] || { fail "$where: crontab -l gives no entry back"; return; }
  while IFS= read -r cron_entry; do
    check_nightly_job "$where (crontab line)" run_cron_entry
  done <<<"$entries"
  crontab -u "$owner" -r
}

# Debian's cron runs cron.daily as root through run-parts, from /, with the
# PATH of /etc/crontab.
run_cron_daily() {
  (cd / && env -i HOME=/root LOGNAME=root SHELL=/bin/sh \
    PATH=/usr/local/sbin:/usr/local/bin:/sbin:/bin:/usr/sbin:/usr/bin \
    run-parts --report "$sandbox/etc/cron.daily" </dev/null >"$sandbox/run-parts.out" 2>&1)
  local status=$?
  [ ! -s "$sandbox/run-parts.out" ] || sed 's/^/      run-parts output: /' "$sandbox/run-parts.out" >&2
  return $status
}

# An entry of a file in /etc/cron.d (cron_file), as cron runs it: /bin/sh -c
# as the entry's user, from that user's home (else /), in cron's bare
# environment with the file's own settings (NAME=VALUE lines) over it.
cron_file=
run_cron_d_entry() {
  local user home command file_env=()
  [ -z "$cron_file" ] || mapfile -t file_env < <(grep -E '^[A-Za-z_]+=' "$cron_file")
  user=$(awk '{ print $6 }' <<<"$cron_entry")
  home=$(getent passwd "$user" | cut -d: -f6)
  command=$(sed -E 's/^([^[:space:]]+[[:space:]]+){6}//' <<<"$cron_entry" |
    CRON_INPUT=$sandbox/cron.input cron_command_of)
  [ -e "$sandbox/cron.input" ] || : >"$sandbox/cron.input"
  (cd "$home" 2>/dev/null || cd /; runuser -u "$user" -- env -i HOME="$home" LOGNAME="$user" \
    USER="$user" SHELL=/bin/sh PATH=/usr/bin:/bin "${file_env[@]}" /bin/sh -c "$command" \
    <"$sandbox/cron.input" >"$sandbox/cron.out" 2>&1)
  local status=$?
  rm -f "$sandbox/cron.input"
  [ ! -s "$sandbox/cron.out" ] || sed 's/^/      cron output: /' "$sandbox/cron.out" >&2
  return $status
}

# The cron entry the package installs (and any file the pages put in
# /etc/cron.d): a name cron reads (no dot), not writable by others, each
# entry at night (before cron.daily's 06:25), and checked as a nightly job
# with the settings as the pages filled them in and the job turned on.
check_cron_d() {
  local file name entries
  for file in "$sandbox"/etc/cron.d/* /etc/cron.d/tolka; do
    [ -e "$file" ] || continue
    name=/etc/cron.d/${file##*/}
    [[ ${file##*/} =~ ^[A-Za-z0-9_-]+$ ]] || fail "$name: cron skips a file with this name"
    [ $(( 0$(stat -c %a "$file") & 022 )) -eq 0 ] || fail "$name: cron skips a file others may write"
    entries=$(grep -Ev '^[[:space:]]*(#|$)' "$file" | grep -Ev '^[A-Za-z_]+=')
    [ -n "$entries" ] || { fail "$name: no entry"; continue; }
    [ -e "$sandbox/settings.pages" ] || cp /etc/default/tolka "$sandbox/settings.pages"
    cron_file=$file
    # RECIPES_NIGHTLY_JOB=FILE: the same nights for another job (an older
    # one, to see what it did), put in the packaged job's place.
    if [ -n "${RECIPES_NIGHTLY_JOB:-}" ] && [ "$file" = /etc/cron.d/tolka ]; then
      mount --bind "$RECIPES_NIGHTLY_JOB" /usr/sbin/tolka-nightly || fail "cannot put $RECIPES_NIGHTLY_JOB in place"
      echo "  the nightly job under test: $RECIPES_NIGHTLY_JOB" >&2
    fi
    while IFS= read -r cron_entry; do
      read -r _ hour _ _ _ user _ <<<"$cron_entry"
      { [[ $hour =~ ^[0-9]+$ ]] && [ "$hour" -lt 6 ]; } ||
        fail "$name: the entry does not run at night: $cron_entry"
      getent passwd "$user" >/dev/null || fail "$name: no user $user"
      settings_set NIGHTLY=yes
      check_nightly_job "$name" run_cron_d_entry
      check_nightly_notices "$name" run_cron_d_entry
      check_nightly_cases "$name" run_cron_d_entry
    done <<<"$entries"
  done
}

check_cron_daily() {
  local job listed
  for job in "$sandbox"/etc/cron.daily/*; do
    [ -e "$job" ] || continue
    listed=$(run-parts --test "$sandbox/etc/cron.daily")
    grep -qxF "$job" <<<"$listed" ||
      { fail "run-parts --test does not list ${job##*/} (a name with a dot, or not executable)"; continue; }
    check_nightly_job "/etc/cron.daily/${job##*/} (run-parts)" run_cron_daily
  done
}
