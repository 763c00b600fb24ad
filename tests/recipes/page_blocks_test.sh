#!/usr/bin/env bash
# The block reader on small pages of each kind: which blocks it finds, of
# which kind, and their text as a user copies it. A block it missed would go
# untested without a word, so each way of writing one has a case.
#   tests/recipes/page_blocks_test.sh
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
source tests/recipes/page_blocks.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tolka-page-blocks.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# expect PAGE-NAME EXPECTED: EXPECTED is one line per block, "LINE KIND
# [REASON]" followed by its text with each line as "| TEXT".
expect() {
  local page=$1 expected=$2 meta
  rm -rf "$work/blocks"
  page_blocks "$work/$page" "$work/blocks"
  for meta in "$work/blocks"/*.meta; do
    [ -e "$meta" ] || continue
    sed "s#^$work/$page:##" "$meta"
    sed 's/^/| /' "${meta%.meta}.body"
  done >"$work/found"
  if ! diff <(printf '%s\n' "$expected") "$work/found" >"$work/diff"; then
    echo "  FAIL $page (< expected, > found):" >&2
    sed 's/^/      /' "$work/diff" >&2
    failures=$((failures + 1))
  fi
}

cat >"$work/page.md" <<'EOF'
Text.

```sh
tolka A B
```

- In a list:

  ```sh
  cp -p X Y
  ```

<!-- not run: it would format the disk -->
```sh
mkfs /dev/sda
```

```text
$ tolka-show X
a line of output

```

```text
a listing without a command is no transcript
```

```json
{"not": "a command"}
```

```bash
echo bash
```
EOF
expect page.md '3 shell
| tolka A B
9 shell
| cp -p X Y
14 not-run it would format the disk
| mkfs /dev/sda
19 transcript
| $ tolka-show X
| a line of output
| 
32 shell
| echo bash'

cat >"$work/page.1" <<'EOF'
.SH DESCRIPTION
.EX
not an example
.EE
.SH EXAMPLES
Text:
.PP
.RS
.EX
tolka\-show \-\-json /srv/x | jq \-r \(aq.area_name\(aq
echo \(dqC:\eBBS\(dq\&
.EE
.RE
.\" not run: Windows
.EX
copy C:\eA C:\eB
.EE
.SH "SEE ALSO"
.EX
not an example either
.EE
EOF
expect page.1 "9 shell
| tolka-show --json /srv/x | jq -r '.area_name'
| echo \"C:\\BBS\"
15 not-run Windows
| copy C:\\A C:\\B"

printf '%s\r\n' 'This folder holds these files.' '' '  tolka.exe   the converter' '' \
  'Give the folders:' '' '  tolka C:\MAILER C:\BBS\DATA' '  if errorlevel 1 echo failed' '' \
  'A list:' '  - not after a blank line' '' '6. EXIT STATUS' '' '  0    done' >"$work/README.TXT"
expect README.TXT '7 batch
| tolka C:\MAILER C:\BBS\DATA
| if errorlevel 1 echo failed'

if [ "$failures" -ne 0 ]; then
  echo "page blocks: $failures pages read wrongly" >&2
  exit 1
fi
echo "page blocks: every kind of block found on Markdown, manual and plain-text pages" >&2
