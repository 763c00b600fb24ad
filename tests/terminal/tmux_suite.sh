#!/usr/bin/env bash
# The program on a real terminal. Every run gets its own tmux server (its own
# socket) with one detached pane of a fixed size; a small script in the pane
# runs tolka and notes what the shell sees (exit status, `stty -g` before and
# after), and the suite reads the pane back. Waits poll with a deadline.
# Where it is cheap, a stand-in command that lacks a property goes through
# the same check first, to show that the check can fail.
#
#   tmux_suite.sh BUILD-DIR [CASE...]     CASE: a function name below
set -uo pipefail

build=$(cd "${1:?usage: tmux_suite.sh BUILD-DIR [CASE...]}" && pwd)
shift
tolka=$build/tolka
make_adf=$build/make-sample-adf
export LC_ALL=C.UTF-8  # tmux reads the pane and hands its text back as UTF-8
unset TMUX

work=$(mktemp -d "${TMPDIR:-/tmp}/tolka-tmux.XXXXXX")
servers=()
cleanup() {
  local server
  for server in "${servers[@]}"; do tmux -L "$server" kill-server 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

printf 'set -g status off\nset -g default-terminal screen\nset -g history-limit 100\n' \
  >"$work/tmux.conf"

failures=0
case_name=
run_number=0

fail() {
  echo "  FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
  if [ -n "${server:-}" ]; then
    echo "  --- pane ---" >&2
    tm capture-pane -p -t main 2>/dev/null | sed 's/^/  |/' >&2
  fi
}

# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}

# control DESCRIPTION COMMAND...: a stand-in without the property must fail it.
control() {
  local what=$1
  shift
  ! "$@" || fail "control passed: $what"
}

# --- the pane ------------------------------------------------------------

tm() { tmux -L "$server" "$@"; }

# open_pane COLUMNS ROWS BODY: a fresh server and pane running the body (bash)
# in the folder $dir, with these helpers:
#   run COMMAND...   runs it in the foreground, its pid in ./pid, then its exit
#                    status in ./status
# stty.before is taken first, stty.after after the body; ./finished marks the end.
open_pane() {
  local columns=$1 rows=$2 body=$3
  run_number=$((run_number + 1))
  server=tolka-$$-$run_number
  servers+=("$server")
  dir=$work/run-$run_number
  mkdir -p "$dir/rg"
  cat >"$dir/pane.sh" <<EOF
cd "\$CASE_DIR" || exit 1
ulimit -c 0
run() {
  sh -c 'echo \$\$ >pid.part && mv pid.part pid && exec "\$@"' run "\$@"
  echo \$? >status.part && mv status.part status
}
stty -g >stty.before
$body
stty -g >stty.after
touch finished
exec sleep 3600
EOF
  local command
  command=$(printf 'env -i PATH=%q HOME=%q TERM=screen LANG=C.UTF-8 CASE_DIR=%q TOLKA=%q bash --norc --noprofile %q' \
    "$PATH" "$work" "$dir" "$tolka" "$dir/pane.sh")
  env -u TERM tmux -L "$server" -f "$work/tmux.conf" new-session -d -x "$columns" -y "$rows" \
    -s main "$command" || fail "tmux did not start"
}

close_pane() {
  tm kill-server 2>/dev/null
  server=
}

screen() { tm capture-pane -p -t main; }
# row N (from 1) with its colours as escape sequences, as if alone on screen
coloured_row() { tm capture-pane -e -p -t main -S $(($1 - 1)) -E $(($1 - 1)); }
row() { screen | sed -n "$1p"; }
pane_format() { tm display -p -t main "$1"; }
on_screen() { screen | grep -qF -- "$1"; }
finished() { [ -e "$dir/finished" ]; }
send() { tm send-keys -t main "$@"; }
pid() { cat "$dir/pid"; }

# wait_for DESCRIPTION SECONDS COMMAND...
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if ((SECONDS > deadline)); then
      fail "timed out waiting for $what"
      return 1
    fi
    sleep 0.02
  done
}

wait_for_run() { wait_for "the run to start" 20 on_screen "Area "; }
wait_for_end() { wait_for "the pane script to finish" "${1:-60}" finished; }

status_is() { [ "$(cat "$dir/status" 2>/dev/null)" = "$1" ]; }
row_is() { [ "$(row "$1")" = "$2" ]; }
message_base_records() { echo $(($(stat -c %s "$dir/rg/MBASES.DAT" 2>/dev/null || echo 0) / 272)); }
records_are() { [ "$(message_base_records)" -eq "$1" ]; }
records_fewer_than() { [ "$(message_base_records)" -lt "$1" ]; }

# --- fixtures --------------------------------------------------------------

fixtures=$work/fixtures
mkdir -p "$fixtures/sample" "$fixtures/big" "$fixtures/escapes" "$fixtures/long" \
  "$fixtures/passthru"
"$make_adf" "$fixtures/sample/DBRIDGE.ADF"
big_areas=100000
big_converted=$((big_areas - big_areas / 7))
"$make_adf" "$fixtures/big/DBRIDGE.ADF" "$big_areas"
passthru_areas=30000
"$make_adf" "$fixtures/passthru/DBRIDGE.ADF" "$passthru_areas" --all-passthru
"$make_adf" "$fixtures/escapes/DBRIDGE.ADF" --passthru-names \
  $'\e[2J\e[HCLEARED' $'\e]2;HACKED\a' $'\e[31mRED' $'\e[1;5r\e[?25h' $'\ec' $'\x0eSHIFTED'
long_names=()
for ((i = 1; i <= 20000; i++)); do
  printf -v name 'LONG.AREA.NAME.%05d.XXXXXXXXXXXXXXXXXXXX' "$i"
  long_names+=("$name")
done
"$make_adf" "$fixtures/long/DBRIDGE.ADF" --names "${long_names[@]}"
unset long_names

sample_screen=$'\nTOLKA v3.02\nCopyright (C) the TOLKA authors. Free to use, copy and change.\n\nUsing BC7 overlays. Optimized for 286/287 chipsets.\n\nIgnoring passthru area 3, BADMAIL\n\nIgnoring passthru area 7, NODELIST\n\nIgnoring passthru area 11, TEST\n\nDone!'

# --- cases -----------------------------------------------------------------

# Eleven skipped-area lines with their empty lines fill more than the rows
# above the bottom one.
screen_scrolled() { [ "$(screen | grep -c "Ignoring passthru area")" -ge 11 ]; }

# A marker on the bottom row stays while the run scrolls the rows above it,
# and after it; during the run the cursor is hidden and text is grey on black.
bottom_row_kept() {
  local marker='printf "\033[2J\033[25;1HBOTTOM-MARKER\033[1;1H"'
  open_pane 80 25 "$marker; run seq 1 100"
  wait_for_end 10 && control "a plain command scrolls the bottom row" row_is 25 BOTTOM-MARKER
  close_pane

  open_pane 80 25 "$marker; run \"\$TOLKA\" $fixtures/big rg"
  if wait_for "the screen to scroll" 30 screen_scrolled; then
    check "bottom row kept during the run" row_is 25 BOTTOM-MARKER
    check "cursor hidden during the run" [ "$(pane_format '#{cursor_flag}')" = 0 ]
    check "scroll region above the bottom row" [ "$(pane_format '#{scroll_region_lower}')" = 23 ]
    check "grey on black" grep -qF $'\e[37m\e[40m' <(coloured_row 2)
  fi
  wait_for_end 120
  check "bottom row kept after the run" row_is 25 BOTTOM-MARKER
  check "run ended" status_is 0
  close_pane
}

# Started on the bottom row, the first output scrolls the rows above up by
# one and goes on one row higher: "Done!" ends up three rows above the end.
started_on_bottom_row() {
  local start='printf "\033[2J\033[24;1HLAST-SHELL-LINE\r\n"'
  "$tolka" "$fixtures/sample" "$work/stream-rg" >"$work/stream.txt" </dev/null
  open_pane 80 25 "$start; run cat $work/stream.txt"
  wait_for_end 10 && control "plain output runs down to the bottom row" row_is 22 "Done!"
  close_pane

  open_pane 80 25 "$start; run \"\$TOLKA\" $fixtures/sample rg"
  wait_for_end 20
  check "Done! on row 22" row_is 22 "Done!"
  check "rows 23 to 25 empty" [ "$(screen | sed -n '23,25p' | tr -d ' \n')" = "" ]
  check "banner above" row_is 11 "TOLKA v3.02"
  check "shell line above it" row_is 9 "LAST-SHELL-LINE"
  close_pane
}

# The status line is rewritten in place: only the skipped areas' lines stay,
# each with its empty line, and "Done!" takes the status line's row.
status_line_in_place() {
  local clear='printf "\033[2J\033[H"'
  open_pane 80 25 "$clear; run sh -c '\"\$TOLKA\" $fixtures/sample rg | cat'"
  wait_for_end 10 && control "the stream form leaves its status lines" \
    [ "$(screen | sed -n '1,14p')" = "$sample_screen" ]
  close_pane

  open_pane 80 25 "$clear; run \"\$TOLKA\" $fixtures/sample rg"
  wait_for_end 20
  check "screen of the sample run" [ "$(screen | sed -n '1,14p')" = "$sample_screen" ]
  check "nothing below" [ "$(screen | sed -n '15,25p' | tr -d ' \n')" = "" ]
  check "run ended" status_is 0
  close_pane
}

# An Escape typed before the start stops the run before area 1; a letter
# typed ahead of it lets one area through.
escape_typed_ahead() {
  local typed
  for typed in "x Escape" "Escape"; do
    open_pane 80 25 "touch waiting; until [ -e go ]; do sleep 0.02; done; run \"\$TOLKA\" $fixtures/big rg"
    wait_for "the pane script" 10 test -e "$dir/waiting"
    # shellcheck disable=SC2086
    send $typed
    wait_for "the typed keys to be echoed" 10 on_screen "^["
    touch "$dir/go"
    wait_for_end 30
    check "run ended ($typed)" status_is 0
    check "Done! ($typed)" on_screen "Done!"
    if [ "$typed" = Escape ]; then
      check "no area converted" records_are 0
    else
      check "one area converted" records_are 1
    fi
    close_pane
  done
}

# Extended keys and Ctrl+C are keys like others: the run goes on to the end.
# Escape stops it (and is the control: the same count check fails).
keys_during_run() {
  open_pane 80 25 "run \"\$TOLKA\" $fixtures/big rg"
  wait_for_run
  send Up
  send C-c
  send F1
  send NPage
  send Home
  send a
  wait_for_end 120
  check "run went on to the end" records_are "$big_converted"
  check "run ended" status_is 0
  check "keys not echoed" eval '! on_screen "^["'
  close_pane

  open_pane 80 25 "run \"\$TOLKA\" $fixtures/big rg"
  wait_for_run
  send Escape
  wait_for_end 120
  control "Escape stops the run" records_are "$big_converted"
  check "stopped run converted some areas" records_fewer_than "$big_converted"
  check "stopped run ended" status_is 0
  check "stopped run shows Done!" on_screen "Done!"
  close_pane
}

# The error report is followed by "Hit any key", which waits for a key,
# does not echo it and takes all of its bytes; without a console no key is
# awaited.
error_report_waits() {
  local after='IFS= read -r -s -t 1 -n 20 rest; printf %s "$rest" >leftover'
  open_pane 80 25 "run \"\$TOLKA\" /only-one-argument </dev/null; $after"
  wait_for_end 10
  control "no prompt without a console" on_screen "Hit any key"
  check "report without a console" status_is 255
  close_pane

  open_pane 80 25 "printf '\033[2J\033[H'; run \"\$TOLKA\" /only-one-argument; $after"
  wait_for "the prompt" 10 on_screen "Hit any key to return to system"
  sleep 0.5  # the prompt must still be waiting after a while
  check "waits for a key" test ! -e "$dir/status"
  send Up
  wait_for_end 10
  check "report exit status" status_is 255
  check "report line" grep -qE '^Illegal function call in module TOLKA    at address [0-9A-F]{4}:[0-9A-F]{4}$' <(screen)
  check "prompt line, key not echoed" grep -qxF "Hit any key to return to system" <(screen)
  check "rest of the key taken" [ ! -s "$dir/leftover" ]
  close_pane
}

# How each kind of end leaves the terminal: mode, cursor, scroll region and
# colours as they were. kill_with: the signal sent once the run is going.
restored_as_found() {
  [ "$(cat "$dir/stty.before")" = "$(cat "$dir/stty.after" 2>/dev/null)" ] &&
    [ "$(pane_format '#{cursor_flag}')" = 1 ] &&
    [ "$(pane_format '#{scroll_region_upper} #{scroll_region_lower}')" = "0 24" ] &&
    [ "$(coloured_row "$(screen | grep -n AFTER-TEXT | tail -1 | cut -d: -f1)")" = AFTER-TEXT ]
}

# Keys typed during the prompt's pause are dropped, so the key is sent again
# until the run has ended.
key_taken() {
  send q
  sleep 0.05
  test -e "$dir/status"
}

end_and_check() {
  local what=$1 command=$2 action=$3 status=$4
  open_pane 80 25 "$command; printf '\r\nAFTER-TEXT\r\n'"
  case $action in
    none) ;;
    key) wait_for "the prompt" 10 on_screen "Hit any key" && wait_for "a key to be taken" 10 key_taken ;;
    Escape) wait_for_run && send Escape ;;
    # A write refused while the status line is live (the command sets a
    # file-size limit that MBASES.DAT reaches part-way): the file error's
    # report and its prompt, then a key.
    write_refused)
      wait_for "the prompt" 20 on_screen "Hit any key" &&
        check "$what: its report" on_screen "Disk full in module TOLKA" &&
        check "$what: after some areas" records_fewer_than "$big_converted" &&
        wait_for "a key to be taken" 10 key_taken
      ;;
    SIG*) wait_for_run && kill -s "$action" "$(pid)" ;;
  esac
  wait_for_end 120
  check "$what: exit status $status" status_is "$status"
  check "$what: terminal restored" restored_as_found
  close_pane
}

terminal_restored() {
  open_pane 80 25 "run sh -c 'printf \"\033[?25l\033[1;10r\033[31m\"; stty raw -echo'; printf 'AFTER-TEXT\r\n'"
  wait_for_end 10
  control "mode left changed" [ "$(cat "$dir/stty.before")" = "$(cat "$dir/stty.after")" ]
  control "cursor left hidden" [ "$(pane_format '#{cursor_flag}')" = 1 ]
  control "scroll region left" [ "$(pane_format '#{scroll_region_lower}')" = 24 ]
  control "colour left" [ "$(coloured_row "$(screen | grep -n AFTER-TEXT | cut -d: -f1)")" = AFTER-TEXT ]
  close_pane

  local run_big="run \"\$TOLKA\" $fixtures/big rg"
  end_and_check "normal end" "run \"\$TOLKA\" $fixtures/sample rg" none 0
  end_and_check "Escape" "$run_big" Escape 0
  end_and_check "error report" "run \"\$TOLKA\" /only-one-argument" key 255
  end_and_check "error mid-run" "ulimit -f 8000; $run_big" write_refused 255
  end_and_check "SIGTERM" "$run_big" SIGTERM 143
  end_and_check "SIGHUP" "$run_big" SIGHUP 129
  end_and_check "SIGINT" "$run_big" SIGINT 130
  end_and_check "SIGQUIT" "$run_big" SIGQUIT 131
  end_and_check "crash signal" "$run_big" SIGSEGV 139
  # Output into a pipe that closes: the run goes on to the end and reports
  # the refused output on standard error (the terminal), and the keyboard
  # mode still comes back.
  end_and_check "pipe closed" \
    "sh -c 'echo \$\$ >pid; exec \"\$TOLKA\" $fixtures/big rg' | head -c 1000 >/dev/null; echo \${PIPESTATUS[0]} >status" \
    none 255
  check "pipe closed: every record written" records_are "$big_converted"
}

# Two ending signals back to back, as when a session closes (SIGTERM, then
# SIGHUP), in many runs on the pane's terminal, each signalled once it has
# put the keyboard into raw mode. Every other run meets a terminal that
# holds its output (a slow link, or output stopped): SIGTERM comes while the
# run waits on a write, its handler then waits to write the restoring bytes,
# and SIGHUP comes meanwhile; the output goes on after both. The terminal's
# mode must be as it was found after every run. The control: SIGKILL, which
# no handler sees, leaves it raw.
signals_back_to_back() {
  local runs=300
  cat >"$work/signals.sh" <<EOF_SIGNALS
how=\$1 runs=\$2
before=\$(stty -g)
left_raw=0 ended=0
# tcflow on the terminal: 0 holds its output, 1 lets it go on.
output_flow() {
  perl -MPOSIX -e 'open(my \$t, "<", "/dev/tty") or die; POSIX::tcflow(fileno(\$t), \$ARGV[0]) or die' "\$1"
}
for ((i = 1; i <= runs; i++)); do
  rm -f pid
  (
    until [ -s pid ]; do sleep 0.001; done
    p=\$(cat pid)
    until [ "\$(stty -g </dev/tty)" != "\$before" ]; do
      kill -0 "\$p" 2>/dev/null || exit
      sleep 0.001
    done
    if [ "\$how" = kill ]; then kill -s KILL "\$p"; exit; fi
    held=\$((i % 2 == 0))
    if ((held)); then
      output_flow 0
      # A frame later the run waits on its write.
      sleep 0.1
    fi
    kill -s TERM "\$p"
    ((held)) && sleep 0.02
    kill -s HUP "\$p"
    ((held)) && output_flow 1
  ) &
  sh -c 'echo \$\$ >pid.part && mv pid.part pid && exec "\$TOLKA" $fixtures/big rg'
  status=\$?
  wait
  case \$status in 129 | 143 | 137) ended=\$((ended + 1)) ;; esac
  if [ "\$(stty -g)" != "\$before" ]; then
    left_raw=\$((left_raw + 1))
    stty "\$before"
  fi
done
echo "\$ended \$left_raw" >signal-runs
EOF_SIGNALS
  open_pane 80 25 "bash $work/signals.sh kill 3"
  wait_for_end 60 && control "SIGKILL leaves the terminal raw" \
    [ "$(cut -d' ' -f2 "$dir/signal-runs")" = 0 ]
  close_pane

  open_pane 80 25 "bash $work/signals.sh both $runs"
  wait_for_end 600
  local outcome
  outcome=$(cat "$dir/signal-runs" 2>/dev/null)
  check "every run ended by a signal ($outcome: ended, left raw)" [ "${outcome% *}" = "$runs" ]
  check "no terminal left raw ($outcome: ended, left raw)" [ "${outcome#* }" = 0 ]
  close_pane
}

# Names holding escape sequences are shown as DOS characters and change
# nothing on the screen: no clearing, no title, no colour, no scroll region.
escape_bytes_in_names() {
  local keep='printf "\033[2J\033[1;1HKEEP-ME\r\n"'
  open_pane 80 25 "$keep; run printf '\033[2J\033]2;HACKED\007'"
  wait_for_end 10
  control "raw escape bytes clear the screen" row_is 1 KEEP-ME
  control "raw escape bytes set the title" [ "$(pane_format '#{pane_title}')" != HACKED ]
  close_pane

  open_pane 80 25 "$keep; run \"\$TOLKA\" $fixtures/escapes rg"
  wait_for_end 20
  check "run ended" status_is 0
  check "screen not cleared" row_is 1 KEEP-ME
  check "title unchanged" [ "$(pane_format '#{pane_title}')" != HACKED ]
  check "name shown as DOS characters" on_screen "Ignoring passthru area 1, ←[2J←[HCLEARED"
  check "shift-out shown as its glyph" on_screen "Ignoring passthru area 6, ♫SHIFTED"
  local red_row
  red_row=$(screen | grep -n "←\[31mRED" | cut -d: -f1)
  check "name shown, no colour" [ -n "$red_row" ]
  check "no colour change" eval "! coloured_row ${red_row:-1} | grep -qF $'\e[31m'"
  check "Done! at the end" on_screen "Done!"
  close_pane
}

# In a 60-column pane the status line is cut, so it stays on its one row
# and no copies of it are left behind.
narrow_pane() {
  local clear='printf "\033[2J\033[H"' long
  printf -v long '\\rArea %s of 20000, LONG.AREA.NAME.%s.XXXXXXXXXXXXXXXXXXXX\\033[K' 12345 12345
  open_pane 60 25 "$clear; run sh -c 'for i in 1 2 3 4 5; do printf \"$long\"; done; printf \"\r\nDone!\r\n\"'"
  wait_for_end 10
  control "uncut lines wrap and leave copies" eval '! on_screen "of 20000"'
  close_pane

  open_pane 60 25 "$clear; run \"\$TOLKA\" $fixtures/long rg"
  wait_for_run
  check "one status row during the run" [ "$(screen | grep -c 'of 20000')" -le 1 ]
  wait_for_end 60
  check "run ended" status_is 0
  check "no status copies left" eval '! on_screen "of 20000"'
  check "Done!" on_screen "Done!"
  close_pane
}

# A long run of skipped areas, far more rows than are sent within a frame,
# started in the middle of a full screen: at the end the window shows the
# last rows in order, nothing of the old screen, and the bottom row kept.
many_skipped_rows() {
  local fill='for i in $(seq 24); do printf "OLD-LINE\r\n"; done; printf "\033[25;1HBOTTOM-MARKER\033[5;1H"'
  local last=$passthru_areas n expected=$'\n' stand_in=$work/rows-but-one.sh
  for ((n = last - 9; n <= last; n++)); do expected+="Ignoring passthru area $n, AREA.$n"$'\n\n'; done
  expected+='Done!'
  # The same rows after enough empty ones to clear the window, but one.
  {
    echo 'for i in $(seq 30); do printf "\r\n"; done'
    for ((n = last - 9; n <= last; n++)); do
      [ "$n" -eq $((last - 4)) ] || echo "printf 'Ignoring passthru area $n, AREA.$n\r\n\r\n'"
    done
    echo "printf 'Done!\r\n\r\n'"
  } >"$stand_in"
  open_pane 80 25 "$fill; run sh $stand_in"
  wait_for_end 10 && control "a row missing" [ "$(screen | sed -n '1,24p')" = "$expected" ]
  close_pane

  open_pane 80 25 "$fill; run \"\$TOLKA\" $fixtures/passthru rg"
  wait_for_end 60
  check "run ended" status_is 0
  check "the last rows in order, nothing old" [ "$(screen | sed -n '1,24p')" = "$expected" ]
  check "bottom row kept" row_is 25 BOTTOM-MARKER
  close_pane
}

all_cases=(bottom_row_kept started_on_bottom_row status_line_in_place escape_typed_ahead
  keys_during_run error_report_waits terminal_restored signals_back_to_back escape_bytes_in_names
  narrow_pane many_skipped_rows)
[ $# -gt 0 ] && all_cases=("$@")
for case_name in "${all_cases[@]}"; do
  before=$failures
  "$case_name"
  if [ "$failures" -eq "$before" ]; then echo "ok   $case_name" >&2; else echo "FAIL $case_name" >&2; fi
done
[ "$failures" -eq 0 ] || {
  echo "$failures terminal check(s) failed" >&2
  exit 1
}
echo "All terminal cases passed." >&2
