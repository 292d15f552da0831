#!/usr/bin/env bash
# Builds everything twice, warnings as errors in both, and runs every test in
# each build: the unit tests, the replay scenarios, TINTARO's tests and the
# real-window test. First with GCC (the ci preset, benchmarks built too), then
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the
# sanitize preset), where any finding fails its test; that build also runs
# each fuzz target on its corpus and a few thousand new inputs. The web page
# is built first (scripts/web.sh --no-serve) for the browser test in both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh test
echo "== web page"
scripts/web.sh --no-serve
for preset in ci sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
