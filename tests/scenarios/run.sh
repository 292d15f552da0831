#!/usr/bin/env bash
# Runs one scenario script with flimmerk-replay in a fresh work folder that
# holds the logo and, when the scenario has one, the files of NAME.files/.
# The first line of a scenario may name runner options: "# options: --no-mouse".
# When NAME.out exists, the runner's standard output must equal it.
set -euo pipefail
replay=$1 logo=$2 scenario=$3
base=${scenario%.replay}
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cp "$logo" "$work/flim.GFX"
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
