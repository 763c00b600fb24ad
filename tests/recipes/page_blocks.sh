# shellcheck shell=bash
# The command blocks of the user's pages, cut out one per file so that a test
# can run each as written.
#
#   page_blocks PAGE DIR
#
# writes, for each block of PAGE in order, DIR/NNN.body (the text a user
# copies) and DIR/NNN.meta (one line: PAGE:LINE KIND [REASON]). The kinds:
#
#   shell       a fenced `sh` (or `shell`, `bash`) block of a Markdown page, or an example
#               (.EX ... .EE) in the EXAMPLES section of a manual page,
#               unescaped as man shows it
#   transcript  a fenced `text` block whose first line is "$ COMMAND": the
#               command, then what it prints
#   batch       in a plain-text read-me, a paragraph indented by two blanks
#               right after a paragraph that ends in a colon
#   not-run     a block the page marks as not meant to be run, with the
#               reason the page gives: in Markdown the line
#               <!-- not run: REASON --> right before the fence, in a manual
#               page the comment .\" not run: REASON right before .EX
#
# A new block in a page is found without the test naming it.

page_blocks() {
  local page=$1 dir=$2
  mkdir -p "$dir"
  case $page in
    *.md) awk -v page="$page" -v dir="$dir" "$markdown_blocks_awk" "$page" ;;
    *.[1-8]) awk -v page="$page" -v dir="$dir" "$manual_blocks_awk" "$page" ;;
    *.TXT | *.txt) awk -v page="$page" -v dir="$dir" "$readme_txt_blocks_awk" "$page" ;;
    *) echo "page_blocks: no rule for the blocks of $page" >&2; return 1 ;;
  esac
}

# Shared by the three readers: numbering and writing one block.
blocks_awk_common='
function begin_block(kind, reason,   name) {
  count++
  name = sprintf("%s/%03d", dir, count)
  body = name ".body"
  printf "" >body
  printf "%s:%d %s%s\n", page, NR, kind, (reason == "" ? "" : " " reason) >(name ".meta")
  close(name ".meta")
}
function add_line(text) { print text >>body }
function end_block() { close(body); body = "" }
BEGIN { count = 0 }
'

# shellcheck disable=SC2016
markdown_blocks_awk=$blocks_awk_common'
/^[ ]*<!-- not run: .* -->[ ]*$/ {
  reason = $0
  sub(/^[ ]*<!-- not run: /, "", reason); sub(/ -->[ ]*$/, "", reason)
  marked = NR
  next
}
in_block && $0 ~ "^" indent "```[ ]*$" { in_block = 0; end_block(); next }
in_block {
  line = $0
  if (substr(line, 1, length(indent)) == indent) line = substr(line, length(indent) + 1)
  if (first && kind == "transcript?") {
    if (line ~ /^\$ /) { begin_block("transcript", ""); } else { in_block = 0; skip_rest = 1; next }
  }
  first = 0
  add_line(line)
  next
}
skip_rest && /^[ ]*```[ ]*$/ { skip_rest = 0; next }
skip_rest { next }
/^[ ]*```(sh|shell|bash|text)[ ]*$/ {
  indent = $0; sub(/```.*/, "", indent)
  lang = $0; sub(/^[ ]*```/, "", lang); sub(/[ ]*$/, "", lang)
  in_block = 1; first = 1
  if (marked == NR - 1) { begin_block("not-run", reason); kind = "not-run" }
  else if (lang != "text") { begin_block("shell", ""); kind = "shell" }
  else { kind = "transcript?" }
  next
}
/^[ ]*```/ { skip_rest = 1; next }
'

# shellcheck disable=SC2016
manual_blocks_awk=$blocks_awk_common'
/^\.SH / { in_examples = ($0 ~ /^\.SH "?EXAMPLES"?$/); next }
!in_examples { next }
/^\.\\" not run: / { reason = $0; sub(/^\.\\" not run: /, "", reason); marked = NR; next }
/^\.EX/ {
  if (marked == NR - 1) begin_block("not-run", reason); else begin_block("shell", "")
  in_block = 1
  next
}
/^\.EE/ { in_block = 0; end_block(); next }
in_block {
  line = $0
  gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
  gsub(/\\&/, "", line); gsub(/\\e/, "\\", line)
  add_line(line)
  next
}
/^\.RS/ || /^\.RE/ || /^\.PP/ { next }
{ marked = 0 }
'

# shellcheck disable=SC2016
readme_txt_blocks_awk=$blocks_awk_common'
{ sub(/\r$/, "") }
/^$/ {
  if (in_block) { in_block = 0; end_block() }
  after_colon = (last_line ~ /:$/)
  blank = 1
  next
}
blank && after_colon && /^  [^ ]/ { begin_block("batch", ""); in_block = 1 }
in_block && !/^  / { in_block = 0; end_block() }
in_block { add_line(substr($0, 3)) }
{ blank = 0; last_line = $0 }
'
