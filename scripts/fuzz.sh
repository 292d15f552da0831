#!/usr/bin/env bash
# Fuzzes one target for as long as you like, on one core:
#   scripts/fuzz.sh TARGET [SECONDS]
# TARGET is clip, logo, script, codec, png or gif; SECONDS is 600 by default.
# Builds the target in the sanitize preset (clang, ASan + UBSan, libFuzzer) in
# build-sanitize/, then runs it on a working corpus in
# build-sanitize/corpus/TARGET/ that grows from fuzz/corpus/TARGET/ and the
# test files fuzz/corpus/README.md names.
# Inputs that crash, hang (10 s) or run out of memory are written to
# build-sanitize/artifacts/TARGET/ and listed at the end; each belongs in
# fuzz/corpus/TARGET/ once its fault is fixed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-}
seconds=${2:-600}
if [ -z "$target" ] || [ ! -d "$top/fuzz/corpus/$target" ]; then
  echo "usage: scripts/fuzz.sh clip|logo|script|codec|png|gif [SECONDS]" >&2
  exit 2
fi
cd "$top"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target "fuzz_$target"
work=$top/build-sanitize/corpus/$target
artifacts=$top/build-sanitize/artifacts/$target
mkdir -p "$work" "$artifacts"
seeds=()
case $target in
  clip) seeds=("$top/tests/fixtures") ;;
  codec) seeds=("$top/fuzz/corpus/clip" "$top/tests/fixtures") ;;
  script) seeds=("$top/tests/scenarios") ;;
esac
status=0
# The target works in a folder of its own: every path it gets is absolute.
"$top/build-sanitize/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work" "$top/fuzz/corpus/$target" "${seeds[@]}" || status=$?
found=$(find "$artifacts" -type f | sort)
if [ -n "$found" ]; then
  echo "Inputs that failed (replay one with build-sanitize/fuzz/fuzz_$target FILE):"
  echo "$found"
fi
exit $status
