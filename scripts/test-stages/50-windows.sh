# shellcheck shell=bash
# tolka.exe cross-built for Windows and tested under wine: the unit tests of
# the windows preset, each test program started once, then the end-to-end transcripts of the
# Linux build against tolka.exe, then the sample converted by both programs,
# which must write the same MBASES.DAT, then the console harness. The zip
# made from this build has a stage of its own (55-windows-zip.sh).
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/skips.sh
need_packages "${build_packages[@]}" libgtest-dev googletest g++-mingw-w64-x86-64-posix wine wine64
jobs=$(nproc)

source scripts/lib/wine.sh
start_wine

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# The unit tests: every test program CTest would run (one per discovery
# file), each started once under wine and running all its tests, side by
# side. Under wine, a program started for every test (some 160 starts at
# once) now and then never starts; three starts do not meet that, and
# nothing here is run twice: any failure fails the stage.
mapfile -t unit_programs < <(find build/windows/tests -name '*\[1\]_include.cmake' |
  sed 's/\[1\]_include\.cmake$/.exe/' | sort)
[ "${#unit_programs[@]}" -gt 0 ] || { echo "50-windows: no unit test programs found" >&2; exit 1; }
declare -A unit_runs=()
for program in "${unit_programs[@]}"; do
  name=$(basename "$program" .exe)
  (cd "$(dirname "$program")" && wine "./$name.exe" </dev/null >"$scratch/$name.out" 2>&1) &
  unit_runs[$name]=$!
done
unit_status=0
for program in "${unit_programs[@]}"; do
  name=$(basename "$program" .exe)
  if wait "${unit_runs[$name]}" && grep -q -E '^\[  PASSED  \]' "$scratch/$name.out"; then
    echo "$name: $(grep -E '^\[  PASSED  \]' "$scratch/$name.out")" >&2
  else
    cat "$scratch/$name.out"
    echo "$name: FAILED under wine (its output above)" >&2
    unit_status=1
  fi
  note_gtest_skips windows "$scratch/$name.out"
done
[ "$unit_status" -eq 0 ] || exit 1

# The Linux build of the end-to-end tests (made by the release stage; built
# here when this stage runs alone).
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tolka tolka_e2e_tests
tolka_exe="$PWD/build/windows/tolka.exe"
TOLKA_EMULATOR=wine TOLKA_PROGRAM="$tolka_exe" build/release/tests/tolka_e2e_tests </dev/null |
  tee "$scratch/e2e.out"
note_gtest_skips "windows e2e" "$scratch/e2e.out"
# A disk that fills up in the middle of a record, against tolka.exe: every
# record old or new, the file's size put back (a small tmpfs; needs root).
cmake --build --preset release -j "$jobs" --target tolka_torn_record_tests
TOLKA_EMULATOR=wine TOLKA_PROGRAM="$tolka_exe" build/release/tests/tolka_torn_record_tests \
  --gtest_filter='TornRecordOnAFullDisk.*' </dev/null | tee "$scratch/full-disk.out"
note_gtest_skips "windows full disk" "$scratch/full-disk.out"
# tolka-show.exe's Windows rules: the cut mark of the code page, error lines
# in the tables' form, the preview's folders read as the run reads them, -?.
bash tests/show/windows_show_checks.sh "$PWD/build/windows"

# The bundled sample through both programs.
mkdir -p "$scratch/linux" "$scratch/windows"
build/release/tolka examples "$scratch/linux" </dev/null >"$scratch/linux.out"
wine "$tolka_exe" examples "$scratch/windows" </dev/null >"$scratch/windows.out"
cmp "$scratch/linux/MBASES.DAT" "$scratch/windows/MBASES.DAT"
cmp "$scratch/linux.out" "$scratch/windows.out"
echo "tolka.exe wrote the same MBASES.DAT ($(wc -c <"$scratch/windows/MBASES.DAT") bytes) and output as the Linux build" >&2

# The console of tolka.exe read back: the harness owns a pseudo console, runs
# the program in it through the launcher, injects keys and checks the buffer
# (bottom row kept, status line in place, cursor and colours given back, the
# Escape key, "Hit any key"). Its cases wait on real time, so it runs alone,
# not under CTest; each wait has its own deadline, and timeout is the last.
TOLKA_PROGRAM="$(winepath -w "$tolka_exe")" timeout 300 \
  wine build/windows/tests/windows_console/console_harness.exe </dev/null
echo "tolka.exe drew the console through the console API, read back in a pseudo console" >&2
