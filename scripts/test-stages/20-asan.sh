# shellcheck shell=bash
# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer. Any
# report aborts the process that made it (the test, or the program a test
# runs), and that fails the suite.
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/skips.sh
need_packages "${build_packages[@]}" libgtest-dev jq
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
note_ctest_skips build/asan asan
