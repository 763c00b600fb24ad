# shellcheck shell=bash
# The tests a stage skipped, and why, collected for the summary of
# scripts/run-tests: it names the file in TOLKA_SKIPPED_LOG, and each stage
# adds one line per skipped test. Outside run-tests nothing is collected.

# note_skipped WHAT WHY: one test (or suite) that did not run.
note_skipped() {
  [ -n "${TOLKA_SKIPPED_LOG:-}" ] || return 0
  printf '%s: %s\n' "$1" "$2" >>"$TOLKA_SKIPPED_LOG"
}

# note_gtest_skips LABEL OUTPUT: the GoogleTest cases in OUTPUT (what a test
# program printed) that called GTEST_SKIP, each with the reason it gave.
note_gtest_skips() {
  local label=$1 output=$2
  [ -n "${TOLKA_SKIPPED_LOG:-}" ] && [ -f "$output" ] || return 0
  # A Windows program's lines end in CR LF.
  awk -v label="$label" '
    { sub(/\r$/, "") }
    /^\[ RUN      \] / { name = $4; reason = ""; in_reason = 0; next }
    /: Skipped$/ { in_reason = 1; next }
    # The line that ends the skipped test, "[  SKIPPED ] NAME (N ms)", not
    # the summary lines at the end of a whole program.
    /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
      if ($4 == name) printf "%s %s: %s\n", label, name, (reason == "" ? "skipped" : reason)
      name = ""; in_reason = 0; next
    }
    in_reason && NF > 0 { reason = (reason == "" ? $0 : reason " " $0) }
  ' "$output" | sort -u >>"$TOLKA_SKIPPED_LOG"
}

# note_ctest_skips BUILD-DIR LABEL: those of the last CTest run in BUILD-DIR.
note_ctest_skips() {
  note_gtest_skips "$2" "$1/Testing/Temporary/LastTest.log"
}
