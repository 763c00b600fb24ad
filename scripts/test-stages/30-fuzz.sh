# shellcheck shell=bash
# Short fuzz runs of every libFuzzer target.
set -euo pipefail
bash scripts/fuzz 20
