# shellcheck shell=bash
# A throwaway wine prefix for a stage that runs Windows programs, and a wine
# server started with every stream on /dev/null: wine's helper processes
# outlive the programs, and any of them holding a caller's pipes (CTest's)
# would make it wait for ever. Sourced by the stages; start_wine sets
# WINEPREFIX and scratch (a scratch folder), and removes both at exit.
start_wine() {
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX
  # Nothing of wine's may open a window, even when run from a desktop.
  unset DISPLAY WAYLAND_DISPLAY
  export WINEDEBUG=-all,err+module
  # No debugger that turns a crashing test into a passing one, no menu entries.
  export WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d"
  scratch=$(mktemp -d)
  trap stop_wine EXIT
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot -i </dev/null >/dev/null 2>&1
}

stop_wine() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$scratch"
}
