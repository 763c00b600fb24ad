# tolka.exe cross-built for Windows and tested under wine: the unit tests of
# the windows preset through CTest, then the end-to-end transcripts of the
# Linux build against tolka.exe, then the sample converted by both programs,
# which must write the same MBASES.DAT.
set -euo pipefail
source scripts/lib/packages.sh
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

# The Linux build of the end-to-end tests (made by the release stage; built
# here when this stage runs alone).
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tolka tolka_e2e_tests
tolka_exe="$PWD/build/windows/tolka.exe"
TOLKA_EMULATOR=wine TOLKA_PROGRAM="$tolka_exe" build/release/tests/tolka_e2e_tests </dev/null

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
