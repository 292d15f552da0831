#!/usr/bin/env bash
# Builds everything twice, warnings as errors in both, and runs every test in
# each build: the unit tests, the replay scenarios, TINTARO's tests and the
# real-window test. First with GCC (the ci preset, benchmarks built too), then
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the
# sanitize preset), where any finding fails its test; that build also runs
# each fuzz target on its corpus and a few thousand new inputs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh test
for preset in ci sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
