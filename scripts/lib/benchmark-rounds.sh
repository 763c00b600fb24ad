# shellcheck shell=bash
# Paired timing for the benchmarks: two commands timed in rounds, each round
# one hyperfine run of both, the order turning every round, so that a busy
# moment of a shared machine weighs on both alike. What to read is the ratio
# of the two within a round, summed up over the rounds by its quartiles.
# Expects $work (a scratch folder) and hyperfine installed.

# Prints "q1 median q3" of the numbers on standard input (linear
# interpolation between the closest ranks).
quartiles() {
  sort -g | awk '{ v[NR] = $1 }
    function at(p,   h, i) { h = (NR - 1) * p + 1; i = int(h)
      return i >= NR ? v[NR] : v[i] + (h - i) * (v[i + 1] - v[i]) }
    END { if (NR == 0) exit 1; printf "%.4f %.4f %.4f\n", at(0.25), at(0.5), at(0.75) }'
}

# Rounds of NAME_A COMMAND_A against NAME_B COMMAND_B, RUNS runs of each per
# round; appends "a b" median seconds per round to FILE. The first round runs
# A first.
#   paired_rounds FILE ROUNDS RUNS NAME_A COMMAND_A NAME_B COMMAND_B
paired_rounds() {
  local file=$1 rounds=$2 runs=$3 name_a=$4 command_a=$5 name_b=$6 command_b=$7
  local scratch=${work:?the scratch folder}
  local r
  local -a commands
  for ((r = 1; r <= rounds; r++)); do
    commands=(-n "$name_a" "$command_a" -n "$name_b" "$command_b")
    ((r % 2)) || commands=(-n "$name_b" "$command_b" -n "$name_a" "$command_a")
    # Its warnings about outliers are what the pairing is for; its errors count.
    hyperfine --style none --runs "$runs" --export-csv "$scratch/round.csv" "${commands[@]}" \
      >/dev/null 2>"$scratch/hyperfine.err" || { cat "$scratch/hyperfine.err" >&2; return 1; }
    awk -F, -v a="$name_a" -v b="$name_b" \
      '$1 == a { ta = $4 } $1 == b { tb = $4 } END { print ta, tb }' "$scratch/round.csv" >>"$file"
  done
}

# One line of the table for the rounds in FILE: areas, rounds, the median
# time of each, and the quartiles of the ratio a / b.
#   summary_line AREAS FILE
summary_line() {
  local n=$1 file=$2
  local a b q
  a=$(awk '{ print $1 }' "$file" | quartiles | awk '{ print $2 }')
  b=$(awk '{ print $2 }' "$file" | quartiles | awk '{ print $2 }')
  q=$(awk '{ print $1 / $2 }' "$file" | quartiles)
  awk -v n="$n" -v r="$(wc -l <"$file")" -v a="$a" -v b="$b" -v q="$q" 'BEGIN {
    split(q, s, " ")
    printf "%9d %6d %9.4f %9.4f %7.3f %7.3f %7.3f\n", n, r, a, b, s[1], s[2], s[3] }'
}

# How many runs of each program a round holds: a round of short runs is
# made longer, so that start-up noise averages out within it; a round of
# long runs is one run of each, so that the two stand side by side in time
# and a busy moment of the machine is more likely to weigh on both.
runs_for() {
  local n=$1
  if ((n <= 1000)); then echo 20
  elif ((n <= 10000)); then echo 5
  else echo 1
  fi
}
