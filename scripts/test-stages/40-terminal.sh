# shellcheck shell=bash
# The program on a real terminal: the tmux suite over the optimised build.
set -euo pipefail
source scripts/lib/packages.sh
need_packages "${build_packages[@]}" libgtest-dev tmux
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
bash tests/terminal/tmux_suite.sh build/release
