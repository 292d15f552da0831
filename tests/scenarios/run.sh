#!/usr/bin/env bash
# Runs one scenario script with flimmerk-replay in a fresh work folder that
# holds the logo and, when the scenario has one, the files of NAME.files/.
# The first line of a scenario may name runner options: "# options: --no-mouse".
# When NAME.out exists, the runner's standard output must equal it. When
# NAME.check exists, each of its lines checks files the run left in the work
# folder (shots, states, clips): "same A B", "differ A B", "absent F", and
# "samestate A B" for two states alike but for the tones heard so far.
set -euo pipefail
replay=$1 logo=$2 scenario=$3
base=${scenario%.replay}
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cp "$logo" "$work/flim.GFX"
# A recovery copy the work folder cannot take stays in the run's own folder too.
export XDG_STATE_HOME="$work/.state"
if [ -d "$base.files" ]; then cp -r "$base.files/." "$work/"; fi
options=$(sed -n '1s/^# options://p' "$scenario")
cd "$work"
status=0
# shellcheck disable=SC2086
"$replay" "$scenario" $options > stdout.txt || status=$?
cat stdout.txt
if [ "$status" -ne 0 ]; then
  echo "flimmerk-replay exited with $status" >&2
  exit 1
fi
if [ -f "$base.out" ] && ! diff -u "$base.out" stdout.txt; then
  echo "standard output differs from $base.out" >&2
  exit 1
fi
if [ -f "$base.check" ]; then
  while read -r check a b; do
    case "$check" in
      same) cmp -s "$a" "$b" || { echo "$a and $b differ" >&2; exit 1; } ;;
      differ) ! cmp -s "$a" "$b" || { echo "$a and $b are the same" >&2; exit 1; } ;;
      samestate) cmp -s <(sed -E 's/"tones":\[[^]]*\],?//' "$a") <(sed -E 's/"tones":\[[^]]*\],?//' "$b") ||
          { echo "$a and $b differ" >&2; exit 1; } ;;
      absent) [ ! -e "$a" ] || { echo "$a exists" >&2; exit 1; } ;;
      ''|'#'*) ;;
      *) echo "unknown check: $check" >&2; exit 2 ;;
    esac
  done < "$base.check"
fi
