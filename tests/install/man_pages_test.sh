#!/usr/bin/env bash
# The man pages against the programs' own --help, so that neither falls
# behind: every option a usage line or an option line of --help names is in
# the page's synopsis, and every option of the synopsis is in --help. For
# flimmerk-clip that holds subcommand by subcommand, and a subcommand whose
# -o takes - for standard output says so in its paragraph of the page. Each
# difference is named.
#
#   man_pages_test.sh MANDIR FLIMMERK-CLIP FLIMMERK-REPLAY
set -euo pipefail
mandir=$1 clip=$2 replay=$3
problems=0
problem() {
  echo "$*" >&2
  problems=$((problems + 1))
}

# The options --help names: on its usage line and the lines that continue it,
# and at the start of its option lines; with "all", also the other spellings
# of an option line ("-o, --output": the page needs only -o).
help_options() {
  awk -v all="${1:-}" '
    /^usage:/ { usage = 1 }
    usage && !/^usage:/ && !/^ +\[/ { usage = 0 }
    usage { line = $0; sub(/^usage: [^ ]+( [a-z]+)?/, "", line); print line; next }
    /^  +-/ { line = $0; sub(/^ +/, "", line); sub(/  .*/, "", line); if (all == "") sub(/,.*/, "", line); print line }
  ' | grep -oE '(^|[][ ,|])--?[a-z][a-z-]*' | sed 's/^[][ ,|]//' | grep -vx -- '--help\|--version' | sort -u
}
# The options of a synopsis in roff (\- for each dash).
page_options() {
  sed 's/\\-/-/g' | grep -oE '(^|[][ "|])--?[a-z][a-z-]*' | sed 's/^[][ "|]//' | sort -u
}
# The lines of PAGE from the one matching START up to the next matching END.
page_part() {
  awk -v start="$2" -v end="$3" '
    found && $0 ~ end { exit }
    found { print }
    $0 ~ start { found = 1 }
  ' "$1"
}
# compare WHAT HELP-TEXT PAGE-OPTIONS
compare() {
  local what=$1 page=$3
  local option
  for option in $(comm -23 <(help_options <<< "$2") <(echo "$page")); do
    problem "$what: the man page has no $option"
  done
  for option in $(comm -13 <(help_options all <<< "$2") <(echo "$page")); do
    problem "$what: the man page names $option, which --help does not"
  done
}

page=$mandir/flimmerk-clip.1
subcommands=$("$clip" --help | awk '/^  [a-z]+  / { print $1 }')
[ -n "$subcommands" ] || problem "flimmerk-clip --help lists no subcommands"
for sub in $subcommands; do
  help=$("$clip" "$sub" --help)
  synopsis=$(page_part "$page" "^\\.B flimmerk-clip $sub\$" '^\.(br|SH)')
  [ -n "$synopsis" ] || problem "flimmerk-clip $sub: the man page's synopsis has no line for it"
  compare "flimmerk-clip $sub" "$help" "$(page_options <<< "$synopsis")"
  if grep -qE '^ +-o.* - for standard output' <<< "$help"; then
    page_part "$page" "^\\.B $sub\$" '^\.(TP|PP|SH)' | grep -q 'standard output' ||
      problem "flimmerk-clip $sub: the man page does not say that -o - writes to standard output"
  fi
done

page=$mandir/flimmerk-replay.1
compare flimmerk-replay "$("$replay" --help 2>&1)" \
        "$(page_part "$page" '^\.SH SYNOPSIS' '^\.SH' | page_options)"

[ "$problems" -eq 0 ] || { echo "FAILED: $problems differences between the man pages and --help" >&2; exit 1; }
