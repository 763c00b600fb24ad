# The layout of every C and C++ source is what clang-format makes of it.
set -euo pipefail
source scripts/lib/packages.sh
need_packages clang-format
scripts/check-layers
find src tests tools fuzz bench -name '*.cc' -o -name '*.h' -o -name '*.c' | xargs clang-format --dry-run --Werror
echo "05-format: every include points down the layers; every source is laid out by clang-format" >&2
