#!/usr/bin/env bash
# Every command block of the user's pages (the Markdown pages at the top of
# the source tree and the EXAMPLES of the manual pages) run as written, in
# page order, as root on this machine: the install steps install the package
# for real, and it is removed again at the end when it was not installed
# before. Only the placeholders change (see fill_placeholders): the mailer's
# and the BBS's folders live in a scratch tree, the BBS files' owner and the
# sysop who gets the mail are users made for the test.
#
#   shell blocks   run by bash; every command must succeed, except a
#                  preview's status 1 ("a run would change MBASES.DAT") and
#                  a comparison's ("the files differ")
#   transcripts    the command run, its output compared line for line
#   scripts        a block whose first lines are "#!" and "# /PATH" is saved
#                  as PATH; the blocks after it make it executable
#   crontab lines  installed with crontab for the owner, read back with
#                  crontab -l and run as cron runs them (/bin/sh -c as the
#                  owner, cron's bare environment), then checked as a nightly
#                  job: run twice on one day and with a failing run
#   cron.daily     when the pages put a script there: run-parts --test must
#                  list it, and run-parts runs it through the same checks
#   cron.d         the package's /etc/cron.d/tolka (and a file the pages put
#                  there): a name and mode cron reads, each entry at night,
#                  run as cron runs it with the settings the pages filled in
#                  through the same checks, what the job mails beyond a
#                  failure (records kept after the last one, once; an owner
#                  without a home), and the nights that go wrong
#                  (nightly_cases.sh), each printing what the sysop sees
#   cuts           a block that cuts MBASES.DAT runs again after a run that
#                  fails, a run that leaves changes, with a preview that fails
#                  part of the way, and pasted twice
#   backups        a block that backs up MBASES.DAT runs on a full disk
#
# Blocks a page marks as not run are listed at the end, with their reasons.
#   tests/recipes/recipes_suite.sh
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
repo=$PWD
source tests/recipes/page_blocks.sh

source scripts/lib/skips.sh
if [ "$(id -u)" -ne 0 ]; then
  echo "recipes suite skipped: it needs root (it installs the package and makes users)" >&2
  note_skipped "recipes suite" "needs root (it installs the package and makes users)"
  exit 0
fi

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/tolka-recipes.XXXXXX")
chmod 755 "$sandbox"
owner=tolkabbs
recipient=tolkasysop
made_users=()
package_was_installed=$(dpkg-query -W -f='${Status}' tolka 2>/dev/null | grep -c 'ok installed')

log_folder_was_there=$([ -e /var/log/tolka ] && echo 1 || echo 0)
mkdir -p "$sandbox/conffiles"
for conffile in /etc/default/tolka /etc/cron.d/tolka; do
  [ ! -e "$conffile" ] || cp -p "$conffile" "$sandbox/conffiles/${conffile//\//_}"
done

cleanup() {
  local user conffile
  unstub_programs 2>/dev/null
  [ -z "${RECIPES_NIGHTLY_JOB:-}" ] || umount /usr/sbin/tolka-nightly 2>/dev/null
  [ ! -e "$sandbox/mail.moved" ] || mv "$sandbox/mail.moved" /usr/bin/mail
  umount "$sandbox/full" "$sandbox/cut/full" "$sandbox/logfs" "$sandbox/backup-full" 2>/dev/null
  for user in "${made_users[@]}"; do
    crontab -u "$user" -r 2>/dev/null
    userdel "$user" 2>/dev/null
    rm -f "/var/mail/$user"
  done
  # The package's conffiles as they were: purged with a package the suite
  # installed, else put back.
  if [ "$package_was_installed" -eq 0 ] && dpkg-query -W tolka >/dev/null 2>&1; then
    apt-get purge -y -qq -o DPkg::Lock::Timeout=900 tolka >/dev/null 2>&1
  else
    for conffile in /etc/default/tolka /etc/cron.d/tolka; do
      [ ! -e "$sandbox/conffiles/${conffile//\//_}" ] || cp -p "$sandbox/conffiles/${conffile//\//_}" "$conffile"
    done
  fi
  [ "$log_folder_was_there" -eq 1 ] || rm -rf /var/log/tolka
  rm -rf /var/log/tolka-recipes-sys
  rm -rf "$sandbox"
}
trap cleanup EXIT

failures=0
fail() {
  echo "  FAIL $*" >&2
  failures=$((failures + 1))
}

make_user() {
  local user=$1 home=$2
  getent passwd "$user" >/dev/null && { echo "recipes suite: user $user exists already" >&2; exit 1; }
  useradd -m -d "$home" -s /bin/sh "$user" || exit 1
  made_users+=("$user")
}
make_user "$owner" "$sandbox/home/$owner"
make_user "$recipient" "$sandbox/home/$recipient"
owner_home=$sandbox/home/$owner

# The scratch tree: the mailer's folder with the sample, the BBS's data folder
# owned by the owner, holding an older MBASES.DAT of twelve records (three
# more than the sample gives: areas removed since), root's home for the blocks.
mailer=$sandbox/srv/mailer
data=$sandbox/srv/bbs/data
mkdir -p "$mailer" "$data" "$sandbox/root" "$sandbox/usr/local/bin" "$sandbox/etc/cron.daily" \
  "$sandbox/etc/cron.d" "$sandbox/var/log"
cp examples/DBRIDGE.ADF "$mailer/"
build/app/tolka examples "$data" </dev/null >/dev/null || exit 1
head -c $((3 * 272)) "$data/MBASES.DAT" >"$sandbox/removed-areas"
cat "$sandbox/removed-areas" >>"$data/MBASES.DAT"
printf 'OLD' | dd of="$data/MBASES.DAT" bs=1 seek=1 conv=notrunc status=none
chown -R "$owner:" "$sandbox/srv/bbs"
chmod 755 "$sandbox/root"

# The pages' placeholders, and the scratch paths that stand for them. The
# paths come first: the scratch tree's paths hold the words bbs and sysop.
fill_placeholders() {
  sed -e "s#/srv/mailer#$mailer#g" \
    -e "s#/srv/bbs/data#$data#g" \
    -e "s#/SRV/BBS/DATA#${data^^}#g" \
    -e "s#/usr/local/bin/tolka-nightly#$sandbox/usr/local/bin/tolka-nightly#g" \
    -e "s#/etc/cron\.daily#$sandbox/etc/cron.daily#g" \
    -e "s#/etc/cron\.d/#$sandbox/etc/cron.d/#g" \
    -e "s#\(^\|[^/a-z.-]\)bbs\>#\1$owner#g" \
    -e "s#\(^\|[^/a-z.-]\)sysop\>#\1$recipient#g"
}
# What a transcript shows for the scratch paths: the pages' own.
unfill_paths() {
  sed -e "s#$sandbox/root#/root#g" -e "s#${sandbox^^}/ROOT#/ROOT#g" \
    -e "s#$mailer#/srv/mailer#g" -e "s#$data#/srv/bbs/data#g"
}

# apt, as the pages call it, may find the dpkg lock held by another install.
printf 'DPkg::Lock::Timeout "900";\n' >"$sandbox/apt.conf"
export APT_CONFIG=$sandbox/apt.conf
export DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes

# Root's home is the scratch tree's, seen at /root itself (a private mount
# for each block), so that the programs print the pages' own paths, with the
# pages' line breaks; where no mount may be made, it keeps its scratch path.
block_home=(env HOME="$sandbox/root")
# shellcheck disable=SC2016 # expanded by the inner shell
if unshare --mount --propagation private -- /bin/sh -c 'mount --bind "$0" /root' "$sandbox/root" 2>/dev/null; then
  block_home=(unshare --mount --propagation private -- /bin/sh -c 'mount --bind "$0" /root && exec "$@"'
    "$sandbox/root" env HOME=/root)
fi
block_env=("${block_home[@]}" PATH="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
  LANG=C.UTF-8 APT_CONFIG="$APT_CONFIG" DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes)

# A shell block as a user pastes it: each command must succeed. The ERR trap
# (inherited by functions and subshells) names the commands that did not; a
# preview's status 1 is its answer "a run would change MBASES.DAT", a
# comparison's "the files differ". No
# report of either program may show in the output.
run_shell_block() {
  local where=$1 body=$2 out=$sandbox/block.out failed=$sandbox/block.failed
  : >"$failed"
  {
    echo 'set -E'
    # shellcheck disable=SC2016
    echo 'trap '\''echo "$? $BASH_COMMAND" >>"$RECIPE_FAILED"'\'' ERR'
    fill_placeholders <"$body"
  } >"$sandbox/block.sh"
  (cd "$repo" && "${block_env[@]}" RECIPE_FAILED="$failed" bash --norc --noprofile \
    "$sandbox/block.sh" </dev/null >"$out" 2>&1)
  # A program's error inside a pipeline leaves no status behind: its report
  # in the output counts as a failed command too.
  grep -aE '^tolka-show: | in module TOLKA ' "$out" | sed 's/^/report: /' >>"$failed"
  local refused
  refused=$(grep -Ev '^1 (runuser -u [^ ]+ -- )?tolka-show (.* )?--(preview|compare) ' "$failed")
  if [ -n "$refused" ]; then
    fail "$where: a command failed (status and command):"
    printf '      %s\n' "${refused//$'\n'/$'\n'      }" >&2
    echo "    its output:" >&2
    tail -n 20 "$out" | sed 's/^/      /' >&2
  fi
}

# With RECIPES_REWRITE_TRANSCRIPTS=1 a transcript that differs is written
# back into its page from the program's output (after a change of the
# programs' output, for the developer to read in the diff), and the suite
# still fails.
run_transcript() {
  local where=$1 body=$2 command
  command=$(head -n 1 "$body" | sed 's/^\$ //' | fill_placeholders)
  (cd "$repo" && "${block_env[@]}" bash --norc --noprofile -c "$command" </dev/null 2>&1) |
    unfill_paths >"$sandbox/transcript.out"
  if ! diff <(tail -n +2 "$body") "$sandbox/transcript.out" >"$sandbox/transcript.diff"; then
    fail "$where: the program's output differs from the transcript (< page, > program):"
    head -n 40 "$sandbox/transcript.diff" | sed 's/^/      /' >&2
    [ "${RECIPES_REWRITE_TRANSCRIPTS:-}" = 1 ] && rewrite_transcript "${where%%:*}" "$body"
  fi
}

# The output lines under the transcript's "$ COMMAND" line in PAGE, up to
# the closing fence, replaced by the program's output.
rewrite_transcript() {
  local page=$1 body=$2
  awk -v command="$(head -n 1 "$body")" -v output="$sandbox/transcript.out" '
    !done && !skipping && $0 ~ "^[ ]*" && substr($0, index($0, "$")) == command {
      print
      while ((getline line < output) > 0) print line
      skipping = 1; done = 1; next
    }
    skipping && /^[ ]*```[ ]*$/ { skipping = 0 }
    !skipping { print }
  ' "$page" >"$sandbox/page.rewritten" && cat "$sandbox/page.rewritten" >"$page"
  echo "    rewrote the transcript in $page" >&2
}

# A script the page tells to save as a file: saved there, mode left to the
# page's own commands.
save_script() {
  local body=$1 path
  path=$(sed -n '2s/^# \(\/[^ :]*\).*/\1/p' "$body" | fill_placeholders)
  mkdir -p "$(dirname "$path")"
  fill_placeholders <"$body" >"$path"
}

is_script() { head -n 1 "$1" | grep -q '^#!' && sed -n 2p "$1" | grep -q '^# /'; }
crontab_entries() { grep -E '^(@[a-z]+|([0-9*,/-]+[[:space:]]+){5})[^[:space:]]' "$1"; }

source tests/recipes/nightly_checks.sh
source tests/recipes/nightly_cases.sh
source tests/recipes/cut_checks.sh

# The lines that open a command block, found without the block reader: each
# must have given a block, so that none goes untested unseen.
block_openings() {
  case $1 in
    *.md) grep -nE '^[ ]*```(sh|shell|bash)[ ]*$' "$1" | cut -d: -f1 ;;
    *) awk '/^\.SH / { e = ($0 ~ /EXAMPLES/) } e && /^\.EX/ { print NR }' "$1" ;;
  esac
}

declare -a not_run=()
run_page() {
  local page=$1 dir meta kind where line
  dir=$sandbox/blocks/${page//\//_}
  page_blocks "$page" "$dir" || { fail "$page: its blocks could not be read"; return; }
  for line in $(block_openings "$page"); do
    grep -qs "^$page:$line " "$dir"/*.meta || fail "$page:$line: a command block the suite did not find"
  done
  for meta in "$dir"/*.meta; do
    [ -e "$meta" ] || continue
    read -r where kind reason <"$meta"
    local body=${meta%.meta}.body
    case $kind in
      not-run) not_run+=("$where: $reason") ;;
      transcript) run_transcript "$where" "$body" ;;
      shell)
        if is_script "$body"; then
          save_script "$body"
        elif crontab_entries "$body" >/dev/null; then
          check_crontab_block "$where" "$body"
        elif grep -q '/etc/cron\.d/' "$body"; then
          run_shell_block "$where" "$body"
          run_shell_block "$where (pasted again)" "$body"
        else
          run_shell_block "$where" "$body"
        fi
        ;;
      *) fail "$where: a $kind block has no place on this page" ;;
    esac
    echo "  ran $where ($kind)" >&2
  done
}

pages=(README.md)
for page in *.md man/*.[1-8]; do
  [ "$page" = README.md ] || pages+=("$page")
done
for page in "${pages[@]}"; do
  run_page "$page"
done
check_cron_daily
check_cron_d
check_cut_blocks
check_backup_blocks

if [ ${#not_run[@]} -gt 0 ]; then
  echo "recipes suite: blocks the pages mark as not run:" >&2
  printf '  %s\n' "${not_run[@]}" >&2
fi
if [ "$failures" -ne 0 ]; then
  echo "recipes suite: $failures failures" >&2
  exit 1
fi
echo "recipes suite: every command block of ${pages[*]} runs as written" >&2
