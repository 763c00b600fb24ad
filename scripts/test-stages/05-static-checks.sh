# shellcheck shell=bash
# The checks that read the sources without building them: every include
# points down the layers (scripts/check-layers), the layout of every C and
# C++ source is what clang-format makes of it, and every shell script is
# clean for shellcheck.
set -euo pipefail
source scripts/lib/packages.sh
need_packages clang-format shellcheck
scripts/check-layers
scripts/make-difference-lists --check
find src tests tools fuzz bench \( -name '*.cc' -o -name '*.h' -o -name '*.c' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
# The scripts: the executables and the sourced or staged *.sh files. Sources
# are followed from the top of the tree, where the scripts run.
find scripts .ci -type f \( -name '*.sh' -o -perm -u+x \) -print0 | xargs -0 shellcheck -x
shellcheck -s sh packaging/tolka-nightly
echo "05-static-checks: every include points down the layers; every source is laid out by clang-format;" \
  "every script passes shellcheck; the lists of differences are DIFFERENCES.md's" >&2
