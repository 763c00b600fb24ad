# shellcheck shell=bash
# The pages' recipes as a sysop runs them: every command block of the README
# and the other Markdown pages, and every example of the manual pages, run as
# written (the recipes suite), as root. Fails on a block that no longer runs;
# lists the blocks the pages mark as not run.
set -euo pipefail
source scripts/lib/packages.sh
# What the recipes name: the build tools of the README's install step, cron's
# crontab, a mail reader with its local mail system, jq, less and man.
need_packages "${build_packages[@]}" dpkg-dev file git cron bsd-mailx jq less man-db util-linux tmux python3
cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)" >/dev/null
bash tests/recipes/page_blocks_test.sh
bash tests/recipes/recipes_suite.sh
