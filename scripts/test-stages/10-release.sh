# shellcheck shell=bash
# The whole suite on the optimised build, warnings as errors.
set -euo pipefail
source scripts/lib/packages.sh
source scripts/lib/skips.sh
need_packages "${build_packages[@]}" libgtest-dev jq
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
note_ctest_skips build/release release
