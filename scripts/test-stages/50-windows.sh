# shellcheck shell=bash
# tolka.exe cross-built for Windows and tested under wine: the unit tests of
# the windows preset through CTest, then the end-to-end transcripts of the
# Linux build against tolka.exe, then the sample converted by both programs,
# which must write the same MBASES.DAT, then the console harness.
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/skips.sh
need_packages "${build_packages[@]}" libgtest-dev googletest g++-mingw-w64-x86-64-posix wine wine64
jobs=$(nproc)

# A throwaway wine prefix, and a wine server started before CTest with every
# stream on /dev/null: wine's helper processes outlive the test programs, and
# any of them holding CTest's pipes would make it wait for ever.
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
# Nothing of wine's may open a window, even when run from a desktop.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all,err+module
# No debugger that turns a crashing test into a passing one, no menu entries.
export WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d"
scratch=$(mktemp -d)
stop_wine() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$scratch"
}
trap stop_wine EXIT
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs" </dev/null
note_ctest_skips build/windows windows

# The Linux build of the end-to-end tests (made by the release stage; built
# here when this stage runs alone).
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tolka tolka_e2e_tests
tolka_exe="$PWD/build/windows/tolka.exe"
TOLKA_EMULATOR=wine TOLKA_PROGRAM="$tolka_exe" build/release/tests/tolka_e2e_tests </dev/null |
  tee "$scratch/e2e.out"
note_gtest_skips "windows e2e" "$scratch/e2e.out"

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

# The Windows package: a zip with both programs and their manuals as text.
(cd build/windows && cpack -G ZIP >/dev/null)
listing=$(cmake -E tar tf build/windows/tolka-3.02-windows.zip)
for member in tolka.exe tolka-show.exe tolka.txt tolka-show.txt examples/DBRIDGE.ADF; do
  grep -qx "tolka-3.02-windows/$member" <<<"$listing" ||
    { echo "the Windows zip lacks $member" >&2; exit 1; }
done
echo "build/windows/tolka-3.02-windows.zip holds both programs and their manuals" >&2

# ---------------------------------------------------------------------------
# The Windows zip as a Windows sysop unpacks it: a read-me written for
# Windows and the licence, both with Windows line ends like the manuals, and
# no README.md written for Linux.
zip_fail() {
  echo "50-windows: the Windows zip: $*" >&2
  exit 1
}
zip="$PWD/build/windows/tolka-3.02-windows.zip"
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$zip")
unpacked="$scratch/zip/tolka-3.02-windows"
[ ! -e "$unpacked/README.md" ] || zip_fail "it still holds README.md"
for text in README.TXT LICENSE.TXT tolka.txt tolka-show.txt; do
  [ -s "$unpacked/$text" ] || zip_fail "it lacks $text"
  # Every line ends in CR LF: no LF without its CR, no CR without its LF.
  [ "$(tr -cd '\n' <"$unpacked/$text" | wc -c)" -eq "$(grep -c $'\r$' "$unpacked/$text")" ] ||
    zip_fail "$text has lines that do not end in CR LF"
  [ "$(tr -cd '\r' <"$unpacked/$text" | wc -c)" -eq "$(tr -cd '\n' <"$unpacked/$text" | wc -c)" ] ||
    zip_fail "$text has a CR that does not end a line"
done
cmp -s <(tr -d '\r' <"$unpacked/LICENSE.TXT") LICENSE || zip_fail "LICENSE.TXT is not LICENSE"
cmp -s <(tr -d '\r' <"$unpacked/README.TXT") packaging/README.TXT ||
  zip_fail "README.TXT is not packaging/README.TXT"
# What the read-me must tell: unpacking, the PATH, the backup, a conversion,
# tolka-show, the exit statuses and where the manuals are.
readme=$(tr -d '\r' <"$unpacked/README.TXT")
for topic in 'UNPACKING' 'PATH=%PATH%;C:\TOOLS\tolka-3.02-windows' \
             'copy C:\BBS\DATA\MBASES.DAT C:\BBS\DATA\MBASES.BAK' '  tolka C:\MAILER C:\BBS\DATA' \
             '  tolka-show C:\BBS\DATA\MBASES.DAT' '  tolka-show --preview C:\MAILER C:\BBS\DATA' \
             'EXIT STATUS' '  255  ' 'tolka.txt' \
             'tolka-show.txt' 'LICENSE.TXT'; do
  grep -qF -- "$topic" <<<"$readme" || zip_fail "README.TXT does not cover: $topic"
done
# The read-me's conversion, as a Windows sysop types it, in a wine drive: the
# same MBASES.DAT as the Linux build wrote from the sample above.
drive_c="$WINEPREFIX/drive_c"
mkdir -p "$drive_c/MAILER" "$drive_c/BBS/DATA"
cp "$unpacked/examples/DBRIDGE.ADF" "$drive_c/MAILER/"
wine "$unpacked/tolka.exe" 'C:\MAILER' 'C:\BBS\DATA' </dev/null >"$scratch/zip/run.out" ||
  zip_fail "tolka C:\\MAILER C:\\BBS\\DATA failed"
cmp -s "$drive_c/BBS/DATA/MBASES.DAT" "$scratch/linux/MBASES.DAT" ||
  zip_fail "tolka C:\\MAILER C:\\BBS\\DATA did not write the sample's MBASES.DAT"
# The read-me's preview after that run: nothing would change, exit status 0.
wine "$unpacked/tolka-show.exe" --preview 'C:\MAILER' 'C:\BBS\DATA' </dev/null \
  >"$scratch/zip/preview.out" || zip_fail "tolka-show --preview finds changes after the run"
grep -q '^0 records would change, 9 stay as they are, 0 records after the last one are kept\.' \
  <(tr -d '\r' <"$scratch/zip/preview.out") || zip_fail "tolka-show --preview gave no summary"
echo "50-windows: the Windows zip holds README.TXT and LICENSE.TXT with CR LF, and its" \
  "read-me's conversion and preview work" >&2
