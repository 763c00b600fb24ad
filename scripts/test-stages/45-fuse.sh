# shellcheck shell=bash
# The program on a FUSE file system that fails late (a close or a sync that
# reports a lost write, a stale handle, a timeout): the FUSE suite over the
# optimised build. Skipped where FUSE cannot be mounted.
set -euo pipefail
source scripts/lib/packages.sh
need_packages "${build_packages[@]}" libgtest-dev fuse3 python3-fusepy
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
bash tests/fuse/fuse_suite.sh build/release
